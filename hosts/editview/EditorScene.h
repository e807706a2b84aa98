// The level editor's view, the same in the desktop window and the browser page: the board drawn
// with the game's pictures on its background, in board coordinates, over the grid the snap uses
// (scrolled and zoomed), and a side panel of tools, the level's fields, the checks' messages and
// the difficulty estimate. It reads keys, typed text and the wheel as SDL events (handleEvent:
// the desktop's window gives them, the browser's host makes them from the page's); touches
// paint. A question (a recovery copy to restore, unsaved changes before leaving a level) stands
// over everything until it is answered. Made by the host's editor run (EditorPlay), which plays
// the level in the game.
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
#include "hosts/editor/RecoveryCopy.h"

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
        // Readies level N in root before the editor opens it (the browser copies a level of the
        // game into its data folder); false with the reason. Empty: the level is read as it is.
        std::function<bool(int level, std::string* why)> prepareLevel;
        // What Ctrl+Q does once unsaved changes are saved or discarded; empty: the director ends.
        std::function<void()> quit;
        // Told after the recovery copy was written, removed or set aside; may be empty.
        std::function<void()> recoveryChanged;
    };

    // An answer to a question: its button's title, the key that picks it too, what it does.
    struct Answer {
        std::string title;
        SDL_Keycode key;
        std::function<void()> act;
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
    // The number that opens this level's files again: the level opened, or the one last saved;
    // 0 for a new level not saved yet.
    int reopenLevel() const { return reopenLevel_; }
    // Whether the level differs from what was last saved (or opened).
    bool unsaved() const { return !(editor_.document() == savedDoc_); }
    // Where the centre of a cell is drawn now, in the design space.
    engine::Vec2 cellPoint(const editor::GridCell& cell) const;

    // Shows a question over the editor until an answer is picked, by its button or its key
    // (Escape picks the last answer); the board, the panel and the other keys wait meanwhile.
    // typing: the question takes a line of text (questionInput()), Enter picks the first answer.
    void ask(const std::string& text, std::vector<Answer> answers, bool typing = false);
    // The question shown now; empty when there is none.
    const std::string& question() const { return question_; }
    const std::string& questionInput() const { return questionInput_; }
    // Leaves the level (what: "closing", "opening level 4"): when it has unsaved changes, asks
    // first whether to save them, discard them or stay; then runs once the level may go (after
    // a save that worked, or a discard, which also removes the recovery copy).
    void leave(const std::string& what, std::function<void()> then);
    // Opens level N (0: a new level) in place of this one, asking first as leave does.
    void switchToLevel(int level);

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
    void buildQuestion();
    engine::Button* makeButton(float x, float y, float w, float h, const std::string& title,
                               const std::function<void()>& action);
    engine::Button* addButton(float x, float y, float w, float h, const std::string& title,
                              const std::function<void()>& action);
    // Reads level N (0: a new one) into the editor with a new history and says so in the status;
    // false with the reason.
    bool openLevel(int level, std::string* message);
    // A recovery copy of an earlier session found for the level just opened: offered back when
    // it differs from the saved files, set aside (and said) when it cannot be read.
    void offerRecovery(const std::string& savedPath);
    void answer(size_t index);
    bool onQuestionKey(const SDL_KeyboardEvent& key);
    void askForLevel();
    int newLevelNumber() const;
    // lines: the height of its box in lines, down from y (one line: centred on y).
    engine::Label* addLabel(const std::string& text, float x, float y, float size,
                            float width = 0.f, int lines = 1);

    void refresh();
    void refreshBoard();
    void refreshPanel();
    void refreshEstimate();
    void makeEstimate();
    void forgetEstimate();
    void runEstimate();

    bool onKey(const SDL_KeyboardEvent& key);
    bool onText(const std::string& text);
    void beginEditing(size_t field);
    void commitEditing();
    void stepField(const std::string& name, int by);
    // True when both files were written.
    bool save();
    void showCellUnder(int windowX, int windowY);
    // A copy of the level as it stands, for a session that ends without a save.
    void keepRecoveryCopy();
    void recoveryChanged();
    std::string catalogueRoot() const;
    void scrollBy(float rows);
    // Moves the view sideways by cells (a zoomed-in board wider than the view).
    void panBy(float cells);
    // The right button erases as it drags, whatever the tool; the middle button drags the view.
    bool onOtherButton(const SDL_MouseButtonEvent& button);
    void dragTo(int windowX, int windowY);
    void endDrag();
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
    engine::RefPtr<engine::Sprite> fruitPicture_;
    engine::RefPtr<engine::Sprite> hover_;
    std::string status_;
    std::unique_ptr<editor::RecoveryCopy> recovery_;  // of the level opened
    bool recoveryPending_ = false;
    engine::RefPtr<engine::Sprite> progressFill_;
    engine::RefPtr<engine::Button> mirrorButton_;
    std::vector<ToolButton> tools_;
    std::vector<FieldRow> fields_;

    engine::RefPtr<engine::Widget> questionBox_;  // over everything while a question is asked
    engine::RefPtr<engine::Sprite> questionPanel_;
    engine::RefPtr<engine::Label> questionLabel_;
    std::vector<engine::RefPtr<engine::Button>> answerButtons_;
    std::vector<Answer> answers_;
    std::string question_, questionInput_;
    bool questionTyping_ = false;

    uint64_t shownRevision_ = UINT64_MAX;
    editor::LevelDocument savedDoc_;  // as last opened or saved
    int reopenLevel_ = 0;
    double clock_ = 0.0;
    double changedAt_ = 0.0;
    bool estimatePending_ = false;
    uint64_t estimateRevision_ = UINT64_MAX;
    bool painting_ = false;
    float scrollRows_ = 0.f;  // rows scrolled down from the top
    float zoom_ = 1.f;
    float panX_ = 0.f;           // design units the board is moved right of its middle place
    int dragButton_ = 0;         // the right or middle button held over the board, or 0
    int dragX_ = 0, dragY_ = 0;  // where the middle button's drag last was, in window pixels
    editor::Tool toolBeforeDrag_ = editor::Tool::Bubble;
    int editing_ = -1;                   // the field being typed in, or -1
    int pointerX_ = -1, pointerY_ = -1;  // the pointer in window pixels, once it moved
    std::string typed_;
};

}  // namespace editview
