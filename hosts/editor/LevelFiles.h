// The level files of one assets folder as the editor opens and saves them:
// "<root>/json/Level<N>.json" and the board scene the level names under the same root. It
// remembers each file's text as it was opened or last saved, and a save refuses to write over a
// file that differs from it (or, for a file it never opened, over any file at all). Each file is
// written whole to a temporary file beside it and renamed over it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hosts/editor/LevelDocument.h"

namespace editor {

class LevelFiles {
  public:
    explicit LevelFiles(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    std::string levelPath(int level) const;
    std::string scenePath(const std::string& sceneName) const;
    // The lowest level number above every level file of the folder.
    int nextFreeLevel() const;

    // Reads level N; false (with notes) when its level file cannot be read.
    bool open(int level, LevelDocument* doc, std::vector<std::string>* notes);
    // Writes both files; false with the reason, and nothing written, when either would replace a
    // file changed since it was opened (or one it never opened) or cannot be written.
    bool save(const LevelDocument& doc, std::string* message);

    // The whole text of a file; nothing when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    // Writes the text to a temporary file in the same folder (made when missing) and renames it
    // over path: a reader sees the old file or the new one, never a part.
    static bool writeWhole(const std::string& path, const std::string& text, std::string* error);

  private:
    // The text in a new temporary file beside path (its folder made when missing), synced.
    static bool writeTemporary(const std::string& path, const std::string& text, std::string* temp,
                               std::string* error);

    std::string root_;
    std::map<std::string, std::optional<std::string>> known_;  // path: its text, or absent
};

}  // namespace editor
