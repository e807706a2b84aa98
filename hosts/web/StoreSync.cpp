#include "hosts/web/StoreSync.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace web {

namespace {

// The page's kolbaroPersist writes the in-memory folder to IndexedDB (one writer at a time) and
// settles once IndexedDB has taken it; 1 on success.
// While it waits the game is paused inside a frame: kolbaroBusy tells the page to hold input back.
EM_ASYNC_JS(int, persistFolder, (), {
    Module.kolbaroBusy = true;
    try {
        return (await Module.kolbaroPersist()) ? 1 : 0;
    } catch (e) {
        console.warn('kolbaro: the data folder could not be written to IndexedDB: ' + e);
        return 0;
    } finally {
        Module.kolbaroBusy = false;
    }
});

// Outside a frame (start-up, the page's calls) nothing may wait: the write starts and the call
// goes on.
EM_JS(void, persistFolderLater, (), { Module.kolbaroPersist(); });

sqlite3_vfs* base = nullptr;
bool mayWait = false;
sqlite3_vfs wrapped;
std::string folder;
int persists = 0;

bool endsWith(const char* text, const char* tail) {
    const size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::strcmp(text + n - m, tail) == 0;
}

// A rollback journal deleted is a commit done (the super-journal of a commit across files
// first, then each file's journal).
bool endsCommit(const char* name) {
    return endsWith(name, "-journal") || std::strstr(name, "-mj") != nullptr;
}

int deleteThenPersist(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = base->xDelete(base, name, syncDir);
    if (rc == SQLITE_OK && name && endsCommit(name) &&
        std::strncmp(name, folder.c_str(), folder.size()) == 0)
        StoreSync::persist();
    return rc;
}

}  // namespace

bool StoreSync::install(const char* dataFolder) {
    if (base) return true;
    base = sqlite3_vfs_find(nullptr);
    if (!base) {
        engine::log("web: SQLite has no file layer; saved data stays in memory until reloaded");
        return false;
    }
    folder = dataFolder;
    wrapped = *base;
    wrapped.zName = "kolbaro-indexeddb";
    wrapped.xDelete = deleteThenPersist;
    return sqlite3_vfs_register(&wrapped, 1) == SQLITE_OK;
}

void StoreSync::setMayWait(bool wait) {
    mayWait = wait;
}

bool StoreSync::persist() {
    ++persists;
    if (!mayWait) {
        persistFolderLater();
        return true;
    }
    if (persistFolder()) return true;
    engine::log("web: a commit could not be written to IndexedDB; it is kept in this tab only");
    return false;
}

void StoreSync::persistSoon() {
    ++persists;
    persistFolderLater();
}

int StoreSync::persistCount() {
    return persists;
}

}  // namespace web
