/*
 * Draws the level editor and turns input into edits of one level document. handleEvent() takes
 * keys, the wheel and the right and middle buttons, while painting with the left button arrives
 * through the touch listener. Edits show as a new revision: update() compares it with
 * shownRevision_ each frame, redraws, and marks the recovery copy and the difficulty estimate as
 * due. An open question takes the keys until answer() clears it and runs the chosen action.
 * openLevel() swaps the document and resets the state tied to it, and leave() stands before each
 * step that would drop unsaved work.
 */
#include "hosts/editview/EditorScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "hosts/editor/LevelGrid.h"
#include "hosts/editor/ProcessEstimate.h"

namespace editview {
namespace {

namespace grid = editor::grid;
using editor::BoardPoint;
using editor::Piece;
using editor::Tool;
using engine::Color3B;
using engine::Vec2;

const char* const kFont = "DejaVuSans.ttf";
const char* const kPlain = "whitebh.png";  // a white picture, stretched and tinted into panels
constexpr float kPanelX = 1110.f;
constexpr float kBoardOffsetY = -94.f;  // where the game scene puts its board node
// Empty cells are drawn for at least this many rows, as far as the grid has them, however little
// the level fills.
constexpr int kMinRowsShown = 22;
constexpr double kEstimateDelay = 0.5;  // seconds after the last change
const Color3B kPanelColor(38, 42, 52);
const Color3B kText(235, 235, 240);
const Color3B kProblemColor(255, 120, 110);

// A row of the panel's fields. name is the key that the editor's field() and setField() take;
// number gives the row its - and + buttons and a narrower value box.
struct PanelField {
    const char* name;
    const char* label;
    bool number;
};
// fields_ is filled in this order, so kFields[i] and fields_[i] are the same row, and editing_ is
// an index into both.
const PanelField kFields[] = {
    {"level", "Level", true},
    {"game_type", "Game type (3: timed)", true},
    {"colours", "Colours", true},
    {"shots", "Shots", true},
    {"timer", "Timer (s)", true},
    {"stars", "Star targets", false},
    {"description", "Description (en)", false},
    {"description_ru", "Description (ru)", false},
    {"scene", "Board scene", false},
};

struct ToolButtonTitle {
    Tool tool;
    const char* title;
};
// The buttons stand from left to right in this order. The letter that ends a title is the key
// onKey() takes for that tool, so the two have to change together.
const ToolButtonTitle kTools[] = {{Tool::Bubble, "Bubble B"},
                                  {Tool::Fruit, "Fruit F"},
                                  {Tool::Electric, "Electric E"},
                                  {Tool::Anchor, "Anchor A"},
                                  {Tool::Erase, "Erase X"}};

// The text shortened to a number of characters (UTF-8 code points) with an ellipsis.
std::string shortened(const std::string& text, size_t most) {
    size_t points = 0;
    // A byte of the form 10xxxxxx continues a character, so only the other bytes count. The cut
    // falls where character most + 1 starts: "abcd" with most 3 gives "abc" and the ellipsis,
    // while "abc" comes back whole.
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++points > most)
            return text.substr(0, i) + "\xe2\x80\xa6";
    }
    return text;
}

// The end of the text, at most a number of characters, after an ellipsis: what is being typed.
std::string lastPart(const std::string& text, size_t most) {
    size_t points = 0;
    // Walks back to the byte that starts the most-th character from the end. If that is index 0,
    // the text has exactly most characters and needs no ellipsis; "abcd" with most 3 gives the
    // ellipsis and "bcd".
    for (size_t i = text.size(); i-- > 0;) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++points == most)
            return i == 0 ? text : "\xe2\x80\xa6" + text.substr(i);
    }
    return text;
}

// Takes bytes off the end until one that starts a character has gone. For a character stored as C3
// A9, A9 is a continuation byte and C3 ends the loop, so no broken UTF-8 is left behind.
void dropLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// Backspace: the last character; with Ctrl, the last word and the spaces after it.
void dropBack(std::string& text, bool word) {
    // With word set, "one two  " loses its two spaces and then "two", and the space after "one"
    // stays.
    if (!word) {
        dropLastCodePoint(text);
        return;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.back() != ' ') text.pop_back();
}

// The text with each word longer than most characters broken into lines after a '/' (a path),
// or at most characters: a line wraps between words only.
std::string breakLongWords(const std::string& text, size_t most) {
    std::string out;
    // run counts the characters since the last space or line end. lastSlash is the place just
    // after the last '/' among them, npos when there is none.
    size_t run = 0, lastSlash = std::string::npos;  // in out
    for (char c : text) {
        out += c;
        if (c == ' ' || c == '\n') {
            run = 0;
            lastSlash = std::string::npos;
            continue;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // inside a character
        if (c == '/') lastSlash = out.size();
        // Example with most 5 and "ab/cdef": at 'e' run becomes 6, the break goes in at 3 after
        // the slash, and out is "ab/", a new line and "cde", with run back at 3. With no slash the
        // break goes before the byte just added, which starts a character because continuation
        // bytes were passed over above.
        if (++run > most) {
            const size_t at = lastSlash != std::string::npos ? lastSlash : out.size() - 1;
            out.insert(at, "\n");
            run = out.size() - at - 1;
            lastSlash = std::string::npos;
        }
    }
    return out;
}

std::string pieces(const editor::LevelDocument& doc) {
    return std::to_string(doc.bubbles.size()) + " bubbles, " + std::to_string(doc.fruits.size()) +
           " fruits, " + std::to_string(doc.rows()) + " rows, " + std::to_string(doc.shots) +
           " shots";
}

// A sprite without a picture stands in when the file cannot be loaded, as the callers use the
// result without a check.
engine::Sprite* plainBox(float w, float h, const Color3B& color) {
    engine::Sprite* box = engine::Sprite::create(kPlain);
    if (!box) box = engine::Sprite::create();
    box->setContentSize(engine::Size(w, h));
    box->setColor(color);
    return box;
}

// share is a fraction of one: 0.256 gives "26%".
std::string percent(double share) {
    char text[16];
    snprintf(text, sizeof text, "%.0f%%", 100.0 * share);
    return text;
}

}  // namespace

// The layer goes to autorelease only after init() has succeeded. A failed one is deleted here
// instead, so it must not be in a pool already.
EditorScene* EditorScene::create(const Setup& setup) {
    auto* layer = new EditorScene();
    if (layer->init(setup)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The scene holds the layer as its child, so the pointer handed out in layer is good only as long
// as the scene keeps it.
engine::Scene* EditorScene::createScene(const Setup& setup, EditorScene** layer) {
    EditorScene* made = create(setup);
    if (!made) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(made);
    if (layer) *layer = made;
    return scene;
}

// The order counts. openLevel() refreshes the view, sets the status and may ask a question, so the
// board, the panel and the question box have to exist before it; others_ has to be read by then
// too, since refresh() checks the level against it.
bool EditorScene::init(const Setup& setup) {
    if (!Layer::init()) return false;
    setup_ = setup;
    files_ = std::make_unique<editor::LevelFiles>(setup.root);
    others_ = editor::LayoutCatalogue::read(catalogueRoot());
    makeEstimate();
    setContentSize(engine::Size(kWidth, kHeight));
    buildBoard();
    buildPanel();
    buildQuestion();
    std::string opened;
    if (!openLevel(setup.level, &opened)) {
        engine::log("kolbaro --editor: %s", opened.c_str());
        return false;
    }
    // Copies left by earlier sessions of other levels wait until those levels are opened.
    std::string waiting;
    // The level just opened is left out, as offerRecovery() has dealt with its copy.
    for (int level : editor::RecoveryCopy::levelsWithCopies(setup.recoveryFolder))
        if (level != editor_.document().levelId)
            waiting += (waiting.empty() ? "" : ", ") + std::to_string(level);
    if (!waiting.empty())
        engine::log(
            "kolbaro --editor: unsaved work of level %s waits in %s: open the level to "
            "restore it",
            waiting.c_str(), setup.recoveryFolder.c_str());

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { onTouchEnded(); };
    // A cancelled touch ends the stroke as a lifted one does. Otherwise the editor would stay in a
    // stroke, and update() would hold back both the recovery copy and the estimate.
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { onTouchEnded(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    scheduleUpdate();
    return true;
}

// Opens a saved level, or starts a new one when level is 0. On failure it returns false with the
// reason in message, and the level that was open is untouched, since editor_ is replaced only
// after the files have been read. message must not be null.
bool EditorScene::openLevel(int level, std::string* message) {
    if (level > 0 && setup_.prepareLevel && !setup_.prepareLevel(level, message)) {
        *message = "cannot open level " + std::to_string(level) + ": " + *message;
        return false;
    }
    std::string savedPath;
    if (level > 0) {
        editor::LevelDocument doc;
        std::vector<std::string> notes;
        if (!files_->open(level, &doc, &notes)) {
            *message = notes.empty() ? "cannot open level " + std::to_string(level) : notes.front();
            return false;
        }
        for (const std::string& note : notes) engine::log("kolbaro --editor: %s", note.c_str());
        // The tool belongs to the LevelEditor about to be replaced, so it is carried over to the
        // new one.
        const Tool tool = editor_.tool();
        editor_ = editor::LevelEditor(std::move(doc));
        editor_.setTool(tool);
        savedPath = files_->levelPath(level);
        *message = "opened " + savedPath;
    } else {
        level = newLevelNumber();
        editor_ = editor::LevelEditor(editor::LevelDocument::blank(level));
        *message = "a new level " + std::to_string(level);
    }
    savedDoc_ = editor_.document();
    // 0 stands for a level that has no file yet; save() puts the number in once there is one.
    reopenLevel_ = savedPath.empty() ? 0 : level;
    shownRevision_ = UINT64_MAX;
    // A copy still due was one of the level that was open and must not be written into the new
    // level's folder.
    recoveryPending_ = false;
    forgetEstimate();         // it was of the level that was open
    estimatePending_ = true;  // the level as opened
    changedAt_ = clock_;
    // Made before offerRecovery() looks, so that finding, writing and removing a copy act on this
    // level's folder from here on.
    recovery_ = std::make_unique<editor::RecoveryCopy>(setup_.recoveryFolder, level, setup_.root);
    // refresh() also sets shownRevision_, so update() does not take the opening itself for a
    // change and write a copy over the one that may be waiting.
    refresh();
    setStatus(*message);
    // Comes after setStatus(), so that what it has to say about a copy is not replaced by the
    // message of the opening.
    offerRecovery(savedPath);
    return true;
}

// The largest of the three numbers wins: with setup_.newLevel 5, 12 free in the level folder and
// 41 free in the catalogue, the new level is 41.
int EditorScene::newLevelNumber() const {
    // Above every level of the folder and of the catalogue, so that a save writes a new file.
    return std::max({setup_.newLevel, files_->nextFreeLevel(),
                     editor::LevelFiles(catalogueRoot()).nextFreeLevel()});
}

// Settles what becomes of a copy found for the level just opened. It has to run before update()
// writes the first copy of this session, which goes to the same folder. Only a copy that differs
// from the saved level leads to a question; the other kinds are dealt with at once.
void EditorScene::offerRecovery(const std::string& savedPath) {
    const editor::RecoveryCopy::Found found = recovery_->find(editor_.document(), savedPath);
    const std::string level = std::to_string(editor_.document().levelId);
    switch (found.kind) {
        case editor::RecoveryCopy::Kind::None:
            return;
        case editor::RecoveryCopy::Kind::SameAsSaved:
            if (found.otherAssets) {  // the other folder's work, which this level may not hold
                const std::string aside = recovery_->setAside();
                recoveryChanged();
                setStatus(
                    "the recovery copy of level " + level + " of " + found.assets +
                    (aside.empty() ? " is left in " + recovery_->root() : " is kept in " + aside));
                return;
            }
            recovery_->remove();
            engine::log(
                "kolbaro --editor: the recovery copy of level %s held what is saved; it "
                "is removed",
                level.c_str());
            return;
        case editor::RecoveryCopy::Kind::Damaged: {
            // An empty path means that the move failed and the copy still lies in its own folder,
            // which the status then says.
            const std::string aside = recovery_->setAside();
            recoveryChanged();
            setStatus("the recovery copy " + recovery_->root() + " cannot be read (" +
                      found.reason + "); " +
                      (aside.empty() ? "it is left where it is" : "it is kept as " + aside));
            return;
        }
        case editor::RecoveryCopy::Kind::Differs:
            break;
    }
    const std::string when = found.written.empty() ? "" : " of " + found.written;
    std::string text = "Level " + level + " has unsaved work" + when +
                       " from an earlier session, kept in the recovery copy.";
    text += "\nThe copy: " + pieces(found.doc) + ".\nSaved: " + pieces(editor_.document()) + ".";
    if (found.savedIsNewer) text += "\nThe saved level changed after that copy was made.";
    if (found.otherAssets)
        text += "\nThe copy was made from the level of " + found.assets + ", not of " +
                setup_.root + ".";
    text += "\n\nRestore it? The saved files stay as they are until you save.";
    // The answer runs after found is gone, and a std::function copies what it captures, so the
    // document is shared instead of being copied along with each copy of the action.
    auto doc = std::make_shared<editor::LevelDocument>(found.doc);
    // Esc gives the last answer of a question, so the one that keeps the copy without touching the
    // level stands last.
    ask(text, {{"Restore (Y)", SDLK_y,
                [this, doc, when] {
                    editor_.restore(*doc);
                    setStatus("restored the unsaved work" + when +
                              "; Ctrl+S saves it, Ctrl+Z goes back to the saved level");
                }},
               {"Keep it aside (N)", SDLK_n, [this] {
                    const std::string aside = recovery_->setAside();
                    recoveryChanged();
                    setStatus(aside.empty() ? "the recovery copy could not be moved: it stays in " +
                                                  recovery_->root()
                                            : "the recovery copy is kept in " + aside);
                }}});
}

// content_ holds what is drawn in board coordinates and is the node that placeView() moves and
// scales. viewport_ stays put and clips it, so that a zoomed board does not run into the panel.
void EditorScene::buildBoard() {
    viewport_ = engine::Widget::create();
    viewport_->setAnchorPoint(Vec2(0, 0));
    viewport_->setContentSize(engine::Size(kBoardWidth, kHeight));
    viewport_->setClippingEnabled(true);
    addChild(viewport_.get(), 0, std::string("board"));
    if (auto* background = engine::Sprite::create("background1.png")) {
        background->setPosition(kBoardWidth / 2, kHeight / 2);
        viewport_->addChild(background, -1);
    }
    content_ = engine::Node::create();
    content_->setAnchorPoint(Vec2(0, 0));
    viewport_->addChild(content_.get(), 0);
    mirrorLine_ = plainBox(4.f, kHeight, Color3B(90, 220, 255));
    mirrorLine_->setPosition(kBoardWidth / 2, kHeight / 2);
    mirrorLine_->setOpacity(150);
    viewport_->addChild(mirrorLine_.get(), 5);
    // hover_ gets no parent here: refreshBoard() adds it to content_ after each time it has
    // emptied that node.
    hover_ = engine::Sprite::create("ui/aim_dot.png");
    if (!hover_) hover_ = engine::Sprite::create();
    hover_->setScale(3.6f);
    hover_->setColor(Color3B(90, 220, 255));
    hover_->setOpacity(110);
    hover_->setVisible(false);
    placeView();
}

// x is the button's left edge and y the middle of its height. The title is 0.42 of the height but
// 26 at most: 60 high gives 25.2, and 72 high would give 30.24 and is held at 26. The button has
// no parent yet, since addButton() puts it on the layer and ask() on the question box.
engine::Button* EditorScene::makeButton(float x, float y, float w, float h,
                                        const std::string& title,
                                        const std::function<void()>& action) {
    engine::Button* button =
        engine::Button::create("ui/button_blue.png", "ui/button_blue_pressed.png");
    button->setAnchorPoint(Vec2(0, 0.5f));
    button->setContentSize(engine::Size(w, h));
    button->setPosition(x, y);
    button->setTitleText(title);
    button->setTitleFontName(kFont);
    button->setTitleFontSize(std::min(26.f, h * 0.42f));
    button->addClickEventListener([action](engine::Ref*) { action(); });
    return button;
}

engine::Button* EditorScene::addButton(float x, float y, float w, float h, const std::string& title,
                                       const std::function<void()>& action) {
    engine::Button* button = makeButton(x, y, w, h, title, action);
    addChild(button, 2);
    return button;
}

// A width of 0 means as far as 20 short of the window's right edge. A single line is centred on y,
// while several lines hang down from it. Size 26 with 15 lines makes a box of 34 x 15 = 510 high.
engine::Label* EditorScene::addLabel(const std::string& text, float x, float y, float size,
                                     float width, int lines) {
    // A box of its own, so that the text starts at x whatever its measured width.
    const float height = std::ceil(size * 1.3f) * static_cast<float>(lines);
    engine::Label* label = engine::Label::createWithSystemFont(
        text, kFont, size, engine::Size(width > 0 ? width : kWidth - 20 - x, height),
        engine::TextHAlignment::LEFT,
        lines > 1 ? engine::TextVAlignment::TOP : engine::TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0, lines > 1 ? 1.f : 0.5f));
    label->setPosition(x, y);
    label->setTextColor(kText);
    addChild(label, 2);
    return label;
}

// The labels are made empty and the buttons plain; refreshPanel() and refreshEstimate() fill in
// the texts, colours and sizes that follow the state.
void EditorScene::buildPanel() {
    engine::Sprite* panel = plainBox(kWidth - kBoardWidth, kHeight, kPanelColor);
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(kBoardWidth, 0);
    addChild(panel, 1);

    titleLabel_ = addLabel("", kPanelX, 1870, 32);
    float x = kPanelX;
    for (const ToolButtonTitle& entry : kTools) {
        const Tool tool = entry.tool;
        engine::Button* b = addButton(x, 1780, 148, 72, entry.title, [this, tool] {
            // The panel is refreshed at once to recolour the tool buttons. Undo, Redo and Copy
            // left > right make no such call: their result is drawn when update() sees a new
            // revision.
            editor_.setTool(tool);
            refreshPanel();
        });
        tools_.push_back({tool, b});
        x += 156;
    }
    mirrorButton_ = addButton(kPanelX, 1690, 200, 72, "Mirror M", [this] {
        editor_.setMirror(!editor_.mirror());
        refreshPanel();
    });
    addButton(kPanelX + 210, 1690, 250, 72, "Copy left > right",
              [this] { editor_.mirrorLeftOntoRight(); });
    fruitLabel_ = addLabel("", kPanelX + 470, 1690, 28, 120);
    // The fruit the fruit tool places, as the board shows it.
    fruitPicture_ = engine::Sprite::create("21.png");
    if (!fruitPicture_) fruitPicture_ = engine::Sprite::create();
    fruitPicture_->setPosition(kPanelX + 608, 1690);
    fruitPicture_->setScale(0.55f);
    addChild(fruitPicture_.get(), 2);
    addButton(kPanelX + 640, 1690, 60, 72, "<", [this] {
        editor_.setFruitCode(std::max(editor::LevelDocument::kFirstFruit, editor_.fruitCode() - 1));
        refreshPanel();
    });
    addButton(kPanelX + 710, 1690, 60, 72, ">", [this] {
        editor_.setFruitCode(std::min(editor::LevelDocument::kLastFruit, editor_.fruitCode() + 1));
        refreshPanel();
    });
    // The host may leave out play and saveReplay, so those two are tested when the button is
    // pressed.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"Undo", [this] { editor_.undo(); }},
        {"Redo", [this] { editor_.redo(); }},
        {"Save", [this] { save(); }},
        {"Play P",
         [this] {
             if (setup_.play) setup_.play();
         }},
        {"Keep replay",
         [this] {
             if (setup_.saveReplay) setup_.saveReplay();
         }},
        {"Open", [this] { askForLevel(); }},
    };
    x = kPanelX;
    // Six buttons of 124 at steps of 131 take 5 x 131 + 124 = 779, just within the 780 that the
    // progress bar and the long labels use.
    for (const auto& [title, action] : actions) {
        addButton(x, 1600, 124, 72, title, action)->setTitleFontSize(20);
        x += 131;
    }
    float y = 1490;
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const PanelField& field = kFields[i];
        FieldRow row;
        row.name = field.name;
        row.label = addLabel(field.label, kPanelX, y, 28);
        // A number's box ends at 310 + 300 = 610 from the left margin, which leaves room for - at
        // 620 and + at 700. A text's box ends at 310 + 470 = 780, where the + button ends as well.
        const float width = field.number ? 300.f : 470.f;
        row.value = addButton(kPanelX + 310, y, width, 60, "", [this, i] { beginEditing(i); });
        if (field.number) {
            const std::string name = field.name;
            addButton(kPanelX + 620, y, 70, 60, "-", [this, name] { stepField(name, -1); });
            addButton(kPanelX + 700, y, 70, 60, "+", [this, name] { stepField(name, 1); });
        }
        fields_.push_back(row);
        y -= 72;
    }
    estimateLabel_ = addLabel("", kPanelX, 800, 28, 780);
    // The fill lies over this bar from the same left edge. refreshEstimate() only changes its
    // width, and the anchor at the left makes it grow to the right.
    engine::Sprite* bar = plainBox(780, 22, Color3B(80, 84, 96));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(kPanelX, 740);
    addChild(bar, 2);
    progressFill_ = plainBox(780, 22, Color3B(110, 210, 120));
    progressFill_->setAnchorPoint(Vec2(0, 0.5f));
    progressFill_->setPosition(kPanelX, 740);
    addChild(progressFill_.get(), 3);
    problemsLabel_ = addLabel("", kPanelX, 700, 26, 780, 15);
    addLabel(
        "B F E A X tools, M mirror, [ ] fruit, Ctrl+Z undo, Ctrl+Shift+Z redo, Ctrl+S save, "
        "Ctrl+O open, Ctrl+N new, P play (Esc back), Ctrl+R keep replay, wheel scroll, "
        "Ctrl+wheel zoom, Shift+wheel or arrows pan, 0 view, Ctrl+Q quit",
        kPanelX, 204, 22, 780, 4);
    statusLabel_ = addLabel("", kPanelX, 92, 26, 780, 3);
    cellLabel_ = addLabel("", kPanelX, 240, 24, 780);
}

// Built once and kept hidden; ask() sets the text and the panel's height and adds the answers'
// buttons. Its order of 20 lies above the board at 0 and the panel's 1 to 3, so the dimming covers
// both.
void EditorScene::buildQuestion() {
    questionBox_ = engine::Widget::create();
    questionBox_->setAnchorPoint(Vec2(0, 0));
    questionBox_->setContentSize(engine::Size(kWidth, kHeight));
    questionBox_->setTouchEnabled(true);  // and it swallows what its answers do not take
    questionBox_->setVisible(false);
    addChild(questionBox_.get(), 20, std::string("question"));
    engine::Sprite* dim = plainBox(kWidth, kHeight, Color3B(0, 0, 0));
    dim->setAnchorPoint(Vec2(0, 0));
    dim->setOpacity(150);
    questionBox_->addChild(dim, 0);
    questionPanel_ = plainBox(1240, 640, Color3B(58, 64, 80));
    questionPanel_->setPosition(kWidth / 2, kHeight / 2);
    questionBox_->addChild(questionPanel_.get(), 1);
    questionLabel_ = engine::Label::createWithSystemFont("", kFont, 36, engine::Size(1160, 460),
                                                         engine::TextHAlignment::LEFT,
                                                         engine::TextVAlignment::TOP);
    questionLabel_->setAnchorPoint(Vec2(0, 1));
    questionLabel_->setPosition(kWidth / 2 - 580, kHeight / 2 + 280);
    questionLabel_->setTextColor(kText);
    questionBox_->addChild(questionLabel_.get(), 2);
}

// Shows a question and returns at once; the chosen action runs later from answer(). A stroke, a
// drag and a field being typed are finished first, since keys and the other mouse buttons no
// longer reach the editor while the question is up. Enter gives the first answer when typing and
// Esc gives the last, so the order of answers has a meaning.
void EditorScene::ask(const std::string& text, std::vector<Answer> answers, bool typing) {
    if (painting_) onTouchEnded();
    endDrag();
    if (editing_ >= 0) commitEditing();
    // answer() only hides the box, so the buttons of the question before are taken off here.
    for (auto& button : answerButtons_) button->removeFromParent();
    answerButtons_.clear();
    question_ = text;
    questionTyping_ = typing;
    questionInput_.clear();
    answers_ = std::move(answers);
    // The panel as tall as the text (its lines, each about 60 characters) and the answers.
    size_t lines = typing ? 3 : 1, run = 0;
    for (char c : text) {
        if (c == '\n' || ++run > 60) ++lines, run = 0;
    }
    const float textHeight = std::min(460.f, 48.f * static_cast<float>(lines));
    const float height = 60 + textHeight + 40 + 90 + 50;
    const float top = kHeight / 2 + height / 2;
    questionPanel_->setContentSize(engine::Size(1240, height));
    questionLabel_->setPosition(kWidth / 2 - 580, top - 50);
    // Three answers take 3 x 360 + 2 x 30 = 1140, which fits the panel's 1240; a fourth would not.
    const float width = 360.f, gap = 30.f;
    const float total = answers_.size() * width + (answers_.size() - 1) * gap;
    float x = kWidth / 2 - total / 2;
    for (size_t i = 0; i < answers_.size(); ++i) {
        // y is the middle of a button 90 high, so 50 + 45 above the panel's lower edge leaves 50
        // free under it.
        engine::Button* button = makeButton(x, top - height + 50 + 45, width, 90, answers_[i].title,
                                            [this, i] { answer(i); });
        questionBox_->addChild(button, 3);
        answerButtons_.push_back(button);
        x += width + gap;
    }
    questionLabel_->setString(typing ? text + "\n\n> |" : text);
    questionBox_->setVisible(true);
    // SDL sends typed characters as text events only while text input is on; answer() turns it off
    // again.
    if (typing) SDL_StartTextInput();
    engine::log("kolbaro --editor: asks: %s", text.c_str());
}

// Ends the question with the answer at index, for a click as for a key; an index past the end
// leaves the question open. questionInput_ is not cleared here, because the action of
// askForLevel() still reads it.
void EditorScene::answer(size_t index) {
    if (index >= answers_.size()) return;
    // The answer may ask again: the question is put away before it acts.
    const std::function<void()> act = answers_[index].act;
    engine::log("kolbaro --editor: answered %s", answers_[index].title.c_str());
    if (questionTyping_) SDL_StopTextInput();
    question_.clear();
    answers_.clear();
    questionBox_->setVisible(false);
    if (act) act();
    refreshPanel();
}

bool EditorScene::onQuestionKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if (questionTyping_) {
        if (code == SDLK_BACKSPACE) {
            dropBack(questionInput_, (key.keysym.mod & KMOD_CTRL) != 0);
            questionLabel_->setString(question_ + "\n\n> " + questionInput_ + "|");
            return true;
        }
        if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
            // Enter gives the first answer, so a question with typing puts the one that reads
            // questionInput_ there.
            answer(0);
            return true;
        }
    }
    if (code == SDLK_ESCAPE) {
        // The last answer is taken whatever key it names, so Esc works in questions that do not
        // list it.
        answer(answers_.size() - 1);
        return true;
    }
    // While typing, a character is text: its key picks an answer only with Ctrl.
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // SDL's codes for printable keys are their ASCII values, so 32 to 126 are characters. In
    // askForLevel() a plain N is therefore left to the text, while Ctrl+N picks the new level.
    const bool character = code >= SDLK_SPACE && code < 127;
    for (size_t i = 0; i < answers_.size(); ++i)
        if (answers_[i].key == code && (!questionTyping_ || !character || ctrl)) {
            answer(i);
            return true;
        }
    return true;  // no other key reaches the editor meanwhile
}

// Runs then at once when nothing is unsaved, else after Save or Discard; Cancel drops it. The
// typed field is committed and the stroke ended first, so that their changes count when unsaved()
// is asked. then may run long after this returns and must not hold references to the caller's
// locals.
void EditorScene::leave(const std::string& what, std::function<void()> then) {
    if (editing_ >= 0) commitEditing();
    if (painting_) onTouchEnded();
    if (!unsaved()) {
        then();
        return;
    }
    const std::string level = std::to_string(editor_.document().levelId);
    ask("Level " + level + " has unsaved changes. Save them before " + what + "?",
        {{"Save (S)", SDLK_s,
          [this, then] {
              if (save()) then();  // a refused save says why and stays
          }},
         {"Discard (D)", SDLK_d,
          [this, then] {
              // The copy holds the very work being discarded. Left in place, it would be offered
              // again the next time the level is opened.
              recovery_->remove();
              recoveryChanged();
              then();
          }},
         {"Cancel (Esc)", SDLK_ESCAPE, [] {}}});
}

void EditorScene::switchToLevel(int level) {
    // A level that cannot be opened is said before anything of this one is saved or dropped.
    std::string why;
    if (level > 0 && setup_.prepareLevel && !setup_.prepareLevel(level, &why)) {
        setStatus("cannot open level " + std::to_string(level) + ": " + why);
        return;
    }
    // Read only to see that the file is there. openLevel() reads it again, since the answer to
    // leave()'s question may come much later.
    if (level > 0 && !editor::LevelFiles::readFile(files_->levelPath(level))) {
        setStatus("there is no level " + std::to_string(level) + " in " + setup_.root +
                  "; Ctrl+N starts a new level");
        return;
    }
    const std::string what =
        level > 0 ? "opening level " + std::to_string(level) : "starting a new level";
    // openLevel() sets the status itself when it succeeds, so only a failure is said here.
    leave(what, [this, level] {
        std::string message;
        if (!openLevel(level, &message)) setStatus(message);
    });
}

void EditorScene::askForLevel() {
    ask("Open which level? Type its number and press Enter.",
        {{"Open (Enter)", SDLK_RETURN,
          [this] {
              long level = 0;
              char* end = nullptr;
              const std::string typed = questionInput_;
              level = typed.empty() ? 0 : strtol(typed.c_str(), &end, 10);
              // Empty text is tested first, as end is still null then. *end is not 0 when
              // something follows the digits, so "12a" is refused, and the range refuses "0" and
              // "10000".
              if (typed.empty() || *end != 0 || level < 1 || level > 9999) {
                  setStatus("no level \"" + typed + "\": a level number is 1 to 9999");
                  return;
              }
              switchToLevel(static_cast<int>(level));
          }},
         {"New level (Ctrl+N)", SDLK_n, [this] { switchToLevel(0); }},
         {"Cancel (Esc)", SDLK_ESCAPE, [] {}}},
        true);
}

// Only the label gets the text with breaks in its long words; status_ and the log keep it as it
// was given.
void EditorScene::setStatus(const std::string& text) {
    status_ = text;
    if (statusLabel_) statusLabel_->setString(breakLongWords(text, 48));
    engine::log("kolbaro --editor: %s", text.c_str());
}

// A frame's work, in an order that counts: a new revision is drawn and marks the copy and the
// estimate as due, then the copy is written if no stroke is going, then the estimate is started or
// read. A stroke may pass through many revisions, but its copy is written once, after it ends.
void EditorScene::update(float dt) {
    clock_ += dt;
    if (editor_.revision() != shownRevision_) {
        refresh();
        changedAt_ = clock_;
        estimatePending_ = true;
        recoveryPending_ = true;
    }
    if (recoveryPending_ && !editor_.inStroke()) {
        // Cleared whether or not the write succeeds, so a folder that cannot be written is tried
        // again after the next change and not in every frame.
        recoveryPending_ = false;
        // Changed back to what is saved (undone, say): no copy is needed any more.
        if (unsaved()) {
            keepRecoveryCopy();
        } else if (recovery_->exists()) {
            recovery_->remove();
            recoveryChanged();
        }
    }
    runEstimate();
    refreshEstimate();
}

void EditorScene::makeEstimate() {
    if (setup_.estimate) {
        estimate_ = setup_.estimate(setup_.seeds);
    } else if (!setup_.sim.empty()) {
        // Half the hardware threads, so 8 give 4 jobs. hardware_concurrency() may return 0 when
        // the number is not known, and the max keeps one job even then.
        const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
        estimate_ = std::make_unique<editor::ProcessEstimate>(setup_.sim, setup_.seeds, jobs);
    }
}

// Starts an estimate once the level has been left alone for kEstimateDelay and reads the one that
// is going. Each change moves changedAt_, so after changes at 1.0 and 1.3 seconds the start comes
// at 1.8 and not at 1.5.
void EditorScene::runEstimate() {
    if (!estimate_) return;
    if (estimatePending_ && !estimate_->paused() && !editor_.inStroke() &&
        clock_ - changedAt_ >= kEstimateDelay) {
        estimatePending_ = false;
        estimateRevision_ = editor_.revision();
        if (!estimate_->start(editor_.document())) setStatus(estimate_->error());
    }
    // done() is read on both sides of the poll, so the panel is refreshed only in the frame the
    // figures arrive. refreshPanel() needs them for the problem it draws from the expert's wins.
    const bool wasDone = estimate_->done();
    estimate_->poll();
    if (estimate_->done() && !wasDone) refreshPanel();
}

void EditorScene::forgetEstimate() {
    if (estimate_) estimate_->forget();
    estimateRevision_ = UINT64_MAX;
}

// A start that falls due during the pause is not lost: runEstimate() tests paused() and leaves
// estimatePending_ set until the estimate is resumed.
void EditorScene::pauseEstimate() {
    if (estimate_) estimate_->pause();
}

void EditorScene::resumeEstimate() {
    if (estimate_) estimate_->resume();
}

// The check comes before the drawing, as refreshBoard() marks the places of problems_ and
// refreshPanel() lists their texts. others_ is not read again here; it is as old as the last save
// or the start.
void EditorScene::refresh() {
    shownRevision_ = editor_.revision();
    problems_ = editor::checkLevel(editor_.document(), &others_);
    refreshBoard();
    refreshPanel();
}

// Builds the board anew from the document, keeping nothing from the last time. The orders stack
// the layers: dots of empty cells at 0, pieces at 1, anchor badges at 2, red marks at 3 and the
// cell under the pointer at 4.
void EditorScene::refreshBoard() {
    // This takes hover_ out as well. The member keeps it alive until it is added again at the end.
    content_->removeAllChildren();
    const editor::LevelDocument& doc = editor_.document();
    std::vector<BoardPoint> marked;
    for (const editor::Problem& p : problems_)
        marked.insert(marked.end(), p.places.begin(), p.places.end());
    int lowest = 0;
    for (const BoardPoint& p : doc.placeholders())
        lowest = std::max(lowest, grid::nearestCell(p.x, p.y).row);
    // The rows run on past the lowest piece to leave room for more. With that piece in row 30,
    // rows 0 to 34 are drawn if kMaxRows allows; with it in row 10, the 22 rows of kMinRowsShown
    // are.
    const int rows = std::min(grid::kMaxRows, std::max(kMinRowsShown, lowest + 5));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < grid::columnsIn(row); ++column) {
            const BoardPoint at = grid::positionOf({row, column});
            if (doc.pieceAt(at) != Piece::Empty) continue;
            if (auto* dot = engine::Sprite::create("ui/aim_dot.png")) {
                dot->setPosition(at.x, at.y);
                dot->setScale(1.3f);
                dot->setColor(Color3B(120, 90, 60));
                dot->setOpacity(150);
                content_->addChild(dot, 0);
            }
        }
    auto show = [&](const BoardPoint& at, const std::string& picture, const Color3B& tint) {
        engine::Sprite* s = engine::Sprite::create(picture);
        if (!s) return;
        s->setPosition(at.x, at.y);
        s->setColor(tint);
        content_->addChild(s, 1);
    };
    for (const BoardPoint& at : doc.bubbles) {
        if (doc.isElectric(at))
            show(at, "13.png", Color3B(255, 255, 255));
        else  // an ordinary placeholder: a colour is drawn for it in play
            show(at, "1.png", Color3B(200, 200, 215));
    }
    for (const editor::Fruit& f : doc.fruits) {
        // A code outside the known range is drawn as picture 21 in red, so that the piece is still
        // seen on the board.
        const bool known = f.code >= editor::LevelDocument::kFirstFruit &&
                           f.code <= editor::LevelDocument::kLastFruit;
        show(f.at, std::to_string(known ? f.code : 21) + ".png",
             known ? Color3B(255, 255, 255) : Color3B(255, 90, 90));
    }
    auto anchorMark = [&](const BoardPoint& at) {
        if (auto* badge = engine::Sprite::create("ui/badge.png")) {
            badge->setPosition(at.x + 28, at.y + 28);
            badge->setScale(0.5f);
            badge->setColor(Color3B(255, 205, 60));
            content_->addChild(badge, 2);
        }
    };
    // In a fruit level the badge goes on the first fruit, and doc.anchors is not drawn. front()
    // relies on isFruitLevel() being false when there are no fruits.
    if (doc.isFruitLevel())
        anchorMark(doc.fruits.front().at);
    else
        for (const BoardPoint& at : doc.anchors) anchorMark(at);
    for (const BoardPoint& at : marked) {
        if (auto* ring = engine::Sprite::create("ui/aim_dot.png")) {
            ring->setPosition(at.x, at.y);
            ring->setScale(4.2f);
            ring->setColor(Color3B(255, 40, 40));
            ring->setOpacity(170);
            content_->addChild(ring, 3);
        }
    }
    content_->addChild(hover_.get(), 4);
    mirrorLine_->setVisible(editor_.mirror());
}

void EditorScene::refreshPanel() {
    const editor::LevelDocument& doc = editor_.document();
    const bool modified = unsaved();
    titleLabel_->setString("Level " + std::to_string(doc.levelId) + (modified ? " *" : "") + "   " +
                           std::to_string(doc.bubbles.size()) + " bubbles, " +
                           std::to_string(doc.fruits.size()) + " fruits, " +
                           std::to_string(doc.rows()) + " rows");
    for (ToolButton& t : tools_) {
        const bool chosen = t.tool == editor_.tool();
        t.button->loadTextures(
            chosen ? "ui/button_green.png" : "ui/button_blue.png",
            chosen ? "ui/button_green_pressed.png" : "ui/button_blue_pressed.png", "");
        // The size is set after every change of textures here and below, so that the button keeps
        // its place in the row whatever the picture measures.
        t.button->setContentSize(engine::Size(148, 72));
    }
    mirrorButton_->loadTextures(editor_.mirror() ? "ui/button_green.png" : "ui/button_blue.png",
                                "ui/button_blue_pressed.png", "");
    mirrorButton_->setContentSize(engine::Size(200, 72));
    fruitLabel_->setString("Fruit " + std::to_string(editor_.fruitCode()));
    fruitPicture_->setTexture(std::to_string(editor_.fruitCode()) + ".png");
    for (size_t i = 0; i < fields_.size(); ++i) {
        const bool typing = static_cast<int>(i) == editing_;
        // The row being typed shows typed_ with a bar for the cursor and is cut at its front, so
        // the end stays in view. The other rows show the document's value, cut at its end. The bar
        // counts as one of the 14 or 28 characters.
        const std::string text = typing ? typed_ + "|" : editor_.field(fields_[i].name);
        const size_t most = kFields[i].number ? 14 : 28;
        fields_[i].value->setTitleText(typing ? lastPart(text, most) : shortened(text, most));
        fields_[i].value->loadTextures(typing ? "ui/button_orange.png" : "ui/button_blue.png",
                                       "ui/button_blue_pressed.png", "");
        fields_[i].value->setContentSize(engine::Size(kFields[i].number ? 300.f : 470.f, 60.f));
    }
    // A copy, as the expert's finding is added for this list only and problems_ stays what
    // checkLevel() found. Games above 0 are asked for, since no wins out of no games says nothing.
    std::vector<editor::Problem> problems = problems_;
    // What only playing shows: the player model never clears the board.
    if (estimate_ && estimate_->done() && estimate_->expert().games > 0 &&
        estimate_->expert().wins == 0)
        problems.push_back({"the expert bot cleared the board in none of " +
                                std::to_string(estimate_->expert().games) + " games with " +
                                std::to_string(doc.shots) + " shots: it may not be clearable",
                            {}});
    std::string text;
    if (problems.empty()) {
        text = "No problems: the linter's rules all hold.";
        problemsLabel_->setTextColor(Color3B(140, 230, 150));
    } else {
        text = std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
               " (marked in red on the board):";
        // The list stops after 14 entries, while the heading above still counts them all.
        for (size_t i = 0; i < problems.size() && i < 14; ++i) text += "\n- " + problems[i].text;
        if (problems.size() > 14) text += "\n...";
        problemsLabel_->setTextColor(kProblemColor);
    }
    problemsLabel_->setString(text);
}

void EditorScene::refreshEstimate() {
    if (!estimate_) {
        estimateLabel_->setString("Difficulty: " + setup_.noEstimate);
        progressFill_->setVisible(false);
        return;
    }
    progressFill_->setVisible(true);
    const editor::DifficultyEstimate& e = *estimate_;
    // A finished estimate fills the bar whatever progress() says. A share of 0.25 gives 195 of the
    // bar's 780.
    const double shown = e.done() ? 1.0 : e.progress();
    progressFill_->setContentSize(engine::Size(static_cast<float>(780 * shown), 22));
    std::string text = "Difficulty over " + std::to_string(e.seeds()) + " seeds";
    // Figures come first, so a finished estimate is shown even while it is paused. A start that is
    // due counts as playing, so the error of an earlier run is not shown while the next one waits.
    if (e.done()) {
        char figures[200];
        // The strings that percent() returns live until the end of the whole statement, so their
        // c_str() holds throughout the call. snprintf cuts the line at the buffer's size.
        snprintf(figures, sizeof figures,
                 ":\nexpert wins %s in %.1f shots, casual wins %s in %.1f shots (of %d)",
                 percent(e.expert().winRate).c_str(), e.expert().shotsUsed,
                 percent(e.casual().winRate).c_str(), e.casual().shotsUsed,
                 editor_.document().shots);
        text += figures;
    } else if (e.paused() && (e.running() || estimatePending_)) {
        text += ": paused while the level is played";
    } else if (e.running() || estimatePending_) {
        text += ": playing...";
    } else if (!e.error().empty()) {
        text += ": " + e.error();
    }
    estimateLabel_->setString(text);
}

// A failed write is logged and the editing goes on. The host is told in either case, since a write
// that fails midway may still have changed files.
void EditorScene::keepRecoveryCopy() {
    std::string error;
    if (!recovery_->write(editor_.document(), &error))
        engine::log("kolbaro --editor: no recovery copy: %s", error.c_str());
    recoveryChanged();
}

// Called after the copy's files were written, moved or removed, so that a host can follow up on
// it; the hook may be left out.
void EditorScene::recoveryChanged() {
    if (setup_.recoveryChanged) setup_.recoveryChanged();
}

// Takes window coordinates, turns them into the scene's and then through content_ into the
// board's, so the cell found is right at any zoom, scroll or pan. Over the panel the mark is
// hidden and the label keeps its last text.
void EditorScene::showCellUnder(int windowX, int windowY) {
    const Vec2 world = engine::Director::getInstance()->getRenderView()->frameToDesign(
        Vec2(static_cast<float>(windowX), static_cast<float>(windowY)));
    if (world.x < 0 || world.x >= kBoardWidth) {
        hover_->setVisible(false);
        return;
    }
    const Vec2 p = boardPointAt(world);
    const editor::GridCell cell = grid::nearestCell(p.x, p.y);
    const BoardPoint at = grid::positionOf(cell);
    hover_->setVisible(true);
    hover_->setPosition(at.x, at.y);
    std::string text = "row " + std::to_string(cell.row) + ", column " +
                       std::to_string(cell.column) + " at (" + std::to_string(at.x) + ", " +
                       std::to_string(at.y) + ")";
    for (const editor::Problem& problem : problems_)
        for (const BoardPoint& place : problem.places)
            if (place == at) {
                text += ": " + problem.text;
                // Leaves this problem's places only, so a problem is named once and others of the
                // same cell can follow it.
                break;
            }
    cellLabel_->setString(text);
}

// Only one field is open at a time, so the one before is committed first. typed_ starts as the
// field's present value, which lets commitEditing() see whether anything was changed.
void EditorScene::beginEditing(size_t field) {
    if (editing_ >= 0) commitEditing();
    editing_ = static_cast<int>(field);
    typed_ = editor_.field(fields_[field].name);
    SDL_StartTextInput();
    refreshPanel();
}

// Closes the field and hands typed_ to setField(). A text it refuses is dropped with the reason as
// the status, and the row shows the document's value again.
void EditorScene::commitEditing() {
    if (editing_ < 0) return;
    const size_t editing = static_cast<size_t>(editing_);
    const std::string name = fields_[editing].name;
    // Cleared before refreshPanel() runs, which draws a row as being typed for as long as editing_
    // names it.
    editing_ = -1;
    SDL_StopTextInput();
    std::string error;
    if (typed_ != editor_.field(name)) {
        if (editor_.setField(name, typed_, &error))
            setStatus(std::string(kFields[editing].label) + " set to \"" + typed_ + "\"");
        else
            setStatus(error);
    }
    refreshPanel();
}

// atoi gives 0 for a text that is no number, so + then tries 1. The limits are left to setField(),
// whose refusal becomes the status.
void EditorScene::stepField(const std::string& name, int by) {
    const int now = std::atoi(editor_.field(name).c_str());
    std::string error;
    if (!editor_.setField(name, std::to_string(now + by), &error)) setStatus(error);
}

// Writes the level's files and makes the present document the saved one. On failure nothing of
// that state changes, the status has the reason, and leave() relies on the false to stay where it
// is.
bool EditorScene::save() {
    if (editing_ >= 0) commitEditing();
    std::string message;
    if (files_->save(editor_.document(), &message)) {
        savedDoc_ = editor_.document();
        reopenLevel_ = savedDoc_.levelId;
        // The files hold the work from here on, so a copy still due is called off and the one on
        // disk goes.
        recoveryPending_ = false;
        recovery_->remove();
        // The catalogue may be the very folder just written to, so it is read again before
        // refresh() checks the level against it.
        others_ = editor::LayoutCatalogue::read(catalogueRoot());
        refresh();
        setStatus(message);
        if (setup_.saved) {
            const editor::LevelDocument& doc = editor_.document();
            setup_.saved({files_->levelPath(doc.levelId), files_->scenePath(doc.fileName)});
        }
        return true;
    }
    setStatus(message);
    return false;
}

// Places content_ by zoom_, scrollRows_ and panX_, after holding the last two within their ranges;
// zoomBy() holds zoom_ itself. The methods that change one of the three end with this call.
void EditorScene::placeView() {
    const float z = zoom_;
    const float top = kHeight - kBoardOffsetY;  // the board height at the top of the window
    scrollRows_ = std::max(0.f, std::min(static_cast<float>(grid::kMaxRows), scrollRows_));
    // A board wider than the view pans as far as its sides, and no further.
    const float most = std::max(0.f, (z - 1) * kBoardWidth / 2);
    // At zoom 1.5 most is a quarter of kBoardWidth to either side. At zoom 1 or below it is 0, and
    // the board stays in the middle.
    panX_ = std::max(-most, std::min(most, panX_));
    content_->setScale(z);
    // At zoom 1 without scroll or pan this gives x 0 and y kHeight - (kHeight + 94) = -94, the
    // offset of kBoardOffsetY. More scroll raises the content and so shows lower rows.
    content_->setPosition(kBoardWidth / 2 - z * kBoardWidth / 2 + panX_,
                          kHeight - z * top + scrollRows_ * grid::kRowHeight * z);
    // The board has moved under a pointer that did not, so the cell under it is looked up again.
    if (pointerX_ >= 0 && hover_) showCellUnder(pointerX_, pointerY_);
}

void EditorScene::scrollBy(float rows) {
    scrollRows_ += rows;
    placeView();
}

// A positive count moves the content left and so shows more of the right side. A cell is counted
// as wide as the zoom draws it.
void EditorScene::panBy(float cells) {
    panX_ -= cells * grid::kCellWidth * zoom_;
    placeView();
}

// The right button erases in a stroke of its own and the middle one moves the board; others are
// not taken here. A press outside the board, or while a drag or a painted stroke is going, is used
// up without effect.
bool EditorScene::onOtherButton(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_RIGHT && button.button != SDL_BUTTON_MIDDLE) return false;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (!down) {
        // Only the button that began the drag ends it; the release of the other one is used up.
        if (button.button == dragButton_) endDrag();
        return true;
    }
    const Vec2 world = engine::Director::getInstance()->getRenderView()->frameToDesign(
        Vec2(static_cast<float>(button.x), static_cast<float>(button.y)));
    if (dragButton_ != 0 || painting_ || world.x < 0 || world.x >= kBoardWidth) return true;
    if (editing_ >= 0) commitEditing();
    dragButton_ = button.button;
    dragX_ = button.x;
    dragY_ = button.y;
    if (dragButton_ == SDL_BUTTON_RIGHT) {
        // The erase tool is borrowed for this stroke. endDrag() closes the stroke and gives the
        // old tool back, so a drag has to end through it.
        toolBeforeDrag_ = editor_.tool();
        editor_.setTool(Tool::Erase);
        editor_.beginStroke();
        dragTo(button.x, button.y);
    }
    return true;
}

// Also called from ask() when no drag may be going; dragButton_ is 0 then, and no stroke is ended.
void EditorScene::endDrag() {
    if (dragButton_ == SDL_BUTTON_RIGHT) {
        editor_.endStroke();
        editor_.setTool(toolBeforeDrag_);
    }
    dragButton_ = 0;
}

void EditorScene::dragTo(int windowX, int windowY) {
    auto* view = engine::Director::getInstance()->getRenderView();
    const Vec2 to =
        view->frameToDesign(Vec2(static_cast<float>(windowX), static_cast<float>(windowY)));
    if (dragButton_ == SDL_BUTTON_RIGHT) {
        const Vec2 p = boardPointAt(to);
        // Outside the board the stroke stays open but paints nothing, so coming back carries it on
        // as one stroke.
        if (to.x >= 0 && to.x < kBoardWidth) editor_.paint(grid::nearestCell(p.x, p.y));
        return;
    }
    // The middle button holds the board under the pointer while it moves.
    const Vec2 from =
        view->frameToDesign(Vec2(static_cast<float>(dragX_), static_cast<float>(dragY_)));
    dragX_ = windowX;
    dragY_ = windowY;
    panX_ += to.x - from.x;
    // The movement is divided by the height at which a row is drawn: at zoom 2, a drag over two
    // unzoomed row heights is one drawn row and scrolls by 1.
    scrollRows_ += (to.y - from.y) / (grid::kRowHeight * zoom_);
    placeView();
}

void EditorScene::zoomBy(float factor) {
    // Around the board point under the pointer when it is over the board, else the top middle.
    Vec2 fixed(kBoardWidth / 2, kHeight);
    if (pointerX_ >= 0) {
        const Vec2 pointer = engine::Director::getInstance()->getRenderView()->frameToDesign(
            Vec2(static_cast<float>(pointerX_), static_cast<float>(pointerY_)));
        if (pointer.x >= 0 && pointer.x < kBoardWidth && pointer.y >= 0 && pointer.y < kHeight)
            fixed = pointer;
    }
    // Taken before zoom_ changes, as the conversion goes through the node's present place and
    // scale.
    const Vec2 board = boardPointAt(fixed);
    // Near a limit the step is cut short: 2.4 x 1.15 would be 2.76 and is held at 2.5.
    zoom_ = std::max(0.4f, std::min(2.5f, zoom_ * factor));
    const float z = zoom_;
    const float top = kHeight - kBoardOffsetY;
    // These are the two position formulas of placeView() solved for panX_ and scrollRows_, so that
    // the board point lands on fixed again. They have to change together with it. placeView() may
    // still shift the board when the result is out of range, and the point then moves.
    panX_ = fixed.x - z * board.x - (kBoardWidth / 2 - z * kBoardWidth / 2);
    scrollRows_ = (fixed.y - z * board.y - kHeight + z * top) / (grid::kRowHeight * z);
    placeView();
}

// The level folder itself serves as the catalogue when the host names none.
std::string EditorScene::catalogueRoot() const {
    return setup_.catalogueRoot.empty() ? setup_.root : setup_.catalogueRoot;
}

// Goes the opposite way to boardPointAt(), from a cell to the scene. The result holds only until
// the board is next scrolled, panned or zoomed.
Vec2 EditorScene::cellPoint(const editor::GridCell& cell) const {
    const BoardPoint p = grid::positionOf(cell);
    return content_->convertToWorldSpace(Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
}

Vec2 EditorScene::boardPointAt(const Vec2& world) const {
    return content_->convertToNodeSpace(world);
}

// Takes touches on the board, and none while a question is up; false leaves the touch to others.
// Returning true claims it, so that its moves and its end arrive here and onTouchEnded() closes
// the stroke begun below.
bool EditorScene::onTouchBegan(engine::Touch* touch) {
    if (touch->getLocation().x >= kBoardWidth || !question_.empty()) return false;
    if (editing_ >= 0) commitEditing();
    const Vec2 p = boardPointAt(touch->getLocation());
    editor_.beginStroke();
    editor_.paint(grid::nearestCell(p.x, p.y));
    painting_ = true;
    return true;
}

void EditorScene::onTouchMoved(engine::Touch* touch) {
    if (!painting_ || touch->getLocation().x >= kBoardWidth) return;
    const Vec2 p = boardPointAt(touch->getLocation());
    editor_.paint(grid::nearestCell(p.x, p.y));
}

// Does nothing without an open stroke, so ask() and leave() can end one early and the touch's own
// end then changes nothing.
void EditorScene::onTouchEnded() {
    if (!painting_) return;
    painting_ = false;
    editor_.endStroke();
}

bool EditorScene::onText(const std::string& text) {
    if (editing_ < 0) return false;
    typed_ += text;
    refreshPanel();
    return true;
}

// A field being typed takes every key, then come the Ctrl combinations, then the single keys. The
// cases of the switch that break changed a tool, the mirror, the fruit or the pieces and share the
// redraw at the end; those that return true moved the view or called the host. False means that
// the key has no use here.
bool EditorScene::onKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    if (editing_ >= 0) {
        if (code == SDLK_RETURN || code == SDLK_KP_ENTER || code == SDLK_TAB) {
            // Read before commitEditing(), which sets editing_ to -1. Tab in the last field
            // commits it and opens no other.
            const int next = editing_ + 1;
            commitEditing();
            if (code == SDLK_TAB && next < static_cast<int>(fields_.size()))
                beginEditing(static_cast<size_t>(next));
        } else if (code == SDLK_ESCAPE) {
            // Esc closes the field without setField(), so typed_ is dropped and the document keeps
            // its value.
            editing_ = -1;
            SDL_StopTextInput();
            refreshPanel();
        } else if (code == SDLK_BACKSPACE) {
            dropBack(typed_, ctrl);
            refreshPanel();
        }
        return true;  // every other key types
    }
    if (ctrl) {
        // Shift is tested first, or Ctrl+Shift+Z would fall to the next branch and undo.
        if (code == SDLK_z && shift)
            editor_.redo();
        else if (code == SDLK_z || code == SDLK_u)
            editor_.undo();
        else if (code == SDLK_y)
            editor_.redo();
        else if (code == SDLK_s)
            save();
        else if (code == SDLK_q)
            leave("quitting", [this] {
                if (setup_.quit)
                    setup_.quit();
                else
                    engine::Director::getInstance()->end();
            });
        else if (code == SDLK_o)
            askForLevel();
        else if (code == SDLK_n)
            switchToLevel(0);
        else if (code == SDLK_r && setup_.saveReplay)
            setup_.saveReplay();
        else if (code == SDLK_EQUALS || code == SDLK_PLUS)
            zoomBy(1.15f);
        else if (code == SDLK_MINUS)
            zoomBy(1 / 1.15f);
        else
            return false;
        return true;
    }
    switch (code) {
        case SDLK_b:
            editor_.setTool(Tool::Bubble);
            break;
        case SDLK_f:
            editor_.setTool(Tool::Fruit);
            break;
        case SDLK_e:
            editor_.setTool(Tool::Electric);
            break;
        case SDLK_a:
            editor_.setTool(Tool::Anchor);
            break;
        case SDLK_x:
            editor_.setTool(Tool::Erase);
            break;
        case SDLK_m:
            if (shift)
                editor_.mirrorLeftOntoRight();
            else
                editor_.setMirror(!editor_.mirror());
            break;
        case SDLK_LEFTBRACKET:
            editor_.setFruitCode(
                std::max(editor::LevelDocument::kFirstFruit, editor_.fruitCode() - 1));
            break;
        case SDLK_RIGHTBRACKET:
            editor_.setFruitCode(
                std::min(editor::LevelDocument::kLastFruit, editor_.fruitCode() + 1));
            break;
        case SDLK_p:
        case SDLK_F5:
            if (setup_.play) setup_.play();
            return true;
        case SDLK_DOWN:
            scrollBy(1);
            return true;
        case SDLK_UP:
            scrollBy(-1);
            return true;
        case SDLK_PAGEDOWN:
            scrollBy(10);
            return true;
        case SDLK_PAGEUP:
            scrollBy(-10);
            return true;
        case SDLK_LEFT:
            panBy(-1);
            return true;
        case SDLK_RIGHT:
            panBy(1);
            return true;
        case SDLK_EQUALS:
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            zoomBy(1.15f);
            return true;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            zoomBy(1 / 1.15f);
            return true;
        case SDLK_0:
            zoom_ = 1.f;
            scrollRows_ = 0.f;
            panX_ = 0.f;
            placeView();
            return true;
        default:
            return false;
    }
    refreshBoard();
    refreshPanel();
    return true;
}

// Returns true when the event is used up and false when it may go on to others. Mouse presses and
// motion have to go on even when they were looked at here, since the left button works through the
// touches.
bool EditorScene::handleEvent(const SDL_Event& event) {
    if (!question_.empty()) {
        switch (event.type) {
            case SDL_KEYDOWN:
                return onQuestionKey(event.key);
            case SDL_TEXTINPUT:
                if (questionTyping_) {
                    questionInput_ += event.text.text;
                    questionLabel_->setString(question_ + "\n\n> " + questionInput_ + "|");
                }
                return true;
            case SDL_KEYUP:
            case SDL_MOUSEWHEEL:
                return true;
            // Clicks pass on, as the answers' buttons are pressed through the touches;
            // questionBox_ keeps them from what lies below.
            default:
                return false;
        }
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            return onKey(event.key);
        case SDL_KEYUP:
            return true;  // the game's back key is not the editor's
        case SDL_TEXTINPUT:
            return onText(event.text.text);
        case SDL_MOUSEMOTION:
            if (dragButton_ != 0) dragTo(event.motion.x, event.motion.y);
            // Remembered for placeView() and zoomBy(), which get no pointer position of their own.
            pointerX_ = event.motion.x;
            pointerY_ = event.motion.y;
            showCellUnder(pointerX_, pointerY_);
            return false;  // a drag paints through the touches as well
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return onOtherButton(event.button);
        case SDL_MOUSEWHEEL: {
            // A wheel event does not carry the modifier keys, so they are asked of SDL. Turning
            // the wheel up gives a positive y, while scrollBy() counts downwards, hence the minus
            // sign below.
            const SDL_Keymod mods = SDL_GetModState();
            if (mods & KMOD_CTRL)
                zoomBy(event.wheel.y > 0 ? 1.15f : 1 / 1.15f);
            else if (mods & KMOD_SHIFT)
                panBy(static_cast<float>(-event.wheel.y));
            else
                scrollBy(static_cast<float>(-event.wheel.y));
            if (event.wheel.x != 0) panBy(static_cast<float>(event.wheel.x));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace editview
