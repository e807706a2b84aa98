// Saved data in a browser: the data folder (/data) lives in IndexedDB (emscripten's IDBFS), which
// the page reads in before the game starts. Every SQLite commit in that folder reaches IndexedDB
// before the statement that made it returns: SQLite's file layer is wrapped so that the end of a
// commit (its rollback journal deleted) writes the folder out, and the game waits for that, so a
// purchase or a won level reported done is kept even when the tab is closed at once. Other files
// of the folder (replays, the profile) go out with the next commit or the page's periodic write.
#pragma once

namespace web {

class StoreSync {
  public:
    // Wraps SQLite's default file layer; call once, before any database is opened. False
    // (logged) when SQLite has no file layer to wrap.
    static bool install(const char* dataFolder);
    // Writes the data folder out to IndexedDB and, inside a frame, waits for it; false (logged)
    // when it failed.
    static bool persist();
    // Starts writing the data folder out to IndexedDB and goes on at once, also inside a frame:
    // for files whose loss costs little (the editor's recovery copy) and that change often.
    static void persistSoon();
    // Whether a write may wait for IndexedDB: only while the host runs a frame (the page's
    // animation frame, which the wait pauses). Elsewhere the write starts and the call goes on.
    static void setMayWait(bool wait);
    // Folder writes so far (the page's periodic ones not counted).
    static int persistCount();
};

}  // namespace web
