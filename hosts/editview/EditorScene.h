// The level editor's view, the same in the desktop window and the browser page: the board drawn
// with the game's pictures on its background, in board coordinates, over the grid the snap uses
// (scrolled and zoomed), and a side panel of tools, the level's fields, the checks' messages and
// the difficulty estimate. It reads keys, typed text and the wheel as SDL events (handleEvent:
// the desktop's window gives them, the browser's host makes them from the page's); touches
// paint. Made by the host's editor run (EditorPlay), which plays the level in the game.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "hosts/editor/DifficultyEstimate.h"
#include "hosts/editor/EditorChecks.h"
#include "hosts/editor/LevelEditor.h"
#include "hosts/editor/LevelFiles.h"

namespace editview {

class EditorScene : public engine::Layer {
  public:
    // The editor's design space: the board's 1080 x 1920 and a panel 840 wide to its right.
    static constexpr float kWidth = 1920.f;
    static constexpr float kHeight = 1920.f;
    static constexpr float kBoardWidth = 1080.f;

    struct Setup {
        std::string root;  // the assets folder levels are opened from and saved to
        int level = 0;     // 0: a new level
        std::string sim;   // the simulator the estimate runs as a process; empty: none
        // The host's own difficulty runner (the browser's worker), made with the seeds; when
        // set it is used instead of the simulator's process.
        std::function<std::unique_ptr<editor::DifficultyEstimate>(int seeds)> estimate;
        // What the panel says when there is no estimate.
        std::string noEstimate = "no simulator beside this program";
        int seeds = 8;
        // Unsaved work is copied to <recoveryFolder>/level<N>/ after each change; empty: not.
        std::string recoveryFolder;
        std::function<void()> play;        // plays the level as drawn
        std::function<void()> saveReplay;  // keeps the replay of the last game played
        // Told the two files' paths after each save that wrote them; may be empty.
        std::function<void(const std::vector<std::string>& paths)> saved;
        // The number a new level (level 0) takes; 0: the lowest free one of root.
        int newLevel = 0;
        // Where the other levels are read from for the same-layout check; empty: root.
        std::string catalogueRoot;
    };

    // Null (logged) when the level cannot be opened. Autoreleased.
    static EditorScene* create(const Setup& setup);
    // A scene holding a new editor layer, or null.
    static engine::Scene* createScene(const Setup& setup, EditorScene** layer);

    // One window event; true when the editor took it.
    bool handleEvent(const SDL_Event& event);
    void update(float dt) override;

    const editor::LevelEditor& levelEditor() const { return editor_; }
    void setStatus(const std::string& text);
    const std::string& status() const { return status_; }
    // What the checks found on the level as it stands (after the last frame's refresh).
    const std::vector<editor::Problem>& problems() const { return problems_; }
    // Null when this editor has no estimate.
    const editor::DifficultyEstimate* estimate() const { return estimate_.get(); }
    // While the drawn level is played the estimate plays no games; back in the editor it goes
    // on where it was (or starts on the board as it is, when a change is waiting).
    void pauseEstimate();
    void resumeEstimate();
    // The editor's revision the estimate was last started on (its figures are of that board).
    uint64_t estimateRevision() const { return estimateRevision_; }
    // Whether the level differs from what was last saved (or opened).
    bool unsaved() const { return editor_.revision() != savedRevision_; }
    // Where the centre of a cell is drawn now, in the design space.
    engine::Vec2 cellPoint(const editor::GridCell& cell) const;

  protected:
    EditorScene() = default;
    ~EditorScene() override = default;

  private:
    struct FieldRow {
        std::string name;
        engine::RefPtr<engine::Button> value;
        engine::RefPtr<engine::Label> label;
    };
    struct ToolButton {
        editor::Tool tool;
        engine::RefPtr<engine::Button> button;
    };

    using engine::Layer::init;
    bool init(const Setup& setup);
    void buildBoard();
    void buildPanel();
    engine::Button* addButton(float x, float y, float w, float h, const std::string& title,
                              const std::function<void()>& action);
    engine::Label* addLabel(const std::string& text, float x, float y, float size,
                            float width = 0.f);

    void refresh();
    void refreshBoard();
    void refreshPanel();
    void refreshEstimate();
    void makeEstimate();
    void runEstimate();

    bool onKey(const SDL_KeyboardEvent& key);
    bool onText(const std::string& text);
    void beginEditing(size_t field);
    void commitEditing();
    void stepField(const std::string& name, int by);
    void save();
    void showCellUnder(int windowX, int windowY);
    // A copy of the level as it stands, for a session that ends without a save.
    void keepRecoveryCopy();
    std::string catalogueRoot() const;
    void scrollBy(float rows);
    void zoomBy(float factor);
    void placeView();

    // Board point of a point of the design space.
    engine::Vec2 boardPointAt(const engine::Vec2& world) const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded();

    Setup setup_;
    editor::LevelEditor editor_;
    std::unique_ptr<editor::LevelFiles> files_;
    editor::LayoutCatalogue others_;
    std::unique_ptr<editor::DifficultyEstimate> estimate_;
    std::vector<editor::Problem> problems_;

    engine::RefPtr<engine::Widget> viewport_;
    engine::RefPtr<engine::Node> content_;
    engine::RefPtr<engine::Sprite> mirrorLine_;
    engine::RefPtr<engine::Label> titleLabel_, problemsLabel_, estimateLabel_, statusLabel_;
    engine::RefPtr<engine::Label> fruitLabel_, cellLabel_;
    engine::RefPtr<engine::Sprite> hover_;
    std::string status_;
    std::string recoveryRoot_;  // where keepRecoveryCopy writes; empty: nowhere
    bool recoveryPending_ = false;
    engine::RefPtr<engine::Sprite> progressFill_;
    engine::RefPtr<engine::Button> mirrorButton_;
    std::vector<ToolButton> tools_;
    std::vector<FieldRow> fields_;

    uint64_t shownRevision_ = UINT64_MAX;
    uint64_t savedRevision_ = 0;
    double clock_ = 0.0;
    double changedAt_ = 0.0;
    bool estimatePending_ = false;
    uint64_t estimateRevision_ = UINT64_MAX;
    bool painting_ = false;
    float scrollRows_ = 0.f;  // rows scrolled down from the top
    float zoom_ = 1.f;
    int editing_ = -1;                   // the field being typed in, or -1
    int pointerX_ = -1, pointerY_ = -1;  // the pointer in window pixels, once it moved
    std::string typed_;
};

}  // namespace editview
