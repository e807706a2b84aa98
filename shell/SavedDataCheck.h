// Tells a new player from lost data once the stores are open: a store that open() found missing
// or empty while another store held the player's data from an earlier run is said in the log, and
// the title menu says it too (an empty one was kept aside as it was opened). Process-wide; main
// thread only.
#pragma once

#include <string>
#include <vector>

class SavedDataCheck {
  public:
    // After the settings, balances and progress stores are opened.
    static void run();
    // The file names of the stores the last run() found lost, in the order checked.
    static const std::vector<std::string>& lostStores();
    // Forgets them (a new data folder, tests).
    static void reset();
};
