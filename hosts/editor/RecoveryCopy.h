// The copy of a level's unsaved work that the editor keeps beside the user's data:
// "<folder>/level<N>/" is an assets folder of its own (json/Level<M>.json and the scene it
// names) for the level opened as number N, rewritten after each change and removed by a save.
// Made by the editor's view per level opened; a copy found when a level is opened is looked at
// (find) before anything writes over it, and only ever removed or set aside on purpose.
#pragma once

#include <string>
#include <vector>

#include "hosts/editor/LevelDocument.h"

namespace editor {

class RecoveryCopy {
  public:
    // folder empty: no copy is kept, and none is found. assets: the folder the level is opened
    // from, which each copy names (one folder of copies serves every assets folder).
    RecoveryCopy(std::string folder, int level, std::string assets = "");

    bool enabled() const { return !root_.empty(); }
    const std::string& root() const { return root_; }
    bool exists() const;

    // Both files of doc, each written whole, then a note (kNoteFile) of the assets folder and a
    // check of the two texts, which find holds them to: a crash between the writes leaves files
    // that do not belong together, found damaged rather than taken back. Any other level file of
    // the copy goes (a level renumbered in the session leaves one level file). False with the
    // reason.
    bool write(const LevelDocument& doc, std::string* error);
    // The copy goes; true when none is left.
    bool remove();
    // Moves the copy out of the way, to "<folder>/level<N>-kept-<time>" (never over another),
    // where no later write or look reaches it. The new path, or empty when it could not move.
    std::string setAside();

    enum class Kind { None, SameAsSaved, Differs, Damaged };
    struct Found {
        Kind kind = Kind::None;
        LevelDocument doc;          // Differs: the level as the copy holds it
        std::string reason;         // Damaged: why it cannot be read
        std::string written;        // when the copy was last written, "YYYY-MM-DD HH:MM" local
        bool savedIsNewer = false;  // the saved level file changed after the copy was written
        std::string assets;         // the assets folder the copy was made from, when it says
        bool otherAssets = false;   // made from another assets folder than this one's
    };
    // The copy, set against the level as it was opened (savedPath: its level file, empty for a
    // new level). Same as saved when a save would write what the saved files hold already; damaged
    // when its files are missing or not as the editor writes them.
    Found find(const LevelDocument& opened, const std::string& savedPath) const;

    // The level numbers that have a copy in folder, lowest first.
    static std::vector<int> levelsWithCopies(const std::string& folder);
    // The copy's note: "assets <folder>" and "check <hex>" lines.
    static constexpr const char* kNoteFile = "recovery.txt";

  private:
    std::string levelFile() const;  // the copy's one level file, or empty

    std::string folder_;
    std::string root_;
    std::string assets_;  // absolute, or empty
};

}  // namespace editor
