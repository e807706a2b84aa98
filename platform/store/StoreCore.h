// The store package's core: holds the game's custom secret, which must be set before the store
// itself can be initialised. The secret is configuration and may be sensitive: it is kept in
// memory only and never logged or returned.
#pragma once

#include <string>

namespace store {

class StoreCore {
  public:
    // False (logged, without the secret) when the secret is empty, which changes nothing. A
    // later call with a secret replaces the one held.
    static bool initialize(const std::string& customSecret);
    static bool isInitialized();
    // Forgets the secret (tests).
    static void reset();
};

}  // namespace store
