/*
 * Runs the level editor inside the page. WebEditor::start() makes the single PageEditor, which
 * opens a level from the data folder and then turns the page's keys, text, wheel and pointer into
 * SDL events for the editor's layer. While a level is being played, that input is dropped, except
 * for the keys that leave the game or act as its back key. News goes the other way through signal_
 * (problems, level to reopen, aspect, downloads) and through status(), a JSON snapshot. The
 * methods that use the layer unchecked rely on open() having succeeded, which is why start()
 * discards a page whose open() failed.
 */
#include "hosts/web/WebEditor.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "hosts/desktop/ReplayShelf.h"
#include "hosts/editor/JsonText.h"
#include "hosts/editor/LevelFiles.h"
#include "hosts/editor/LevelGrid.h"
#include "hosts/editor/WorkerEstimate.h"
#include "hosts/editview/EditorPlay.h"
#include "hosts/web/StoreSync.h"
#include "hosts/web/WebView.h"

namespace web {
namespace {

// All three folders lie under /data, the folder that is written out to IndexedDB; files kept
// elsewhere would be gone after a reload.
constexpr const char* kLevelsRoot = "/data/levels";
constexpr const char* kRecoveryFolder = "/data/editor-recovery";
constexpr const char* kReplayFolder = "/data/editor-replays";
constexpr float kGameWidth = 1080.f, kGameHeight = 1920.f;

// Level N of the game's assets copied into the data folder, unless it is there already.
bool copyShippedLevel(int level, std::string* why) {
    editor::LevelFiles kept(kLevelsRoot);
    // An existing copy may hold the player's own edits, so it is never overwritten by the shipped
    // one.
    if (editor::LevelFiles::readFile(kept.levelPath(level))) return true;
    editor::LevelFiles shipped(KOLBARO_SOURCE_ASSETS);
    editor::LevelDocument doc;
    std::vector<std::string> notes;
    if (!shipped.open(level, &doc, &notes)) {
        *why = notes.empty() ? "no such level" : notes.front();
        return false;
    }
    // The scene goes first and the level file last, because the level file is what the check above
    // looks for: a copy that failed at the scene is tried again next time instead of passing for
    // complete.
    for (const std::string& path : {shipped.scenePath(doc.fileName), shipped.levelPath(level)}) {
        const std::optional<std::string> text = editor::LevelFiles::readFile(path);
        // Swaps the root and keeps the rest of the path, so a file at <assets>/a/b lands at
        // /data/levels/a/b.
        const std::string target =
            std::string(kLevelsRoot) + path.substr(std::strlen(KOLBARO_SOURCE_ASSETS));
        if (text && !editor::LevelFiles::writeWhole(target, *text, why)) return false;
    }
    return true;
}

class PageEditor : public WebEditor {
  public:
    // session_ is initialised after view_ and signal_, which its showSpace() callback uses; keep
    // the members declared in that order.
    PageEditor(WebView* view, Signal signal)
        : view_(view),
          signal_(std::move(signal)),
          session_({[this](bool game) { showSpace(game); },
                    [] { return desktop::ReplayShelf::files(); }, kReplayFolder}) {}

    bool open(int level, int seeds) {
        editview::EditorScene::Setup setup;
        setup.root = kLevelsRoot;
        setup.catalogueRoot = KOLBARO_SOURCE_ASSETS;
        setup.level = level;
        setup.estimate = estimateInWorker;
        setup.seeds = seeds;
        setup.recoveryFolder = kRecoveryFolder;
        // A new level takes a number free in both places, so that it hides no shipped level and
        // replaces no saved one: with 101 free among the assets and 104 in the data folder, it
        // becomes 104.
        if (level == 0)
            setup.newLevel = std::max(editor::LevelFiles(KOLBARO_SOURCE_ASSETS).nextFreeLevel(),
                                      editor::LevelFiles(kLevelsRoot).nextFreeLevel());
        setup.saved = [this](const std::vector<std::string>& paths) { saved(paths); };
        keepRecoveryInIndexedDb(setup);
        std::string why;
        // The session reads from the data folder only, so a shipped level has to be copied there
        // before session_.open().
        if (level > 0 && !copyShippedLevel(level, &why)) {
            engine::log("web editor: level %d cannot be opened: %s", level, why.c_str());
            return false;
        }
        shelf_ = std::make_unique<desktop::ReplayShelf>(-1);
        if (!session_.open(setup)) {
            engine::log("web editor: level %d cannot be opened", level);
            return false;
        }
        return true;
    }

    void beforeFrame() override {
        session_.beforeFrame();
        // Problems are signalled only when their text changes. toldProblems_ starts as "?", so a
        // level that opens without problems still gets its "no problems" on the first frame.
        const std::string found = problemsText();
        if (found != toldProblems_) {
            toldProblems_ = found;
            signal_("editor", found.empty() ? "no problems" : found);
        }
        tellLevelToReopen();
    }

    // The scene on the stage is the editor's when it is the layer's direct parent; without a layer
    // the answer is false.
    bool shows(engine::Scene* scene) const override {
        return session_.layer() && scene == session_.layer()->getParent();
    }

    void key(int sym, int mods, bool pressed) override {
        // In a game, Escape and F5 act on the press alone, while Backspace passes both press and
        // release on, so that the game sees a complete back key.
        if (session_.playing()) {
            if (pressed && (sym == SDLK_ESCAPE || sym == SDLK_F5))
                session_.backToEditor("back from the game");
            else if (sym == SDLK_BACKSPACE)
                view_->handleKey(engine::KeyCode::KEY_BACK, pressed);
            return;
        }
        SDL_Event event{};
        event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        // The page packs the modifiers into bits, 1 for shift and 2 for control; mods 3 gives
        // both. SDL's left-hand variants stand for either side.
        event.key.keysym.mod =
            static_cast<Uint16>(((mods & 1) ? KMOD_LSHIFT : 0) | ((mods & 2) ? KMOD_LCTRL : 0));
        session_.layer()->handleEvent(event);
    }

    void text(const std::string& typed) override {
        // SDL's text field has a fixed size and needs a closing zero. Text that would fill it is
        // dropped whole rather than cut, which could split a UTF-8 character; shorter text is
        // closed by the zeroed event.
        if (session_.playing() || typed.empty() || typed.size() >= sizeof(SDL_Event().text.text))
            return;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, typed.data(), typed.size());
        session_.layer()->handleEvent(event);
    }

    void wheel(int steps, int mods) override {
        if (session_.playing() || steps == 0) return;
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        // The view reads the control key as SDL keeps it, which the page's keys do not reach.
        const SDL_Keymod before = SDL_GetModState();
        SDL_SetModState(static_cast<SDL_Keymod>(((mods & 2) ? KMOD_LCTRL : KMOD_NONE) |
                                                ((mods & 1) ? KMOD_LSHIFT : KMOD_NONE)));
        session_.layer()->handleEvent(event);
        // The modifier state is global to SDL, so it is put back; otherwise a wheel turn with
        // control held would leave control down for whatever reads it next.
        SDL_SetModState(before);
    }

    void hover(int x, int y) override {
        if (session_.playing()) return;
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        session_.layer()->handleEvent(event);
    }

    void button(int which, bool pressed, int x, int y) override {
        // Button 1 is the middle one and 2 the right one, which is not SDL's numbering; any other
        // button is ignored here.
        if (session_.playing() || (which != 1 && which != 2)) return;
        SDL_Event event{};
        event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.type = event.type;
        event.button.button = which == 1 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_RIGHT;
        event.button.x = x;
        event.button.y = y;
        session_.layer()->handleEvent(event);
    }

    // The JSON is put together by hand, so free text must go through quoted(). A reader compares
    // "revision" with the estimate's "of": revision 8 beside of 7 means the estimate was played on
    // an earlier board.
    std::string status() const override {
        const editview::EditorScene* layer = session_.layer();
        const editor::LevelDocument& doc = layer->levelEditor().document();
        std::string text = "{\"level\":" + std::to_string(doc.levelId);
        text += std::string(",\"playing\":") + (session_.playing() ? "true" : "false");
        text += std::string(",\"unsaved\":") + (layer->unsaved() ? "true" : "false");
        text += ",\"bubbles\":" + std::to_string(doc.bubbles.size()) +
                ",\"fruits\":" + std::to_string(doc.fruits.size()) +
                ",\"anchors\":" + std::to_string(doc.anchors.size()) +
                ",\"electrics\":" + std::to_string(doc.electrics.size()) + ",\"problems\":[";
        bool first = true;
        for (const editor::Problem& problem : layer->problems()) {
            text += (first ? "" : ",") + editor::jsontext::quoted(problem.text, false);
            first = false;
        }
        text += "],\"revision\":" + std::to_string(layer->levelEditor().revision());
        text += ",\"estimate\":" + estimateStatus(*layer);
        text += ",\"status\":" + editor::jsontext::quoted(layer->status(), false);
        text += ",\"question\":" + editor::jsontext::quoted(layer->question(), false) + "}";
        return text;
    }

    // Gives the cell's place in frame coordinates. x and y are written only when the result is
    // true, so not during a game or for a cell off the grid.
    bool cellPoint(int row, int column, float* x, float* y) const override {
        const editor::GridCell cell{row, column};
        if (session_.playing() || !editor::grid::isCell(cell)) return false;
        const engine::Vec2 frame = view_->designToFrame(session_.layer()->cellPoint(cell));
        *x = frame.x;
        *y = frame.y;
        return true;
    }

  private:
    // The page's address follows the level opened or saved (?editor=N), so that a reload opens
    // it again rather than a new level.
    void tellLevelToReopen() {
        const int level = session_.layer()->reopenLevel();
        if (level == toldLevel_) return;
        // Levels of 0 or less are remembered too though not signalled, so going from 7 to 0 and
        // back to 7 signals 7 again.
        toldLevel_ = level;
        if (level > 0) signal_("editor-level", std::to_string(level));
    }

    // The recovery copy goes out to IndexedDB after each change, so a tab closed or reloaded
    // with unsaved work finds it again; a level opened later is copied in as the first one.
    static void keepRecoveryInIndexedDb(editview::EditorScene::Setup& setup) {
        setup.recoveryChanged = [] { StoreSync::persistSoon(); };
        setup.prepareLevel = [](int level, std::string* why) {
            return copyShippedLevel(level, why);
        };
    }

    static std::unique_ptr<editor::DifficultyEstimate> estimateInWorker(int seeds) {
        return std::make_unique<editor::WorkerEstimate>(seeds);
    }

    // The estimate as the page reads it: {state: none, waiting, playing, paused, done or
    // failed, progress 0 to 1, of: the revision its board is (see "revision"), seeds, expert
    // and casual {games, wins, winRate, shotsUsed}, error}.
    static std::string estimateStatus(const editview::EditorScene& layer) {
        const editor::DifficultyEstimate* e = layer.estimate();
        if (!e) return "{\"state\":\"none\"}";
        // The order decides: done wins over everything, paused counts only while running, and an
        // error shows as failed only once the estimate is neither done nor running.
        const char* state = e->done()                     ? "done"
                            : e->running() && e->paused() ? "paused"
                            : e->running()                ? "playing"
                            : !e->error().empty()         ? "failed"
                                                          : "waiting";
        auto skill = [](const editor::SkillEstimate& s) {
            // Room enough: the fixed text takes 42 characters, two ints at most 22 and two %.6g
            // numbers at most 26.
            char text[160];
            snprintf(text, sizeof text,
                     "{\"games\":%d,\"wins\":%d,\"winRate\":%.6g,\"shotsUsed\":%.6g}", s.games,
                     s.wins, s.winRate, s.shotsUsed);
            return std::string(text);
        };
        char progress[32];
        // A finished estimate reports 1.0000 whatever its own progress says.
        snprintf(progress, sizeof progress, "%.4f", e->done() ? 1.0 : e->progress());
        return std::string("{\"state\":\"") + state + "\",\"progress\":" + progress +
               ",\"of\":" + std::to_string(layer.estimateRevision()) +
               ",\"seeds\":" + std::to_string(e->seeds()) + ",\"expert\":" + skill(e->expert()) +
               ",\"casual\":" + skill(e->casual()) +
               ",\"error\":" + editor::jsontext::quoted(e->error(), false) + "}";
    }

    std::string problemsText() const {
        std::string text;
        for (const editor::Problem& problem : session_.layer()->problems())
            text += (text.empty() ? "" : "; ") + problem.text;
        return text;
    }

    void showSpace(bool game) {
        const float width = game ? kGameWidth : editview::EditorScene::kWidth;
        const float height = game ? kGameHeight : editview::EditorScene::kHeight;
        // EXACT_FIT stretches each axis on its own, so the page must give the canvas the same
        // shape or the picture is distorted; 0.5625 is 1080 / 1920.
        view_->setDesignResolutionSize(width, height, engine::ResolutionPolicy::EXACT_FIT);
        signal_("aspect", game ? "0.5625" : "1");
    }

    void saved(const std::vector<std::string>& paths) {
        // The write to IndexedDB comes before the downloads are signalled. Its result is not
        // needed here: the page is offered the files even when the write failed.
        StoreSync::persist();
        for (const std::string& path : paths) signal_("download", path);
    }

    // Not owned; the view must outlive this editor.
    WebView* view_;
    Signal signal_;
    std::unique_ptr<desktop::ReplayShelf> shelf_;
    editview::EditorPlay session_;
    std::string toldProblems_ = "?";
    int toldLevel_ = 0;
};

std::unique_ptr<PageEditor> page;

}  // namespace

bool WebEditor::start(AppDelegate& app, int level, int seeds, WebView* view, Signal signal) {
    app.applicationDidFinishLaunching();  // the game's services, for the games played
    page = std::make_unique<PageEditor>(view, std::move(signal));
    if (page->open(level, seeds)) return true;
    // Leaves active() returning null, so the host finds no half-opened editor.
    page.reset();
    return false;
}

WebEditor* WebEditor::active() {
    return page.get();
}

}  // namespace web
