// kolbaro-sim play --level N [--seed S] [--data-dir DIR] [--script FILE] [--autoplay] [--aims]
// [--boards] [--coins N] [--rainbow N] [--bomb N] [--moves N] [--timer S] [--record FILE]
// [--skill expert|casual|DEGREES] [--aim-error DEGREES] [--player K]:
// opens the game scene of level N headless and prints what happens as JSON lines: "load",
// "fire", "snap", "pop", "fall", "gone" (a falling bubble off the board: into a pot 1 to 5, or
// pot 0 out of the field), "score", "sound", "lost", "swap", "tick", "scroll", "end" and
// "board" (once set up, after every resolved shot with --boards, and last; its "hash" is the
// board's determinism hash as 16 hex digits), and from the results screens "coins", "stars" and
// "submit". Input comes from a script (tap X Y, wait N, ready, buy, decline, press rainbow, press
// bomb) or from the autoplay bot; without either the board is only set up. --coins, --rainbow and
// --bomb set the starting balances of the three items, --moves the level's shots, --timer its
// clock. --skill picks the bot's player (hosts/sim/PlayerModel.h): the expert, or a casual player
// who misses by a human aim error (--aim-error degrees, 1.5 by default); the seed makes either
// repeatable, and --player K (0 by default) is another casual player on the same board. --aims
// adds an "aim" line after each shot the bot fired: what the player meant it to do (its bounces,
// pop, drop, an electric bubble) and the wall bounces of its flight. --record writes the game's
// replay file.
//
// kolbaro-sim replay FILE [--boards] [--data-dir DIR]: plays a replay file's inputs at their
// frames and prints the stream of the game it recorded. A file that is broken, of another version
// or of an unknown level is refused with one message and exit status 2; a game that does not
// show the hashes its file recorded ends with a message and exit status 1.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/SoundSetting.h"
#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "game/BoardHash.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "hosts/sim/Autoplay.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"
#include "hosts/sim/PlayBot.h"
#include "hosts/sim/ResultsReporter.h"
#include "levels/GameEvents.h"
#include "levels/GameHUD.h"
#include "levels/GameInput.h"
#include "levels/GameScene.h"
#include "levels/Replay.h"
#include "levels/ReplayRecorder.h"
#include "shell/AppDelegate.h"

namespace sim {
namespace {

constexpr long long kFrameLimit = 60LL * 60 * 30;  // half an hour of game time
constexpr int kReadyLimit = 900;                   // frames to wait for the board to be ready
constexpr long long kResultsFrames = 5 * 60;       // frames the results screens get to play out

struct ScriptLine {
    enum class Kind { TAP, WAIT, READY, BUY, DECLINE, PRESS } kind = Kind::READY;
    std::string button;  // PRESS: "rainbow" or "bomb"
    float x = 0, y = 0;
    long long frames = 0;
};

bool readScript(const std::string& file, std::vector<ScriptLine>& lines) {
    std::ifstream in(file);
    if (!in) {
        fprintf(stderr, "kolbaro-sim: cannot read the script %s\n", file.c_str());
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        ScriptLine line;
        line.kind = ScriptLine::Kind::READY;
        bool good = true;
        if (verb == "tap") {
            line.kind = ScriptLine::Kind::TAP;
            good = static_cast<bool>(words >> line.x >> line.y);
        } else if (verb == "wait") {
            line.kind = ScriptLine::Kind::WAIT;
            good = static_cast<bool>(words >> line.frames) && line.frames >= 0;
        } else if (verb == "buy") {
            line.kind = ScriptLine::Kind::BUY;
        } else if (verb == "decline") {
            line.kind = ScriptLine::Kind::DECLINE;
        } else if (verb == "press") {
            line.kind = ScriptLine::Kind::PRESS;
            good = static_cast<bool>(words >> line.button) &&
                   (line.button == "rainbow" || line.button == "bomb");
        } else if (verb != "ready") {
            good = false;
        }
        std::string rest;
        if (!good || (words >> rest)) {
            fprintf(stderr, "kolbaro-sim: %s:%d: not a script line: %s\n", file.c_str(), number,
                    text.c_str());
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

RawJson codeOrNull(Bubble* bubble) {
    return {bubble ? std::to_string(bubble->getBubbleColor()) : "null"};
}

// Turns what the board reports into event lines.
class PlayReporter : public BubbleMain::Observer {
  public:
    PlayReporter(EventLog& log, bool boards) : log_(log), boards_(boards) {}
    void attach(BubbleMain* board, GameHUD* hud) {
        board_ = board;
        hud_ = hud;
    }

    void onLoad(Bubble* current, Bubble* next) override {
        log_.emit("load", {{"current", codeOrNull(current)}, {"next", codeOrNull(next)}});
    }
    void onSwap(Bubble* current, Bubble* next) override {
        ++swaps_;
        log_.emit("swap", {{"current", codeOrNull(current)}, {"next", codeOrNull(next)}});
    }
    void onFire(Bubble* shot, const engine::Vec2& touch, const engine::Vec2& from,
                float stepX) override {
        ++fired_;
        log_.emit("fire", {{"code", shot->getBubbleColor()},
                           {"x", touch.x},
                           {"y", touch.y},
                           {"fromX", from.x},
                           {"fromY", from.y},
                           {"stepX", stepX}});
    }
    void onSnap(Bubble* shot) override {
        log_.emit("snap", {{"code", shot->getBubbleColor()},
                           {"x", shot->getPositionX()},
                           {"y", shot->getPositionY()}});
    }
    void onPop(int size) override { log_.emit("pop", {{"size", size}}); }
    void onFall(Bubble* bubble) override {
        log_.emit("fall", {{"code", bubble->getBubbleColor()}});
    }
    void onGone(Bubble* bubble, int pot) override {
        log_.emit("gone", {{"code", bubble->getBubbleColor()},
                           {"pot", pot},
                           {"fallSeconds", bubble->getFallSeconds()}});
    }
    void onScore(int points) override { log_.emit("score", {{"points", points}}); }
    void onLost(Bubble*) override { log_.emit("lost"); }
    void onScroll(int rows) override { log_.emit("scroll", {{"rows", rows}}); }
    void onResolved() override {
        ++resolved_;
        if (board_) {
            const uint64_t hash = boardHash();
            checks_.push_back({log_.frame(), BoardHash::hex(hash)});
            if (recorder_) recorder_->check(log_.frame(), hash);
        }
        if (boards_) board();
    }

    uint64_t boardHash() const { return board_->getCore().hash(); }

    void board() {
        if (!board_) return;
        // The board as its core holds it: the rules' state, not the sprites'.
        const BoardCore& core = board_->getCore();
        std::string list = "[";
        for (BoardCore::Id id : core.bubbles()) {
            const BoardCore::Cell& cell = core.cell(id);
            if (list.size() > 1) list += ",";
            list += EventLog::object({{"x", cell.position.x},
                                      {"y", cell.position.y},
                                      {"code", cell.code},
                                      {"w", cell.width}});
        }
        list += "]";
        log_.emit("board", {{"bubbles", RawJson{list}},
                            {"movesLeft", core.movesLeft()},
                            {"score", core.score()},
                            {"hash", BoardHash::hex(boardHash())}});
    }
    // An "end" line for each ending the HUD was told of since the last call.
    void reportEndings() {
        if (!hud_) return;
        while (endingsSeen_ < hud_->getEndings().size()) {
            result_ = hud_->getEndings()[endingsSeen_++];
            if (result_ == "callGameOver") result_ = "gameOver";
            log_.emit("end", {{"result", result_},
                              {"movesLeft", board_ ? board_->getMovesLeft() : 0},
                              {"score", board_ ? board_->getCore().score() : 0}});
        }
    }

    int fired() const { return fired_; }
    int resolved() const { return resolved_; }
    int swaps() const { return swaps_; }
    const std::string& result() const { return result_; }
    // The board's hash after every resolved shot, with its frame.
    const std::vector<ReplayCheck>& checks() const { return checks_; }
    void setRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }

  private:
    EventLog& log_;
    bool boards_;
    ReplayRecorder* recorder_ = nullptr;
    std::vector<ReplayCheck> checks_;
    int swaps_ = 0;
    BubbleMain* board_ = nullptr;
    GameHUD* hud_ = nullptr;
    int fired_ = 0;
    int resolved_ = 0;
    size_t endingsSeen_ = 0;
    std::string result_ = "none";
};

// ---- the results screens: their event lines, the offer's buttons, the starting balances ----

// Sets each given item's balance to its value; false (with a message) on a bad one.
bool applyStartingBalances(const Options& options) {
    const std::pair<const char*, const char*> items[] = {
        {"--coins", "coins"}, {"--rainbow", "rainbow_bubble"}, {"--bomb", "bomb_bubble"}};
    StoreEngine* ledger = StoreEngine::getInstance();
    for (const auto& [option, item] : items) {
        if (!options.has(option)) continue;
        const long long wanted = options.getInt(option, -1);
        if (wanted < 0 || wanted > INT32_MAX) {
            fprintf(stderr, "kolbaro-sim play: %s needs a whole number from 0\n", option);
            return false;
        }
        const int change = static_cast<int>(wanted) - ledger->getItem(item);
        if (change > 0 && !ledger->giveItem(item, change)) return false;
        if (change < 0 && !ledger->takeItem(item, -change)) return false;
    }
    return true;
}

class PlaySession {
  public:
    PlaySession(EventLog& log, PlayReporter& reporter) : log_(log), reporter_(reporter) {}

    // The game the header describes: its level (with the shots and clock a host set), and the
    // game time when the scene is built and when it enters the stage (they differ in games the
    // desktop recorded).
    bool open(const Replay& game) {
        LevelData* data = game.createLevelData();
        director()->setGameTime(game.built);
        engine::Scene* scene = GameScene::createSceneWithLevelData(data);
        director()->setGameTime(game.clock);
        director()->runWithScene(scene);
        board_ = GameScene::boardOf(scene);
        hud_ = GameScene::hudOf(scene);
        if (!board_) return false;
        board_->setObserver(&reporter_);
        reporter_.attach(board_.get(), hud_.get());
        EventLog& log = log_;
        ticks_ = director()->getEventDispatcher()->addCustomEventListener(
            "tick", [&log](engine::EventCustom* event) {
                if (auto* seconds = static_cast<const int*>(event->getUserData()))
                    log.emit("tick", {{"seconds", *seconds}});
            });
        reporter_.onLoad(board_->getCurrentBubble(),
                         board_->getNextBubble() == board_->getCurrentBubble()
                             ? nullptr
                             : board_->getNextBubble());
        // The first scroll decision is taken while the board is built, before it is watched.
        if (board_->getShiftedRows() != 0) reporter_.onScroll(board_->getShiftedRows());
        reporter_.board();
        return true;
    }
    void close() {
        if (ticks_) director()->getEventDispatcher()->removeEventListener(ticks_.get());
        ticks_ = nullptr;
        if (board_) board_->setObserver(nullptr);
        board_ = nullptr;
        hud_ = nullptr;
    }
    // Every input from now on goes to the replay file too.
    void setRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }

    bool out() const { return frame_ >= kFrameLimit; }
    long long frame() const { return frame_; }
    void step() {
        log_.setFrame(++frame_);
        director()->mainLoop(1.f / 60.f);
        reporter_.reportEndings();
    }
    void wait(long long frames) {
        for (long long i = 0; i < frames && !out(); ++i) step();
    }
    bool waitUntilReady() {
        for (int i = 0; i < kReadyLimit && !out(); ++i) {
            if (board_->isReadyToShoot() || board_->isGameEnded()) break;
            step();
        }
        return board_->isReadyToShoot();
    }
    // A tap that the board takes as a swap is recorded as one.
    void tap(float x, float y) {
        ReplayInput input = inputNow(ReplayInput::Kind::TAP);
        input.x = x;
        input.y = y;
        const int swaps = reporter_.swaps();
        GameInput::apply(input);
        if (reporter_.swaps() != swaps) input.kind = ReplayInput::Kind::SWAP;
        record(input);
    }
    // Waits for the offer of more shots, then taps its button at the button's centre.
    void pressOfferButton(ReplayInput::Kind kind) {
        const std::string name = kind == ReplayInput::Kind::BUY ? "buybtn" : "nobtn";
        for (int i = 0; i < kReadyLimit && !GameInput::offerButton(name) && !out(); ++i) step();
        if (!GameInput::offerButton(name)) {
            fprintf(stderr, "kolbaro-sim play: no offer of more shots to press %s on\n",
                    name.c_str());
            return;
        }
        const ReplayInput input = inputNow(kind);
        GameInput::apply(input);
        record(input);
        step();
    }
    // The HUD's power-up button, pressed as a finger lifted from it would.
    void pressPowerUp(const std::string& which) {
        ReplayInput input = inputNow(ReplayInput::Kind::PRESS);
        input.button = which;
        if (!GameInput::powerUpButton(which)) {
            fprintf(stderr, "kolbaro-sim play: no %s button to press\n", which.c_str());
            return;
        }
        GameInput::apply(input);
        record(input);
    }
    // Lets a shot in flight land, so the last board is a settled one.
    void settle() {
        for (int i = 0; i < kReadyLimit && board_->isShootingNow() && !out(); ++i) step();
        step();
    }

    void runScript(const std::vector<ScriptLine>& lines) {
        for (const ScriptLine& line : lines) {
            if (out()) break;
            switch (line.kind) {
                case ScriptLine::Kind::TAP:
                    tap(line.x, line.y);
                    break;
                case ScriptLine::Kind::WAIT:
                    wait(line.frames);
                    break;
                case ScriptLine::Kind::READY:
                    waitUntilReady();
                    break;
                case ScriptLine::Kind::BUY:
                    pressOfferButton(ReplayInput::Kind::BUY);
                    break;
                case ScriptLine::Kind::DECLINE:
                    pressOfferButton(ReplayInput::Kind::DECLINE);
                    break;
                case ScriptLine::Kind::PRESS:
                    pressPowerUp(line.button);
                    break;
            }
        }
    }

    // aims: an "aim" line after each shot fired, with what the player meant it to do.
    void autoplay(PlayerModel& player, bool aims) {
        const bool progress = isatty(STDERR_FILENO);
        const int shots = board_->getLevelData()->getMoves();
        AutoplayHost host;
        host.step = [this] { step(); };
        host.tap = [this](const engine::Vec2& point) { tap(point.x, point.y); };
        host.pressMenu = [this] {
            const ReplayInput input = inputNow(ReplayInput::Kind::MENU);
            GameInput::apply(input);
            record(input);
        };
        host.running = [this] { return !out(); };
        host.player = &player;
        if (progress || aims)
            host.afterShot = [this, shots, progress, aims](const PlayChoice& choice) {
                if (aims) reportAim(choice);
                if (progress)
                    fprintf(stderr, "\rlevel %d: shot %d of %d, %zu bubbles left   ",
                            board_->getLevelData()->getLevelID(), reporter_.fired(), shots,
                            board_->getBubbles().size());
            };
        Autoplay::play(*board_, host);
        if (progress) fprintf(stderr, "\n");
    }

    // The shot just fired: the aim, what the player meant it to do (bounces, pop, drop, an
    // electric bubble), and the wall bounces of its flight.
    void reportAim(const PlayChoice& choice) {
        const Trial& meant = choice.meant;
        log_.emit("aim",
                  {{"found", choice.found},
                   {"degrees", choice.degrees},
                   {"swap", choice.swapFirst},
                   {"meantBounces", meant.bounces},
                   {"meantPopped", meant.popped},
                   {"meantDropped", meant.dropped},
                   {"meantElectric", meant.electric},
                   {"bounces", static_cast<int>(board_->getCore().flight().bounces.size())}});
    }

    // The replay's inputs, each after the frames it came after, then the rest of its frames.
    void replay(const Replay& replay) {
        for (const ReplayInput& input : replay.inputs) {
            wait(input.frame - frame_);
            if (out()) return;
            GameInput::apply(input);
        }
        wait(replay.frames >= 0 ? replay.frames - frame_ : kResultsFrames);
    }

    void summary(int level) {
        fprintf(stderr, "%-6s %-14s %-6s %-6s %-8s\n", "level", "result", "shots", "score",
                "bubbles");
        fprintf(stderr, "%-6d %-14s %-6d %-6d %-8zu\n", level, reporter_.result().c_str(),
                reporter_.fired(), board_->getCore().score(), board_->getCore().size());
    }

    BubbleMain* board() const { return board_.get(); }

  private:
    static engine::Director* director() { return engine::Director::getInstance(); }
    ReplayInput inputNow(ReplayInput::Kind kind) const {
        ReplayInput input;
        input.frame = frame_;
        input.kind = kind;
        return input;
    }
    void record(const ReplayInput& input) {
        if (recorder_) recorder_->input(input);
    }

    EventLog& log_;
    PlayReporter& reporter_;
    ReplayRecorder* recorder_ = nullptr;
    // Held: the game may leave its scene (a level that cannot be read goes back to the map).
    engine::RefPtr<BubbleMain> board_;
    engine::RefPtr<GameHUD> hud_;
    engine::RefPtr<engine::EventListenerCustom> ticks_;
    long long frame_ = 0;
};

void setUpEngine() {
    auto* director = engine::Director::getInstance();
    engine::RenderView* view = engine::RenderView::create("Kolbaro");
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::EXACT_FIT);
    director->setRenderView(view);
    director->setAnimationInterval(1.0 / 60.0);
    SoundSetting::applyVolumes(true);
}

// What a game of play or replay runs in: the engine, the application's store, the event lines
// of sounds and results screens. Undone when it goes.
class PlayStage {
  public:
    explicit PlayStage(EventLog& log) : results_(log) {
        engine::AudioEngine::getInstance()->setPlayObserver([&log](const engine::PlayedSound& s) {
            log.emit("sound", {{"file", s.file}, {"kind", s.kind}});
        });
        setUpEngine();
        app_.initializeStorePlugin();
        GameEvents::setListener(&results_);
    }
    ~PlayStage() {
        GameEvents::setListener(nullptr);
        engine::AudioEngine::getInstance()->setPlayObserver(nullptr);
        engine::Director::getInstance()->reset();
    }
    PlayStage(const PlayStage&) = delete;
    PlayStage& operator=(const PlayStage&) = delete;

  private:
    AppDelegate app_;
    ResultsReporter results_;
};

int play(const std::vector<std::string>& args) {
    FILE* events = engine::takeStandardOutput();
    Options options;
    if (!options.parse(args,
                       {"--level", "--script", "--coins", "--rainbow", "--bomb", "--moves",
                        "--timer", "--record", "--skill", "--aim-error", "--player"},
                       {"--autoplay", "--boards", "--aims"}) ||
        !applyCommonOptions(options))
        return 2;
    if (!options.has("--level")) {
        fprintf(stderr, "kolbaro-sim play: --level N is needed\n");
        return 2;
    }
    const int level = static_cast<int>(options.getInt("--level", 0));
    const long long moves = options.getInt("--moves", 0);
    const long long timer = options.getInt("--timer", 0);
    if (moves < 0 || moves > INT32_MAX || timer < 0 || timer > INT32_MAX) {
        fprintf(stderr, "kolbaro-sim play: --moves and --timer need a whole number from 1\n");
        return 2;
    }
    Skill skill;
    if (!Skill::parse(options.get("--skill", "expert"), skill) ||
        (options.has("--aim-error") && !Skill::parse(options.get("--aim-error"), skill))) {
        fprintf(stderr,
                "kolbaro-sim play: --skill is expert, casual or an aim error in degrees"
                " (0 to 10), and so is --aim-error\n");
        return 2;
    }
    const long long playerNumber = options.getInt("--player", 0);
    if (playerNumber < 0 || playerNumber > 1000000) {
        fprintf(stderr, "kolbaro-sim play: --player wants a whole number from 0\n");
        return 2;
    }
    std::vector<ScriptLine> script;
    if (options.has("--script") && !readScript(options.get("--script"), script)) return 2;

    EventLog log(events);
    PlayReporter reporter(log, options.has("--boards"));
    PlayStage stage(log);
    if (!applyStartingBalances(options)) return 2;

    // The game as its replay describes it, recorded or not.
    Replay game;
    game.level = level;
    game.seed = options.getInt("--seed", 1);
    game.moves = static_cast<int>(moves);
    game.timer = static_cast<int>(timer);
    game.clock = game.built = engine::Director::getInstance()->getGameTime();
    game.readBalances();
    ReplayRecorder recorder;
    if (options.has("--record")) {
        if (!recorder.start(options.get("--record"), game)) {
            fprintf(stderr, "kolbaro-sim play: cannot write the replay %s\n",
                    options.get("--record").c_str());
            return 2;
        }
        reporter.setRecorder(&recorder);
    }
    // The game's random draws start from its seed, whatever the set-up drew before.
    engine::random::seedAll(game.seed);

    PlaySession session(log, reporter);
    session.setRecorder(&recorder);
    int status = 0;
    if (!session.open(game)) {
        fprintf(stderr, "kolbaro-sim play: the board of level %d could not be built\n", level);
        status = 1;
    } else {
        if (!script.empty()) session.runScript(script);
        if (options.has("--autoplay")) {
            PlayerModel player(skill, PlayerModel::seedFor(game.seed, level, playerNumber));
            session.autoplay(player, options.has("--aims"));
        }
        if (script.empty() && !options.has("--autoplay")) session.waitUntilReady();
        session.settle();
        // An ended game plays its results out: the completion screen comes 4 s after a win.
        if (session.board()->isGameEnded()) session.wait(kResultsFrames);
        if (recorder.isRecording()) recorder.finish(session.frame());
        reporter.board();
        if (options.has("--autoplay")) session.summary(level);
    }
    session.close();
    fflush(events);
    return status;
}

// The first check of the replayed game that differs from its recording; none: -1.
long long firstDivergence(const std::vector<ReplayCheck>& recorded,
                          const std::vector<ReplayCheck>& replayed, std::string* message) {
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (i < replayed.size() && replayed[i].frame == recorded[i].frame &&
            replayed[i].hash == recorded[i].hash)
            continue;
        const bool shown = i < replayed.size();
        *message = "at frame " + std::to_string(recorded[i].frame) + " the recording shows " +
                   recorded[i].hash + ", the replay " +
                   (shown ? replayed[i].hash + " at frame " + std::to_string(replayed[i].frame)
                          : std::string("no more shots"));
        return recorded[i].frame;
    }
    return -1;
}

int replay(const std::vector<std::string>& args) {
    FILE* events = engine::takeStandardOutput();
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        fprintf(stderr, "kolbaro-sim replay: the replay FILE comes first\n");
        return 2;
    }
    const std::string file = args[0];
    Options options;
    if (!options.parse(std::vector<std::string>(args.begin() + 1, args.end()), {}, {"--boards"}) ||
        !applyCommonOptions(options))
        return 2;
    Replay recorded;
    std::string error;
    if (!recorded.load(file, &error)) {
        fprintf(stderr, "kolbaro-sim: %s\n", error.c_str());
        return 2;
    }

    EventLog log(events);
    PlayReporter reporter(log, options.has("--boards"));
    PlayStage stage(log);
    if (!recorded.applyBalances()) return 2;
    engine::random::seedAll(recorded.seed);

    PlaySession session(log, reporter);
    int status = 0;
    if (!session.open(recorded)) {
        fprintf(stderr, "kolbaro-sim replay: the board of level %d could not be built\n",
                recorded.level);
        status = 1;
    } else {
        session.replay(recorded);
        reporter.board();
        std::string message;
        if (firstDivergence(recorded.checks, reporter.checks(), &message) >= 0) {
            fprintf(stderr, "kolbaro-sim replay: %s departs from its recording: %s\n", file.c_str(),
                    message.c_str());
            status = 1;
        }
    }
    session.close();
    fflush(events);
    return status;
}

Registration registration(
    "play",
    "--level N [--seed S] [--data-dir DIR] [--script FILE] [--autoplay] [--aims] [--boards] "
    "[--quiet] "
    "[--coins N] [--rainbow N] [--bomb N] [--moves N] [--timer S] [--record FILE] "
    "[--skill expert|casual|DEGREES] [--aim-error DEGREES] [--player K]",
    play);

Registration replayRegistration("replay", "FILE [--boards] [--data-dir DIR] [--quiet]", replay);

}  // namespace
}  // namespace sim
