/*
 * Keeps unsaved work on a level in a folder of its own and later judges whether that copy is
 * usable and differs from the opened level. A write stores the level file, the scene and a note
 * with the assets folder and a checksum over both texts. A later find reads the three back, tests
 * them against each other and sets the kind of the result, after which the copy can be taken over,
 * removed or renamed aside. The writing order matters, because find relies on the note to detect
 * an interrupted write.
 */
#include "hosts/editor/RecoveryCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "hosts/editor/LevelFiles.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

// The number of a file named "Level<N>.json", or 0.
int levelFileNumber(const std::string& name) {
    int n = 0;
    char tail = 0;
    if (sscanf(name.c_str(), "Level%d.jso%c", &n, &tail) != 2 || tail != 'n' || n < 1) return 0;
    // Building the name again refuses what sscanf lets through, such as "Level007.json" or a
    // temporary "Level7.json.XXXXXX", which lies in the same folder while a write is under way.
    return name == "Level" + std::to_string(n) + ".json" ? n : 0;
}

// A scene name that stays inside its assets folder.
bool insideFolder(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

// Times are in whole seconds, so two files written within the same second compare as equally old.
// *when is left alone on failure.
bool modifiedAt(const std::string& path, time_t* when) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    *when = info.st_mtime;
    return true;
}

// FNV-1a over the level file's text and the scene's, as sixteen hex digits.
std::string checkOf(const std::string& level, const std::string& scene) {
    // The result is stored in notes on disk, so a change to the start value, the multiplier or the
    // separator makes find report earlier copies as damaged.
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        // Without a mark between the texts, "ab" with "c" would hash the same as "a" with "bc".
        hash = (hash ^ 0xffu) * 1099511628211ull;  // the end of one text
    };
    add(level);
    add(scene);
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The value of the note's line "<key> <value>", or nothing.
std::optional<std::string> noteValue(const std::string& note, const std::string& key) {
    size_t at = 0;
    while (at < note.size()) {
        size_t end = note.find('\n', at);
        if (end == std::string::npos) end = note.size();
        // The space is part of the comparison, so a key does not match a longer word that begins
        // with it. In "assets /a/b\ncheck 00ff" the second line starts at 12 and its value at 18.
        // Values run to the end of the line, so a path may contain spaces.
        if (note.compare(at, key.size() + 1, key + " ") == 0)
            return note.substr(at + key.size() + 1, end - at - key.size() - 1);
        at = end + 1;
    }
    return std::nullopt;
}

std::string localTime(time_t when, const char* format) {
    char text[32];
    std::tm parts{};
    if (!localtime_r(&when, &parts) || !std::strftime(text, sizeof text, format, &parts)) return "";
    return text;
}

}  // namespace

RecoveryCopy::RecoveryCopy(std::string folder, int level, std::string assets)
    : folder_(std::move(folder)) {
    if (!folder_.empty()) root_ = folder_ + "/level" + std::to_string(level);
    std::error_code error;
    // Made absolute and normalised because find compares this text with the one in the note: the
    // same folder given as "x/../assets" and as "assets" must come out equal. If that fails, the
    // path is kept as given.
    if (!assets.empty()) assets_ = fs::absolute(assets, error).lexically_normal().string();
    if (error) assets_ = assets;
    while (assets_.size() > 1 && assets_.back() == '/') assets_.pop_back();  // "a/b/.." is "a/"
}

bool RecoveryCopy::exists() const {
    std::error_code error;
    return enabled() && fs::exists(root_, error);
}

// More than one level file can be present when a level was renumbered and the old file has not
// been removed yet; the latest modified one counts, and on equal times the first one met. Empty
// when there is none.
std::string RecoveryCopy::levelFile() const {
    std::string newest;
    time_t newestAt = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ + "/json", error)) {
        if (!levelFileNumber(entry.path().filename().string())) continue;
        time_t at = 0;
        if (!modifiedAt(entry.path().string(), &at)) continue;
        if (newest.empty() || at > newestAt) newest = entry.path().string(), newestAt = at;
    }
    return newest;
}

bool RecoveryCopy::write(const LevelDocument& doc, std::string* error) {
    // With copies turned off, doing nothing counts as success, so callers need no case of their
    // own.
    if (!enabled()) return true;
    if (doc.levelId < 1 || !insideFolder(doc.fileName)) {
        if (error) *error = "the level needs a number from 1 and a scene file inside its folder";
        return false;
    }
    const LevelFiles copy(root_);
    const std::string level = levelText(doc), scene = sceneText(doc);
    // The note goes last. If writing stops after the level file or the scene, the old note's
    // checksum no longer fits the new texts, and find reports the copy as damaged instead of
    // offering a mixture.
    if (!LevelFiles::writeWhole(copy.levelPath(doc.levelId), level, error) ||
        !LevelFiles::writeWhole(copy.scenePath(doc.fileName), scene, error) ||
        !LevelFiles::writeWhole(root_ + "/" + kNoteFile,
                                "assets " + assets_ + "\ncheck " + checkOf(level, scene) + "\n",
                                error))
        return false;
    std::error_code failed;
    // Only now are files under former numbers dropped: after renumbering 5 to 8, Level5.json goes
    // once Level8.json is complete, so a level file exists throughout. A failed removal does not
    // fail the write, since levelFile prefers the newest.
    for (const auto& entry : fs::directory_iterator(root_ + "/json", failed)) {
        const int n = levelFileNumber(entry.path().filename().string());
        if (n && n != doc.levelId) fs::remove(entry.path(), failed);
    }
    return true;
}

bool RecoveryCopy::remove() {
    if (!enabled()) return true;
    std::error_code error;
    fs::remove_all(root_, error);
    // Success means that the folder is gone, so removing a copy that never existed succeeds too.
    return !fs::exists(root_, error);
}

std::string RecoveryCopy::setAside() {
    if (!exists()) return "";
    const std::string stem = root_ + "-kept-" + localTime(time(nullptr), "%Y%m%d-%H%M%S");
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? stem : stem + "-" + std::to_string(n);
        // Looking at the link itself counts a dangling symbolic link as a taken name. A second
        // copy set aside within the same second gets "-2", the next "-3".
        if (fs::exists(fs::symlink_status(target, error))) continue;
        fs::rename(root_, target, error);
        return error ? "" : target;
    }
    return "";
}

RecoveryCopy::Found RecoveryCopy::find(const LevelDocument& opened,
                                       const std::string& savedPath) const {
    Found found;
    if (!exists()) return found;
    // Assumed from here on, so each early return below needs to give only its reason.
    found.kind = Kind::Damaged;
    const std::string path = levelFile();
    if (path.empty()) {
        found.reason = "it holds no level file";
        return found;
    }
    const std::optional<std::string> note = LevelFiles::readFile(root_ + "/" + kNoteFile);
    if (note) {
        found.assets = noteValue(*note, "assets").value_or("");
        // Claimed only when both folders are known; a copy without a note is not reported as
        // coming from elsewhere.
        found.otherAssets = !assets_.empty() && !found.assets.empty() && found.assets != assets_;
    }
    time_t writtenAt = 0, savedAt = 0;
    if (modifiedAt(path, &writtenAt)) found.written = localTime(writtenAt, "%Y-%m-%d %H:%M");
    // A level that has no saved file yet leaves this false, and so do equal times.
    found.savedIsNewer =
        !savedPath.empty() && modifiedAt(savedPath, &savedAt) && savedAt > writtenAt;
    const std::optional<std::string> text = LevelFiles::readFile(path);
    if (!text) {
        found.reason = "cannot read " + path;
        return found;
    }
    bool sceneOutside = false;
    std::string sceneRead;
    // Besides supplying the scene, this keeps its raw text for the checksum and remembers a name
    // that leaves the folder, which readLevel would see only as a missing scene.
    auto scene = [&](const std::string& name, std::string* out) {
        if (!insideFolder(name)) {
            sceneOutside = true;
            return false;
        }
        const std::optional<std::string> read = LevelFiles::readFile(root_ + "/" + name);
        if (read) *out = sceneRead = *read;
        return read.has_value();
    };
    std::vector<std::string> notes;
    LevelDocument doc;
    // The editor writes its copies in the normal form, which reads back without a note: a note
    // means a part of the copy is missing or broken (a board scene cut short, say).
    if (!readLevel(*text, scene, &doc, &notes) || sceneOutside || !notes.empty()) {
        found.reason = sceneOutside    ? "its board scene is named outside its folder"
                       : notes.empty() ? "its level file cannot be read"
                                       : notes.front();
        return found;
    }
    // A copy whose note or check line is absent skips this test and is judged by its content
    // alone.
    const std::optional<std::string> check = note ? noteValue(*note, "check") : std::nullopt;
    if (check && *check != checkOf(*text, sceneRead)) {
        found.reason = "its level file and board scene do not belong together (a write cut short)";
        return found;
    }
    // Both documents are rendered anew and compared as text, so differences of mere formatting in
    // the saved file do not count as changes.
    found.kind = levelText(doc) == levelText(opened) && sceneText(doc) == sceneText(opened)
                     ? Kind::SameAsSaved
                     : Kind::Differs;
    found.doc = std::move(doc);
    return found;
}

std::vector<int> RecoveryCopy::levelsWithCopies(const std::string& folder) {
    std::vector<int> levels;
    std::error_code error;
    if (folder.empty()) return levels;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        int n = 0;
        char rest = 0;
        // A count of exactly 1 means that nothing follows the number, so folders set aside as
        // "level3-kept-..." are left out; the comparison of names also drops "level03".
        if (entry.is_directory(error) && sscanf(name.c_str(), "level%d%c", &n, &rest) == 1 &&
            n >= 1 && name == "level" + std::to_string(n))
            levels.push_back(n);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace editor
