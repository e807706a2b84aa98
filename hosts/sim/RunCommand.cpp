// kolbaro-sim run [--script FILE] [--frames N]: boots the application from launch, as the phone
// would, plays the script's steps (RunScript.h) and then N more frames (720 without a script,
// enough to reach the title menu; 0 with one). Prints "scene", "push", "pop", "gift",
// "sound-setting", "open-url", and the results screens' "coins", "stars" and "submit" as they
// happen (RunWatch.h), "tap", "key" and "autoplay" (with the game's "result") for the input,
// "event" for a custom event a wait-event step saw, "quit" when the application ends itself, and
// last "balances" (coins, gold and both power-ups).
// Exit status 1 when a step cannot be played (no such node to tap), 2 for a bad command line or
// script.
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "game/BubbleMain.h"
#include "hosts/sim/Autoplay.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"
#include "hosts/sim/RunInput.h"
#include "hosts/sim/RunScript.h"
#include "hosts/sim/RunWatch.h"
#include "levels/GameHUD.h"
#include "levels/GameInput.h"
#include "levels/GameScene.h"
#include "shell/AppDelegate.h"

namespace sim {
namespace {

constexpr long long kFramesWithoutScript = 720;
constexpr long long kAutoplayFrameLimit = 60LL * 60 * 30;  // half an hour of game time
// How long "tap-node" waits for its node: 30 s of game time.
constexpr long long kTapNodeWaitFrames = 1800;

class Run {
  public:
    explicit Run(EventLog& log) : log_(log), watch_(log) {}

    void launch(AppDelegate& app) {
        watch_.beforeLaunch();
        app.applicationDidFinishLaunching();
        watch_.onSceneChange(director()->getRunningScene());
        watch_.check();
    }

    bool ended() const { return director()->isEnded(); }

    void stepFrames(long long frames) {
        for (long long i = 0; i < frames && !ended(); ++i) {
            log_.setFrame(log_.frame() + 1);
            director()->mainLoop(1.f / 60.f);
            watch_.check();
            if (ended()) log_.emit("quit");
        }
    }

    // False when the step cannot be played.
    bool play(const RunStep& step) {
        switch (step.kind) {
            case RunStep::Kind::WAIT:
                stepFrames(step.frames);
                return true;
            case RunStep::Kind::TAP:
                log_.emit("tap", {{"x", step.point.x}, {"y", step.point.y}});
                input_.tap(step.point);
                break;
            case RunStep::Kind::TAP_NODE: {
                engine::Vec2 point;
                // The node may not be there yet (a screen still to come, a button still moving
                // in): frames run until a player could tap it, up to a limit.
                long long waited = 0;
                while (!RunInput::findTapPoint(director()->getRunningScene(), step.name, point)) {
                    if (waited >= kTapNodeWaitFrames || ended()) {
                        log_.emit("error", {{"line", step.line},
                                            {"message",
                                             "no node \"" + step.name +
                                                 "\" that a player could tap (shown, on the "
                                                 "screen, not covered) within " +
                                                 std::to_string(kTapNodeWaitFrames) + " frames"}});
                        return false;
                    }
                    stepFrames(1);
                    ++waited;
                }
                log_.emit("tap", {{"name", step.name}, {"x", point.x}, {"y", point.y}});
                input_.tap(point);
                break;
            }
            case RunStep::Kind::KEY:
                log_.emit("key", {{"key", step.name}});
                input_.key(step.key);
                break;
            case RunStep::Kind::WAIT_EVENT: {
                const auto deadline =
                    std::chrono::steady_clock::now() + std::chrono::seconds(step.frames);
                while (seen_[step.name] == 0) {
                    if (std::chrono::steady_clock::now() > deadline || ended()) {
                        log_.emit("error", {{"line", step.line},
                                            {"message", "no event \"" + step.name + "\" within " +
                                                            std::to_string(step.frames) + " s"}});
                        return false;
                    }
                    stepFrames(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                --seen_[step.name];
                log_.emit("event", {{"name", step.name}});
                break;
            }
            case RunStep::Kind::AUTOPLAY: {
                std::string result;
                if (!autoplay(result)) {
                    log_.emit("error", {{"line", step.line},
                                        {"message", "autoplay wants a game on screen"}});
                    return false;
                }
                log_.emit("autoplay", {{"result", result}});
                break;
            }
        }
        watch_.check();
        return true;
    }

    // Counts the dispatches of a custom event from now on, for wait-event steps.
    void watchEvent(const std::string& name) {
        if (seen_.count(name)) return;
        seen_[name] = 0;
        engine::RefPtr<engine::EventListenerCustom> listener(engine::EventListenerCustom::create(
            name, [this, name](engine::EventCustom*) { ++seen_[name]; }));
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
        listeners_.push_back(listener);
    }

    // The four balances as the run leaves them.
    void reportBalances() {
        StoreEngine* ledger = StoreEngine::getInstance();
        log_.emit("balances", {{"coins", ledger->getItem("coins")},
                               {"gold", ledger->getItem("gold")},
                               {"rainbow_bubble", ledger->getItem("rainbow_bubble")},
                               {"bomb_bubble", ledger->getItem("bomb_bubble")}});
    }

  private:
    static engine::Director* director() { return engine::Director::getInstance(); }

    // The bot plays the running game to its end with the run's frames and input. False when the
    // running screen is no game. result: the HUD's last ending ("victory", "noMoreBubbles", ...),
    // or "none" when the bot found no shot or the run ended first.
    bool autoplay(std::string& result) {
        auto* board = GameScene::runningBoard();
        engine::RefPtr<GameHUD> hud(GameScene::runningHud());
        if (!board) return false;
        long long frames = 0;
        AutoplayHost host;
        host.step = [this, &frames] {
            stepFrames(1);
            ++frames;
        };
        host.tap = [this](const engine::Vec2& point) { input_.tap(point); };
        host.pressMenu = [] {
            ReplayInput menu;
            menu.kind = ReplayInput::Kind::MENU;
            GameInput::apply(menu);
        };
        host.running = [this, &frames] { return !ended() && frames < kAutoplayFrameLimit; };
        Autoplay::play(*board, host);
        result = hud && !hud->getEndings().empty() ? hud->getEndings().back() : "none";
        return true;
    }

    EventLog& log_;
    RunWatch watch_;
    RunInput input_;
    std::map<std::string, int> seen_;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
};

int run(const std::vector<std::string>& args) {
    FILE* events = engine::takeStandardOutput();
    Options options;
    if (!options.parse(args, {"--script", "--frames"}, {}) || !applyCommonOptions(options))
        return 2;
    RunScript script;
    if (options.has("--script") && !script.load(options.get("--script"))) {
        fprintf(stderr, "kolbaro-sim run: %s\n", script.error().c_str());
        return 2;
    }
    long long frames =
        options.getInt("--frames", options.has("--script") ? 0 : kFramesWithoutScript);

    EventLog log(events);
    int status = 0;
    {
        Run session(log);
        for (const RunStep& step : script.steps())
            if (step.kind == RunStep::Kind::WAIT_EVENT) session.watchEvent(step.name);
        AppDelegate app;
        session.launch(app);
        for (const RunStep& step : script.steps()) {
            if (session.ended()) break;
            if (!session.play(step)) {
                status = 1;
                break;
            }
        }
        if (status == 0) session.stepFrames(frames);
        session.reportBalances();
        engine::Director::getInstance()->reset();
    }
    return status;
}

Registration registration("run",
                          "[--script FILE] [--frames N] [--seed S] [--data-dir DIR] [--quiet]",
                          run);

}  // namespace
}  // namespace sim
