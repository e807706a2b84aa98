/*
 * Keeps a level's two files, its JSON and the board scene it names, in step with what was last
 * read or written here. Opening parses the level and, through a callback, its scene, then stores
 * both raw texts in known_. Saving renders both texts, compares the disk with known_, prepares two
 * temporary files, and only then renames them into place. known_ carries over between the calls,
 * so which saves are accepted depends on the opens and saves that came before.
 */
#include "hosts/editor/LevelFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace editor {

std::string LevelFiles::levelPath(int level) const {
    return root_ + "/json/Level" + std::to_string(level) + ".json";
}

std::string LevelFiles::scenePath(const std::string& sceneName) const {
    return root_ + "/" + sceneName;
}

int LevelFiles::nextFreeLevel() const {
    int level = 1;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/json", error)) {
        const std::string name = entry.path().filename().string();
        int n = 0;
        char tail = 0;
        if (sscanf(name.c_str(), "Level%d.jso%c", &n, &tail) == 2 && tail == 'n' && n >= level)
            level = n + 1;
    }
    return level;
}

std::optional<std::string> LevelFiles::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// On success the caller owns the file named in *temp and must rename or unlink it; on failure
// nothing is left behind. The file lies in the target's own folder, so the later rename stays
// within one filesystem and replaces the target in a single step.
bool LevelFiles::writeTemporary(const std::string& path, const std::string& text, std::string* temp,
                                std::string* error) {
    const std::filesystem::path target(path);
    std::error_code made;
    // The result is not looked at here: a folder that could not be made shows up as mkstemp
    // failing just below, with a reason.
    std::filesystem::create_directories(target.parent_path(), made);
    *temp = path + ".XXXXXX";
    // mkstemp rewrites the six X's inside the string itself, so *temp holds the real name
    // afterwards.
    const int fd = mkstemp(temp->data());
    if (fd < 0) {
        if (error) *error = "cannot make a temporary file beside " + path + ": " + strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal may interrupt a write before any byte is taken, which is no failure. A short
        // write also goes on: 4096 bytes taken of 10000 leaves 5904 for the next round.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The file keeps the usual permissions of a level file rather than mkstemp's private ones.
    const bool ok = written == text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // Kept because close may overwrite errno before the message is built.
    const int saved = errno;
    // The close stands first in the condition so that it runs whether or not the writing
    // succeeded.
    if (::close(fd) != 0 || !ok) {
        if (error) *error = "cannot write " + path + ": " + strerror(ok ? errno : saved);
        unlink(temp->c_str());
        return false;
    }
    return true;
}

bool LevelFiles::writeWhole(const std::string& path, const std::string& text, std::string* error) {
    std::string temp;
    if (!writeTemporary(path, text, &temp, error)) return false;
    if (rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot write " + path + ": " + strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool LevelFiles::open(int level, LevelDocument* doc, std::vector<std::string>* notes) {
    const std::string path = levelPath(level);
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        if (notes) notes->push_back("cannot read " + path);
        return false;
    }
    // Collected apart from known_, so an open that fails to parse leaves the earlier record
    // untouched.
    std::map<std::string, std::optional<std::string>> seen{{path, text}};
    auto scene = [&](const std::string& name, std::string* out) {
        const std::string full = scenePath(name);
        std::optional<std::string> found = readFile(full);
        // A scene that could not be read is recorded as absent, so a later save may create it but
        // refuses if one has appeared meanwhile.
        seen[full] = found;
        if (found) *out = *found;
        return found.has_value();
    };
    if (!readLevel(*text, scene, doc, notes)) return false;
    for (auto& [file, content] : seen) known_[file] = content;
    return true;
}

bool LevelFiles::save(const LevelDocument& doc, std::string* message) {
    if (doc.levelId < 1 || doc.fileName.empty() || doc.fileName.find("..") != std::string::npos ||
        doc.fileName.front() == '/') {
        if (message)
            *message =
                "not saved: the level needs a number from 1 and a scene file name inside the "
                "assets folder";
        return false;
    }
    const std::pair<std::string, std::string> files[] = {{levelPath(doc.levelId), levelText(doc)},
                                                         {scenePath(doc.fileName), sceneText(doc)}};
    // Both files are checked before the first byte is written, so a conflict in the scene also
    // keeps the level file as it was.
    for (const auto& [path, text] : files) {
        const std::optional<std::string> now = readFile(path);
        auto known = known_.find(path);
        if (known == known_.end() && now) {
            if (message) *message = "not saved: " + path + " exists and was not opened here";
            return false;
        }
        // Comparing optionals also catches a file that was read earlier and has since been
        // deleted.
        if (known != known_.end() && known->second != now) {
            if (message) *message = "not saved: " + path + " changed on disk since it was opened";
            return false;
        }
    }
    // Both files are written whole before either replaces the old one.
    std::string temps[2], error;
    for (int i = 0; i < 2; ++i) {
        if (!writeTemporary(files[i].first, files[i].second, &temps[i], &error)) {
            // writeTemporary has already removed its own failed file; only the first one, finished
            // earlier, remains to be cleared.
            if (i == 1) unlink(temps[0].c_str());
            if (message) *message = "not saved: " + error;
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (rename(temps[i].c_str(), files[i].first.c_str()) != 0) {
            if (message)
                *message = "not saved: cannot write " + files[i].first + ": " + strerror(errno);
            for (int k = i; k < 2; ++k) unlink(temps[k].c_str());
            return false;
        }
        // The record follows each rename at once, so the next save finds the disk as expected and
        // is not refused over this editor's own writing.
        known_[files[i].first] = files[i].second;
    }
    if (message) *message = "saved " + files[0].first + " and " + files[1].first;
    return true;
}

}  // namespace editor
