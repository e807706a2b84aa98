/*
 * Runs editor commands from text and answers each with JSON lines through the output callback.
 * run() splits the text and hands every line to runLine(), which picks the command by its first
 * word, changes the shared LevelEditor and reports the resulting state. Painting commands all end
 * in stroke(), so they obey the same cell checks and each makes one stroke. The level, its
 * LevelFiles, the chosen tool and the line counter persist from one line to the next, so a script
 * depends on its order.
 */
#include "hosts/editor/EditorScript.h"

#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

#include "hosts/editor/JsonText.h"
#include "hosts/editor/ProcessEstimate.h"

namespace editor {
namespace {

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Accepts the text only if strtol() consumed all of it: "12" passes, while "12a" and an empty word
// fail. The range test also catches the clamped values strtol() gives on overflow and keeps the
// cast to int exact. On failure the target is left unchanged, so callers can preset a default.
bool whole(const std::string& text, int* out) {
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || v < -100000 || v > 100000) return false;
    *out = static_cast<int>(v);
    return true;
}

// The text after the first n words of the line, without surrounding quotes.
std::string restAfter(const std::string& line, int n) {
    // Steps over n words by position, so spacing inside the rest survives. For "set stars 100 200
    // 300" and n = 2 the position goes to 3, then 9, then 10, where the value begins.
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at != std::string::npos) at = line.find_first_of(" \t", at);
    }
    if (at != std::string::npos) at = line.find_first_not_of(" \t", at);
    std::string rest = at == std::string::npos ? "" : line.substr(at);
    // The carriage return goes too, since getline() leaves it on lines that end in CR LF.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    // One outer pair of quotes is removed, so "" can give an empty value; the size test keeps a
    // lone quote as it is.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// Three fixed decimals, so 0.5 is printed as 0.500.
std::string number(double v) {
    char text[32];
    snprintf(text, sizeof text, "%.3f", v);
    return text;
}

}  // namespace

std::string jsonString(const std::string& text) {
    return jsontext::quoted(text, false);
}

EditorScript::EditorScript(const std::string& root, std::string sim, Output output)
    : root_(root),
      sim_(std::move(sim)),
      output_(std::move(output)),
      files_(std::make_unique<LevelFiles>(root)) {
    // Read once, so every later check compares with the folder as it was when the script object
    // was made.
    others_ = LayoutCatalogue::read(root);
}

// Values are inserted as they stand and must already be JSON: a number, true or false, an array,
// or text passed through jsonString(). Only the keys and the event name are quoted here.
void EditorScript::emit(const std::string& event,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out = "{\"line\": " + std::to_string(line_) + ", \"event\": " + jsonString(event);
    for (const auto& [key, value] : fields) out += ", " + jsonString(key) + ": " + value;
    output_(out + "}");
}

// Returns false in every case, so a command can report and leave in one statement.
bool EditorScript::fail(const std::string& what) {
    emit("error", {{"message", jsonString(what)}});
    return false;
}

void EditorScript::report(const std::string& event) {
    const LevelDocument& doc = editor_.document();
    emit(event, {{"level", std::to_string(doc.levelId)},
                 {"bubbles", std::to_string(doc.bubbles.size())},
                 {"fruits", std::to_string(doc.fruits.size())},
                 {"anchors", std::to_string(doc.isFruitLevel() ? 1 : doc.anchors.size())},
                 {"electrics", std::to_string(doc.electrics.size())},
                 {"rows", std::to_string(doc.rows())},
                 {"undo", editor_.canUndo() ? "true" : "false"},
                 {"redo", editor_.canRedo() ? "true" : "false"}});
}

bool EditorScript::stroke(const std::vector<std::string>& words, size_t from) {
    // The subtraction is unsigned, so from must not exceed the number of words. "paint 0 1 0 2"
    // has 5 words and starts at 1, which leaves 4 numbers, or two cells.
    if ((words.size() - from) % 2 != 0 || words.size() == from)
        return fail("cells come as ROW COL pairs");
    std::vector<GridCell> cells;
    // Every cell is checked before the stroke begins, so one bad pair leaves the board untouched
    // instead of half painted.
    for (size_t i = from; i < words.size(); i += 2) {
        GridCell cell;
        if (!whole(words[i], &cell.row) || !whole(words[i + 1], &cell.column) ||
            !grid::isCell(cell))
            return fail("no cell at row " + words[i] + ", column " + words[i + 1]);
        cells.push_back(cell);
    }
    editor_.beginStroke();
    for (const GridCell& cell : cells) editor_.paint(cell);
    editor_.endStroke();
    report("board");
    return true;
}

bool EditorScript::runLine(const std::string& line) {
    // Counted before blank lines and comments are skipped, so the number in the output matches the
    // line in the script.
    ++line_;
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty() || words[0][0] == '#') return true;
    const std::string& command = words[0];
    Tool tool;
    if (command == "new") {
        // The default is asked of the current files object before that is replaced; a number in
        // the script then overwrites it.
        int level = files_->nextFreeLevel();
        if (words.size() > 1 && !whole(words[1], &level)) return fail("new wants a level number");
        files_ = std::make_unique<LevelFiles>(root_);
        editor_ = LevelEditor(LevelDocument::blank(level));
        report("opened");
    } else if (command == "open") {
        int level = 0;
        if (words.size() < 2 || !whole(words[1], &level)) return fail("open wants a level number");
        // Opened into local objects that take over only on success, so a failed open keeps the
        // level being edited and its files.
        auto files = std::make_unique<LevelFiles>(root_);
        LevelDocument doc;
        std::vector<std::string> notes;
        if (!files->open(level, &doc, &notes))
            return fail(notes.empty() ? "cannot open level " + words[1] : notes.front());
        for (const std::string& note : notes) emit("note", {{"message", jsonString(note)}});
        files_ = std::move(files);
        editor_ = LevelEditor(std::move(doc));
        report("opened");
    } else if (command == "tool") {
        if (words.size() < 2 || !parseTool(words[1], &tool)) return fail("no tool " + line);
        editor_.setTool(tool);
        if (tool == Tool::Fruit && words.size() > 2) {
            int code = 0;
            if (!whole(words[2], &code)) return fail("a fruit code is a whole number");
            editor_.setFruitCode(code);
        }
    } else if (command == "mirror") {
        if (words.size() < 2 || (words[1] != "on" && words[1] != "off"))
            return fail("mirror on or mirror off");
        editor_.setMirror(words[1] == "on");
    } else if (command == "paint") {
        return stroke(words, 1);
    } else if (command == "place") {
        if (words.size() < 2 || !parseTool(words[1], &tool)) return fail("place TOOL ROW COL ...");
        editor_.setTool(tool);
        return stroke(words, 2);
    } else if (parseTool(command, &tool)) {
        // A tool's name used as the command also selects that tool for the paint and row lines
        // that follow.
        editor_.setTool(tool);
        return stroke(words, 1);
    } else if (command == "row") {
        int row = 0, first = 0, last = 0;
        if (words.size() < 2 || !whole(words[1], &row) || row < 0 || row >= grid::kMaxRows)
            return fail("row wants a row number");
        // The row was checked first because the number of columns depends on it. Without FROM and
        // TO the stroke runs from column 0 to this last one.
        last = grid::columnsIn(row) - 1;
        if (words.size() >= 4 && (!whole(words[2], &first) || !whole(words[3], &last)))
            return fail("row ROW FROM TO wants column numbers");
        // Builds the words of a paint command, so "row 2 1 3" becomes "paint 2 1 2 2 2 3". Columns
        // outside the row are then refused by stroke().
        std::vector<std::string> cells = {"paint"};
        for (int c = first; c <= last; ++c) {
            cells.push_back(std::to_string(row));
            cells.push_back(std::to_string(c));
        }
        return stroke(cells, 1);
    } else if (command == "mirror-copy") {
        editor_.mirrorLeftOntoRight();
        report("board");
    } else if (command == "set") {
        if (words.size() < 2) return fail("set FIELD VALUE");
        std::string error;
        // The value comes from the raw line, not from the split words, so a description keeps its
        // inner spaces. The answer reads the field back from the editor.
        if (!editor_.setField(words[1], restAfter(line, 2), &error)) return fail(error);
        emit("field",
             {{"name", jsonString(words[1])}, {"value", jsonString(editor_.field(words[1]))}});
    } else if (command == "undo" || command == "redo") {
        const bool done = command == "undo" ? editor_.undo() : editor_.redo();
        if (!done) return fail("nothing to " + command);
        report(command);
    } else if (command == "check") {
        const std::vector<Problem> problems = checkLevel(editor_.document(), &others_);
        for (const Problem& p : problems) {
            std::string places = "[";
            for (const BoardPoint& at : p.places)
                places += (places.size() > 1 ? ", " : "") + std::string("{\"x\": ") +
                          std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) + "}";
            emit("problem", {{"message", jsonString(p.text)}, {"places", places + "]"}});
        }
        // Problems found do not make the command fail; a script learns of them from this count.
        emit("checked", {{"problems", std::to_string(problems.size())}});
    } else if (command == "estimate") {
        int seeds = 4;
        if (words.size() > 1 && (!whole(words[1], &seeds) || seeds < 1 || seeds > 1000))
            return fail("estimate wants a number of seeds from 1");
        if (sim_.empty()) return fail("no simulator to estimate with");
        // Half the hardware threads, but at least 1: 8 give 4, while a single thread, or the 0
        // returned when the number is unknown, gives 1.
        ProcessEstimate estimate(
            sim_, seeds, static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2)));
        if (!estimate.start(editor_.document())) return fail(estimate.error());
        // Blocks this line until the run ends. done() must be asked afterwards, as a run can end
        // without figures.
        estimate.wait();
        if (!estimate.done()) return fail(estimate.error());
        emit("estimate", {{"seeds", std::to_string(seeds)},
                          {"expertWinRate", number(estimate.expert().winRate)},
                          {"expertShots", number(estimate.expert().shotsUsed)},
                          {"casualWinRate", number(estimate.casual().winRate)},
                          {"casualShots", number(estimate.casual().shotsUsed)}});
    } else if (command == "save") {
        std::string message;
        const bool saved = files_->save(editor_.document(), &message);
        // A refused save has its own event instead of "error", yet still returns false and so
        // counts as a failed line.
        emit(saved ? "saved" : "refused", {{"message", jsonString(message)}});
        return saved;
    } else {
        return fail("no command \"" + command + "\"");
    }
    return true;
}

int EditorScript::run(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int failed = 0;
    // A failed line does not stop the script; the lines after it run on whatever state it left.
    while (std::getline(in, line))
        if (!runLine(line)) ++failed;
    return failed;
}

}  // namespace editor
