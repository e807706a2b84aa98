// The editing of one level: the tools that paint cells (bubble, fruit, electric bubble, anchor,
// eraser), the mirror that paints the reflected cell too, the level's fields by name, and an undo
// history in which every stroke, field change or mirror copy is one step. Owns its document;
// views and scripts change it only through here, so nothing escapes the history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/editor/LevelDocument.h"

namespace editor {

enum class Tool { Bubble, Fruit, Electric, Anchor, Erase };

// "bubble", "fruit", "electric", "anchor", "erase".
const char* toolName(Tool tool);
bool parseTool(const std::string& name, Tool* tool);

class LevelEditor {
  public:
    static constexpr size_t kMaxSteps = 1000;  // the oldest step is forgotten beyond it

    explicit LevelEditor(LevelDocument doc = LevelDocument::blank(1)) : doc_(std::move(doc)) {}

    const LevelDocument& document() const { return doc_; }
    // Rises with every change (a step, an undo, a redo), so views and checks know to look again.
    uint64_t revision() const { return revision_; }

    Tool tool() const { return tool_; }
    void setTool(Tool tool) { tool_ = tool; }
    bool mirror() const { return mirror_; }
    void setMirror(bool on) { mirror_ = on; }
    int fruitCode() const { return fruitCode_; }
    void setFruitCode(int code) { fruitCode_ = code; }

    // A stroke: every cell painted between begin and end is one step. A stroke's first cell
    // decides whether the anchor and electric tools add (it had none) or take away.
    void beginStroke();
    void paint(const GridCell& cell);
    void endStroke();
    bool inStroke() const { return stroking_; }
    // One cell as a stroke of its own.
    void paintOnce(const GridCell& cell);

    // Copies the left half of the board onto the right (the middle column stays), one step.
    void mirrorLeftOntoRight();
    // The whole level replaced by doc (a recovery copy taken back), one step.
    void restore(LevelDocument doc);

    // The fields by name: "level", "game_type", "colours", "shots", "timer", "description",
    // "description_ru", "stars" (three scores, or empty), "scene". False with the reason for an
    // unknown name or a value that is not one.
    bool setField(const std::string& name, const std::string& value, std::string* error);
    std::string field(const std::string& name) const;
    static const std::vector<std::string>& fieldNames();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

  private:
    void applyTool(const GridCell& cell);
    // Keeps `before` as an undo step when the document differs from it.
    void commit(LevelDocument before);

    LevelDocument doc_;
    Tool tool_ = Tool::Bubble;
    bool mirror_ = false;
    int fruitCode_ = LevelDocument::kFirstFruit;
    bool stroking_ = false;
    bool strokeAdds_ = true;
    bool strokeStarted_ = false;
    std::vector<GridCell> strokeCells_;
    LevelDocument strokeBefore_;
    std::vector<LevelDocument> undo_, redo_;
    uint64_t revision_ = 0;
};

bool operator==(const LevelDocument& a, const LevelDocument& b);

}  // namespace editor
