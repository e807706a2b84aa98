// Editor scripts: the editor driven line by line without a display (kolbaro-sim edit, tests).
// Each line is a command; what it did is printed as one JSON object per line through the given
// output. Commands:
//   new [LEVEL]            a blank level (the next free number of the folder by default)
//   open LEVEL             the level's files of the assets folder
//   tool NAME [CODE]       bubble, fruit (CODE 21 to 25), electric, anchor or erase
//   mirror on|off          paint the reflected cell too
//   paint ROW COL ...      one stroke of the tool over the cells (row 0 at the top)
//   row ROW [FROM TO]      one stroke over a row's cells, all of them or columns FROM to TO
//   bubble|fruit|electric|anchor|erase ROW COL ...   the tool, then the stroke
//   place TOOL ROW COL ... the same
//   mirror-copy            the left half copied onto the right
//   set FIELD VALUE...     level, game_type, colours, shots, timer, description,
//                          description_ru, stars ("S1 S2 S3"), scene
//   undo, redo, check, save
//   estimate [SEEDS]       the player model's difficulty (waits for it)
// Blank lines and lines starting with # are skipped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/editor/EditorChecks.h"
#include "hosts/editor/LevelEditor.h"
#include "hosts/editor/LevelFiles.h"

namespace editor {

class EditorScript {
  public:
    using Output = std::function<void(const std::string& jsonLine)>;

    // root: the assets folder levels are opened from and saved to; sim: the simulator for
    // "estimate" (empty: estimates are refused).
    EditorScript(const std::string& root, std::string sim, Output output);

    // Runs one line; false when it failed (said in an "error" line).
    bool runLine(const std::string& line);
    // Runs every line of the text; the number of lines that failed.
    int run(const std::string& text);

    LevelEditor& editor() { return editor_; }
    LevelFiles& files() { return *files_; }

  private:
    bool fail(const std::string& what);
    void emit(const std::string& event,
              const std::vector<std::pair<std::string, std::string>>& fields);
    bool stroke(const std::vector<std::string>& words, size_t from);
    void report(const std::string& event);

    std::string root_;
    std::string sim_;
    Output output_;
    std::unique_ptr<LevelFiles> files_;
    LevelEditor editor_;
    LayoutCatalogue others_;
    int line_ = 0;
};

// A JSON string literal (UTF-8 kept), for output lines.
std::string jsonString(const std::string& text);

}  // namespace editor
