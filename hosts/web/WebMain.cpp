// kolbaro.js: the game in a browser page. The page (page/kolbaro-page.js) mounts the data folder
// from IndexedDB, turns its address's query into the arguments read here, and calls the entry
// points below for pointer input, keys, the canvas size and the tab's visibility. The game's
// frames run from the browser's animation frames (emscripten_set_main_loop) in fixed steps of
// the director's interval, so a faster display does not speed the game up; the host tells the
// page what happened (first frame, each screen, a replay's verdict) through Module.kolbaroSignal.
// With --editor N the page runs the level editor (WebEditor) in place of the game.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "game/BubbleMain.h"
#include "hosts/desktop/ReplayRun.h"
#include "hosts/desktop/ReplayShelf.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/ScreenName.h"
#include "hosts/web/ReplayCheck.h"
#include "hosts/web/StoreSync.h"
#include "hosts/web/WebEditor.h"
#include "hosts/web/WebStart.h"
#include "hosts/web/WebView.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"

namespace web {

namespace {

constexpr const char* kDataFolder = "/data";
// The editor's games keep their progress here, in memory only: a level being drawn changes
// nothing of the player's saved game (the editor's own files are under kDataFolder).
constexpr const char* kEditorGameFolder = "/tmp/kolbaro-editor-game";
// Steps one animation frame may run at most: after a stall the game slows down rather than
// racing to catch up.
constexpr int kMostStepsPerFrame = 4;

EM_JS(void, signalPage, (const char* kind, const char* detail), {
    if (Module.kolbaroSignal) Module.kolbaroSignal(UTF8ToString(kind), UTF8ToString(detail));
});

EM_JS(void, openInPage, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener'); });

struct Options {
    long long level = 0;
    long long seed = -1;    // -1: from the clock
    int editor = -1;        // the level the editor opens (0: a new one); -1: the game
    int editorSeeds = 8;    // the editor's difficulty estimate: seeds per skill
    int stepsPerFrame = 0;  // 0: keep to the clock; N: N steps every frame (replays, benchmarks)
    std::string replay;
    std::string server;
    std::string language = "en";
    int width = 540, height = 960;
};

bool wholeNumber(const std::string& text, long long low, long long high, long long* out) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

// "--name value" pairs from the page. A bad value is said once and the default kept.
Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        long long number = 0;
        bool good = true;
        if (name == "--level")
            good = wholeNumber(value, 1, 60, &options.level);
        else if (name == "--seed")
            good = wholeNumber(value, 0, 1LL << 48, &options.seed);
        else if (name == "--editor")
            good = wholeNumber(value, 0, 9999, &number), options.editor = good ? int(number) : -1;
        else if (name == "--editor-seeds")
            good = wholeNumber(value, 1, 200, &number),
            options.editorSeeds = good ? int(number) : 8;
        else if (name == "--steps")
            good = wholeNumber(value, 1, 64, &number), options.stepsPerFrame = int(number);
        else if (name == "--width")
            good = wholeNumber(value, 1, 8192, &number), options.width = int(number);
        else if (name == "--height")
            good = wholeNumber(value, 1, 8192, &number), options.height = int(number);
        else if (name == "--replay")
            options.replay = value;
        else if (name == "--server")
            good = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0,
            options.server = good ? value : "";
        else if (name == "--language")
            options.language = value == "ru" ? "ru" : "en";
        else
            engine::log("web: unknown setting %s ignored", name.c_str());
        if (!good) engine::log("web: %s %s is not used (bad value)", name.c_str(), value.c_str());
    }
    return options;
}

long long clockSeed() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() &
           ((1LL << 48) - 1);
}

struct Host {
    Options options;
    WebView* view = nullptr;
    std::unique_ptr<desktop::ReplayRun> replay;
    std::unique_ptr<ReplayCheck> check;
    std::unique_ptr<desktop::ReplayShelf> shelf;
    long long frame = 0;
    double last = 0;  // seconds, the previous animation frame
    double owed = 0;  // game time the clock is ahead of the steps run
    bool draw = true;
    bool drawn = false;
    engine::Scene* shownScene = nullptr;
    bool ended = false;
};
Host host;

void noteScreen() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == host.shownScene) return;
    host.shownScene = running;
    std::string name = sim::screenName(running);
    if (name.empty() && WebEditor::active() && WebEditor::active()->shows(running))
        name = "EditorScene";
    if (!name.empty()) signalPage("screen", name.c_str());
}

int stepsDue() {
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    if (host.options.stepsPerFrame) return host.options.stepsPerFrame;
    const double now = emscripten_get_now() / 1000.0;
    host.owed += now - host.last;
    host.last = now;
    if (host.owed > kMostStepsPerFrame * interval) host.owed = interval;
    // A frame a little early still runs its step; the clock keeps the balance.
    if (host.owed < 0.75 * interval) return 0;
    const int steps = std::max(1, static_cast<int>(std::lround(host.owed / interval)));
    host.owed -= steps * interval;
    return std::min(steps, kMostStepsPerFrame);
}

void endRun() {
    host.ended = true;
    emscripten_cancel_main_loop();
    if (host.shelf) host.shelf->finish();
    signalPage("ended", "");
}

void runFrame() {
    if (host.ended) return;
    auto* director = engine::Director::getInstance();
    const int steps = stepsDue();
    StoreSync::setMayWait(true);
    for (int i = 0; i < steps && !director->isEnded(); ++i) {
        ++host.frame;
        host.draw = i == steps - 1;
        if (host.replay) host.replay->beforeFrame();
        if (WebEditor::active()) WebEditor::active()->beforeFrame();
        host.view->pollEvents();
        director->mainLoop(static_cast<float>(director->getAnimationInterval()));
        noteScreen();
        if (host.check && host.check->update(host.frame)) {
            signalPage("replay", host.check->verdict().c_str());
            host.check.reset();
        }
    }
    StoreSync::setMayWait(false);
    if (steps && !host.drawn && host.frame > 0) {
        host.drawn = true;
        signalPage("frame", "");
    }
    if (director->isEnded()) endRun();
}

bool start(AppDelegate& app) {
    if (!host.options.replay.empty()) {
        host.replay = std::make_unique<desktop::ReplayRun>();
        host.check = std::make_unique<ReplayCheck>();
        if (!host.replay->load(host.options.replay) || !host.check->load(host.options.replay))
            return false;
        host.check->setEnd(host.replay->endFrame());
        return host.replay->start(app);
    }
    if (host.options.editor >= 0)
        return WebEditor::start(
            app, host.options.editor, host.options.editorSeeds, host.view,
            [](const char* kind, const std::string& detail) { signalPage(kind, detail.c_str()); });
    host.shelf =
        std::make_unique<desktop::ReplayShelf>(host.options.level ? host.options.seed : -1);
    return startGame(app, host.options.level);
}

}  // namespace

int run(int argc, char** argv) {
    host.options = readOptions(argc, argv);
    if (host.options.seed < 0) host.options.seed = clockSeed();
    auto* files = engine::FileUtils::getInstance();
    StoreSync::install(kDataFolder);
    std::error_code error;
    const bool editing = host.options.editor >= 0;
    if (editing) std::filesystem::create_directories(kEditorGameFolder, error);
    if (!files->setWritablePath(editing ? kEditorGameFolder : kDataFolder)) {
        engine::log("web: the data folder cannot be used; nothing is saved");
        files->setUnwritableDataFolder(kDataFolder);
    }
    engine::random::seedAll(host.options.seed);
    engine::Application::setCurrentLanguageCode(host.options.language);
    if (!host.options.server.empty()) {
        engine::Config::getInstance()->setOverride("profileBaseUrl", host.options.server);
        engine::Config::getInstance()->setOverride("profileTestBaseUrl", host.options.server);
    }
    host.view = WebView::create(host.options.width, host.options.height);
    if (!host.view) {
        signalPage("failed", "this browser cannot draw the game");
        return 1;
    }
    host.view->retain();
    auto* director = engine::Director::getInstance();
    director->setRenderView(host.view);
    director->setFrameRenderer([](engine::Scene* scene) {
        if (host.draw) host.view->present(scene);
    });
    engine::Application::setOpenURLHandler([](const std::string& url) {
        if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
        openInPage(url.c_str());
        return true;
    });
    startSound();
    if (!start(makeApplication())) {
        signalPage("failed", "the game could not start");
        return 1;
    }
    host.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop(runFrame, 0, 0);
    return 0;
}

}  // namespace web

// The page's entry points. Points are in the canvas's drawing-buffer pixels, y down.
extern "C" {

// phase: 0 down, 1 move, 2 up, 3 cancel; id: 0 the mouse, 1 and up the fingers.
EMSCRIPTEN_KEEPALIVE void kolbaro_web_pointer(int phase, int id, float x, float y) {
    if (!web::host.view) return;
    switch (phase) {
        case 0:
            web::host.view->handleTouchBegan(id, x, y);
            break;
        case 1:
            web::host.view->handleTouchMoved(id, x, y);
            break;
        case 2:
            web::host.view->handleTouchEnded(id, x, y);
            break;
        default:
            web::host.view->handleTouchCancelled(id, x, y);
            break;
    }
}

// key: 0 Escape, 1 the back gesture, 2 Backspace.
EMSCRIPTEN_KEEPALIVE void kolbaro_web_key(int key, int pressed) {
    if (!web::host.view) return;
    const engine::KeyCode code = key == 0   ? engine::KeyCode::KEY_ESCAPE
                                 : key == 1 ? engine::KeyCode::KEY_BACK
                                            : engine::KeyCode::KEY_BACKSPACE;
    web::host.view->handleKey(code, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void kolbaro_web_resize(int width, int height) {
    if (web::host.view) web::host.view->resize(width, height);
}

// The tab hidden (1) or shown again (0): the phone's background and foreground.
EMSCRIPTEN_KEEPALIVE void kolbaro_web_background(int hidden) {
    auto* app = engine::Application::getInstance();
    if (!app) return;
    if (hidden)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

// The centre of the visible node of that name in the running scene, in drawing-buffer pixels
// (y down), written to out[0], out[1]; 0 when there is none. For tests that tap a button as a
// player would.
EMSCRIPTEN_KEEPALIVE int kolbaro_web_node_center(const char* name, float* out) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    engine::Node* node = scene && name ? web::findVisibleNode(scene, name) : nullptr;
    if (!node || !web::host.view) return 0;
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 point = node->convertToWorldSpace({size.width / 2, size.height / 2});
    const engine::Vec2 frame = web::host.view->designToFrame(point);
    out[0] = frame.x;
    out[1] = frame.y;
    return 1;
}

// What the simulator's expert bot would do on the board now, for tests that play by touch:
// 0 nothing (no board, or not ready), 1 a shot: tap out[0], out[1] (drawing-buffer pixels, y down),
// after tapping the preview at out[2], out[3] when out[4] is 1; 2 the game is over; 3 the
// tutorial's overlay waits for a touch anywhere.
EMSCRIPTEN_KEEPALIVE int kolbaro_web_bot_shot(float* out) {
    BubbleMain* board = GameScene::runningBoard();
    if (!board || !web::host.view) return 0;
    if (board->isGameEnded()) return 2;
    if (!board->isReadyToShoot()) return 0;
    engine::Node* hud = Util::hudLayer();
    engine::Node* overlay = hud ? hud->getChildByName("tutorial") : nullptr;
    if (overlay && overlay->isVisible()) return 3;
    const sim::PlayChoice choice = sim::PlayBot::choose(*board);
    if (!choice.found) return 0;
    const engine::Vec2 tap = web::host.view->designToFrame(choice.tap);
    const engine::Vec2 preview = web::host.view->designToFrame(
        board->getNextBubble() ? board->getNextBubble()->getPosition() : engine::Vec2());
    out[0] = tap.x;
    out[1] = tap.y;
    out[2] = preview.x;
    out[3] = preview.y;
    out[4] = choice.swapFirst && board->getNextBubble() ? 1.f : 0.f;
    return 1;
}

// The saved game as the game sees it, as JSON: {"coins": N, "stars": [level 1, level 2, ...
// level 60], "menuOpen": the game's pause panel is open, "persisted": folder writes}. The text
// lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* kolbaro_web_status() {
    static std::string text;
    text = "{\"coins\":" + std::to_string(StoreEngine::getInstance()->getItem("coins")) +
           ",\"stars\":[";
    for (int level = 1; level <= 60; ++level)
        text += (level > 1 ? "," : "") +
                std::to_string(LevelManager::getInstance()->getBestStars(level));
    GameHUD* hud = GameScene::runningHud();
    text += std::string("],\"menuOpen\":") + (hud && hud->isMenuOpen() ? "true" : "false");
    text += ",\"persisted\":" + std::to_string(web::StoreSync::persistCount()) + "}";
    return text.c_str();
}

// The level editor's input and state (a page opened with ?editor); each does nothing in a game.
// sym: an SDL key code; mods: 1 shift, 2 control.
EMSCRIPTEN_KEEPALIVE void kolbaro_web_editor_key(int sym, int mods, int pressed) {
    if (web::WebEditor* editor = web::WebEditor::active()) editor->key(sym, mods, pressed != 0);
}

EMSCRIPTEN_KEEPALIVE void kolbaro_web_editor_text(const char* typed) {
    web::WebEditor* editor = web::WebEditor::active();
    if (editor && typed) editor->text(typed);
}

EMSCRIPTEN_KEEPALIVE void kolbaro_web_editor_wheel(int steps, int mods) {
    if (web::WebEditor* editor = web::WebEditor::active()) editor->wheel(steps, mods);
}

EMSCRIPTEN_KEEPALIVE void kolbaro_web_editor_hover(float x, float y) {
    if (web::WebEditor* editor = web::WebEditor::active())
        editor->hover(static_cast<int>(x), static_cast<int>(y));
}

// button: the page's (1 middle, 2 right); x, y in drawing-buffer pixels.
EMSCRIPTEN_KEEPALIVE void kolbaro_web_editor_button(int button, int pressed, float x, float y) {
    if (web::WebEditor* editor = web::WebEditor::active())
        editor->button(button, pressed != 0, static_cast<int>(x), static_cast<int>(y));
}

// The editor's state as JSON (see WebEditor::status); "null" in a game. Lives until the next
// call.
EMSCRIPTEN_KEEPALIVE const char* kolbaro_web_editor_status() {
    static std::string text;
    web::WebEditor* editor = web::WebEditor::active();
    text = editor ? editor->status() : "null";
    return text.c_str();
}

// The centre of the board's cell (row, column) in drawing-buffer pixels (y down) in out[0],
// out[1]; 0 when there is no editor or no such cell.
EMSCRIPTEN_KEEPALIVE int kolbaro_web_editor_cell(int row, int column, float* out) {
    web::WebEditor* editor = web::WebEditor::active();
    return editor && editor->cellPoint(row, column, &out[0], &out[1]) ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
    return web::run(argc, argv);
}
