/*
 * Applies tool strokes and field edits to one level document and keeps its undo and redo history.
 * Each edit changes doc_ directly with the earlier state set aside; commit then compares the two
 * and records a step only if they differ. A stroke opens with beginStroke, takes any number of
 * paint calls and closes with endStroke, so it is undone as a whole. Field edits, mirroring,
 * restore, undo and redo close an open stroke first. The revision counter rises as the document
 * changes, so that views can follow.
 */
#include "hosts/editor/LevelEditor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace editor {
namespace {

// A name's position is its Tool's numeric value, as toolName and parseTool convert by cast; the
// order here and the count of 5 in parseTool have to follow the enum.
const char* const kToolNames[] = {"bubble", "fruit", "electric", "anchor", "erase"};

bool parseInt(const std::string& text, int* out) {
    // Needed because strtol on empty text gives 0 with end at the terminator, which would pass the
    // check below.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text.c_str(), &end, 10);
    // Rejects trailing text ("12a"), overflow reported through errno, which strtol does not reset
    // itself, and values beyond a million either way; in each case *out stays untouched.
    if (*end != 0 || errno == ERANGE || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

bool sameFruits(const std::vector<Fruit>& a, const std::vector<Fruit>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Fruit& x, const Fruit& y) {
        return x.at == y.at && x.code == y.code && x.baseY == y.baseY;
    });
}

}  // namespace

// commit relies on this to tell whether anything changed: a field left out here would let an edit
// to it go without an undo step.
bool operator==(const LevelDocument& a, const LevelDocument& b) {
    return a.levelId == b.levelId && a.gameType == b.gameType && a.timer == b.timer &&
           a.colours == b.colours && a.shots == b.shots && a.fileName == b.fileName &&
           a.description == b.description && a.descriptionRu == b.descriptionRu &&
           a.starTargets == b.starTargets && a.bubbles == b.bubbles &&
           sameFruits(a.fruits, b.fruits) && a.anchors == b.anchors && a.electrics == b.electrics &&
           a.memberOrder == b.memberOrder && a.otherMembers == b.otherMembers &&
           a.asciiStrings == b.asciiStrings && a.sceneHead == b.sceneHead;
}

const char* toolName(Tool tool) {
    return kToolNames[static_cast<int>(tool)];
}

bool parseTool(const std::string& name, Tool* tool) {
    for (int i = 0; i < 5; ++i)
        if (name == kToolNames[i]) {
            *tool = static_cast<Tool>(i);
            return true;
        }
    return false;
}

void LevelEditor::beginStroke() {
    if (stroking_) endStroke();
    stroking_ = true;
    strokeStarted_ = false;
    strokeCells_.clear();
    strokeBefore_ = doc_;
}

void LevelEditor::paint(const GridCell& cell) {
    if (!grid::isCell(cell)) return;
    // paintOnce sets stroking_ through beginStroke before it calls paint again, so this branch is
    // not entered a second time.
    if (!stroking_) {
        paintOnce(cell);
        return;
    }
    if (std::find(strokeCells_.begin(), strokeCells_.end(), cell) != strokeCells_.end()) return;
    // The first cell decides for the whole stroke: starting on an anchor makes the anchor tool
    // remove, starting elsewhere makes it add, and the electric tool works likewise. Decided cell
    // by cell, one drag would flip each cell it crosses.
    if (!strokeStarted_) {
        const BoardPoint at = grid::positionOf(cell);
        strokeAdds_ = tool_ == Tool::Anchor     ? !doc_.isAnchor(at)
                      : tool_ == Tool::Electric ? !doc_.isElectric(at)
                                                : true;
        strokeStarted_ = true;
    }
    strokeCells_.push_back(cell);
    applyTool(cell);
    if (mirror_) {
        const GridCell other = grid::mirrored(cell);
        // A cell that is its own mirror is not painted twice, and recording the partner keeps it
        // from being painted again later in the stroke.
        if (other != cell &&
            std::find(strokeCells_.begin(), strokeCells_.end(), other) == strokeCells_.end()) {
            strokeCells_.push_back(other);
            applyTool(other);
        }
    }
    ++revision_;  // views show the stroke as it is painted
}

void LevelEditor::endStroke() {
    if (!stroking_) return;
    stroking_ = false;
    commit(std::move(strokeBefore_));
}

void LevelEditor::paintOnce(const GridCell& cell) {
    beginStroke();
    paint(cell);
    endStroke();
}

void LevelEditor::applyTool(const GridCell& cell) {
    const BoardPoint at = grid::positionOf(cell);
    switch (tool_) {
        case Tool::Bubble:
            doc_.placeBubble(at);
            break;
        case Tool::Fruit:
            doc_.placeFruit(at, fruitCode_);
            break;
        case Tool::Electric:
            doc_.setElectric(at, strokeAdds_);
            break;
        case Tool::Anchor:
            doc_.setAnchor(at, strokeAdds_);
            break;
        case Tool::Erase:
            doc_.erase(at);
            break;
    }
}

void LevelEditor::mirrorLeftOntoRight() {
    if (stroking_) endStroke();
    LevelDocument before = doc_;
    for (int row = 0; row < grid::kMaxRows; ++row) {
        const int columns = grid::columnsIn(row);
        // Half the columns, rounded down: in a row of 9, columns 0 to 3 are copied and column 4
        // stays as it is.
        for (int column = 0; column < columns / 2; ++column) {
            const BoardPoint from = grid::positionOf({row, column});
            const BoardPoint to = grid::positionOf(grid::mirrored({row, column}));
            doc_.erase(to);
            switch (doc_.pieceAt(from)) {
                case Piece::Empty:
                    break;
                case Piece::Bubble:
                    doc_.placeBubble(to);
                    break;
                case Piece::Electric:
                    doc_.setElectric(to, true);
                    break;
                case Piece::Fruit:
                    doc_.placeFruit(to, doc_.fruits[doc_.fruitIndexAt(from)].code);
                    break;
            }
            // In a fruit level the anchor is the first fruit, so calling setAnchor on the copy
            // would move it to the front and take that role away from the original.
            if (!doc_.isFruitLevel() && doc_.isAnchor(from)) doc_.setAnchor(to, true);
        }
    }
    commit(std::move(before));
}

void LevelEditor::restore(LevelDocument doc) {
    if (stroking_) endStroke();
    LevelDocument before = std::move(doc_);
    doc_ = std::move(doc);
    commit(std::move(before));
}

// Expects doc_ to hold the new state already. An unchanged document adds no step and keeps redo; a
// change drops the oldest step past kMaxSteps and clears redo, whose states no longer follow from
// the present one.
void LevelEditor::commit(LevelDocument before) {
    if (before == doc_) return;
    undo_.push_back(std::move(before));
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
    redo_.clear();
    ++revision_;
}

bool LevelEditor::undo() {
    if (stroking_) endStroke();
    if (undo_.empty()) return false;
    redo_.push_back(std::move(doc_));
    doc_ = std::move(undo_.back());
    undo_.pop_back();
    ++revision_;
    return true;
}

bool LevelEditor::redo() {
    if (stroking_) endStroke();
    if (redo_.empty()) return false;
    undo_.push_back(std::move(doc_));
    doc_ = std::move(redo_.back());
    redo_.pop_back();
    ++revision_;
    return true;
}

const std::vector<std::string>& LevelEditor::fieldNames() {
    static const std::vector<std::string> names = {"level",          "game_type", "colours",
                                                   "shots",          "timer",     "description",
                                                   "description_ru", "stars",     "scene"};
    return names;
}

std::string LevelEditor::field(const std::string& name) const {
    if (name == "level") return std::to_string(doc_.levelId);
    if (name == "game_type") return std::to_string(doc_.gameType);
    if (name == "colours") return std::to_string(doc_.colours);
    if (name == "shots") return std::to_string(doc_.shots);
    if (name == "timer") return std::to_string(doc_.timer);
    if (name == "description") return doc_.description;
    if (name == "description_ru") return doc_.descriptionRu;
    if (name == "scene") return doc_.fileName;
    if (name == "stars") {
        std::string out;
        for (int s : doc_.starTargets) out += (out.empty() ? "" : " ") + std::to_string(s);
        return out;
    }
    return "";
}

// A rejected value returns before commit with the fields unchanged, because input is parsed aside
// and stored only on success. Setting the value a field already has succeeds too but adds no undo
// step.
bool LevelEditor::setField(const std::string& name, const std::string& value, std::string* error) {
    if (stroking_) endStroke();
    LevelDocument before = doc_;
    auto number = [&](int* into) {
        int v = 0;
        if (!parseInt(value, &v)) {
            if (error) *error = name + " wants a whole number, not \"" + value + "\"";
            return false;
        }
        *into = v;
        return true;
    };
    if (name == "level") {
        int level = 0;
        if (!number(&level)) return false;
        if (level < 1) {
            if (error) *error = "a level number starts at 1";
            return false;
        }
        // A scene named after the old number follows the new one.
        if (doc_.fileName == LevelDocument::defaultSceneName(doc_.levelId))
            doc_.fileName = LevelDocument::defaultSceneName(level);
        // Assigned after the comparison above, which needs the old number: going from 7 to 12
        // turns levels/level7.csb into levels/level12.csb, while a name of another form stays.
        doc_.levelId = level;
    } else if (name == "game_type") {
        if (!number(&doc_.gameType)) return false;
    } else if (name == "colours") {
        if (!number(&doc_.colours)) return false;
    } else if (name == "shots") {
        if (!number(&doc_.shots)) return false;
    } else if (name == "timer") {
        if (!number(&doc_.timer)) return false;
    } else if (name == "description") {
        doc_.description = value;
    } else if (name == "description_ru") {
        doc_.descriptionRu = value;
    } else if (name == "scene") {
        doc_.fileName = value;
    } else if (name == "stars") {
        std::vector<int> scores;
        std::istringstream in(value);
        std::string word;
        while (in >> word) {
            int v = 0;
            if (!parseInt(word, &v)) {
                if (error) *error = "stars wants three whole scores, not \"" + value + "\"";
                return false;
            }
            scores.push_back(v);
        }
        // An empty value gives no scores, which makes levelText leave the star targets out.
        doc_.starTargets = scores;
    } else {
        if (error) *error = "no field \"" + name + "\"";
        return false;
    }
    commit(std::move(before));
    return true;
}

}  // namespace editor
