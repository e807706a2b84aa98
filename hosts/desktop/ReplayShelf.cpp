/*
 * Records each started game to a numbered file, driven by callbacks from the director and the
 * board. The game-start event seeds the generators and prepares a header; the scene change that
 * brings the game on stage opens the file; inputs and board hashes follow until another scene
 * change, a new game or finish() closes it. Frames are counted from the entry to the stage, the
 * same measure ReplayRun uses to play them back.
 */
#include "hosts/desktop/ReplayShelf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardHash.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

engine::Director* director() {
    return engine::Director::getInstance();
}

// The game scene a running scene shows: itself, or the scene a transition leads to.
engine::Scene* gameSceneOf(engine::Scene* scene) {
    // A transition into a game already counts as the game, so recording begins with the transition
    // and not after it.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        scene = transition->getInScene();
    if (!scene || !GameScene::boardOf(scene)) return nullptr;
    return scene;
}

// "replay-000042.jsonl" -> 42; -1 for any other name.
long long numberOf(const std::string& name) {
    unsigned long long number = 0;
    char tail = 0;
    // sscanf also returns 1 when the text after the digits differs, so the name is printed again
    // and compared: "replay-42.jsonl" yields 42 but fails for lack of padding.
    if (std::sscanf(name.c_str(), "replay-%6llu.jsonl%c", &number, &tail) != 1) return -1;
    char back[32];
    std::snprintf(back, sizeof back, "replay-%06llu.jsonl", number);
    return name == back ? static_cast<long long>(number) : -1;
}

}  // namespace

// Hooks into the director for the shelf's lifetime; the callbacks capture this, so finish() has to
// unhook them before the object goes.
ReplayShelf::ReplayShelf(long long firstSeed) : nextSeed_(firstSeed) {
    starts_ = director()->getEventDispatcher()->addCustomEventListener(
        BubbleMain::kGameStartEvent, [this](engine::EventCustom* event) {
            onGameStart(static_cast<LevelData*>(event->getUserData()));
        });
    director()->setSceneChangeObserver([this](engine::Scene* scene) { onSceneChange(scene); });
    director()->getEventDispatcher()->setInputObserver(
        [this](const engine::InputRecord& input) { onInput(input); });
}

ReplayShelf::~ReplayShelf() {
    finish();
}

// Runs once: the destructor calls it again, and by then the director may have been reset. The game
// is closed first because its last frame number is read from the director.
void ReplayShelf::finish() {
    if (finished_) return;
    finished_ = true;
    closeGame();
    director()->getEventDispatcher()->setInputObserver(nullptr);
    director()->setSceneChangeObserver(nullptr);
    if (starts_) director()->getEventDispatcher()->removeEventListener(starts_.get());
    starts_ = nullptr;
}

std::string ReplayShelf::folder() {
    return (fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "replays").string();
}

// Sorted by number, whatever order the directory gives. A missing folder sets the error code and
// yields an empty list.
std::vector<std::string> ReplayShelf::files() {
    std::vector<std::pair<long long, std::string>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        const long long number = numberOf(entry.path().filename().string());
        if (number >= 0) found.emplace_back(number, entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& [number, path] : found) paths.push_back(path);
    return paths;
}

// With 20 earlier files one is removed, leaving 19 and the new one; with 25, six go; with 19 or
// fewer, none.
void ReplayShelf::dropOldest(const std::vector<std::string>& before) {
    // The new file is the newest and stays: kKept - 1 of the others stay with it.
    for (size_t i = 0; i + kKept < before.size() + 1; ++i) {
        std::error_code error;
        if (!fs::remove(before[i], error))
            engine::log("ReplayShelf: cannot remove the old replay %s", before[i].c_str());
    }
}

// Runs at the game-start event, before the scene is on stage. A recording still open is closed
// first, since header_ is about to be overwritten.
void ReplayShelf::onGameStart(LevelData* level) {
    closeGame();
    const long long seed = nextSeed_ >= 0 ? nextSeed_ : static_cast<long long>(lrand48());
    // Any negative value means a drawn seed, so a given seed serves one game only.
    nextSeed_ = -1;  // later games draw theirs
    // The game's draws start from its own seed, which its replay carries.
    engine::random::seedAll(seed);
    header_ = Replay();
    header_.level = level ? level->getLevelID() : 0;
    header_.seed = seed;
    header_.built = director()->getGameTime();
    header_.readBalances();
    headerPending_ = true;
}

void ReplayShelf::onSceneChange(engine::Scene* running) {
    engine::Scene* game = gameSceneOf(running);
    if (game && game == scene_.get()) return;  // the transition into it has ended
    // Leaving for a scene without a board ends the recording. So does a game scene with no pending
    // header, as there is no seed or build time to record for it.
    if (!game || !headerPending_) {
        closeGame();
        return;
    }
    headerPending_ = false;
    scene_ = game;
    board_ = GameScene::boardOf(game);
    enteredAt_ = director()->getTotalFrames();
    header_.clock = director()->getGameTime();
    std::error_code error;
    fs::create_directories(folder(), error);
    std::vector<std::string> old = files();
    // One past the highest number present, not the file count, so numbers keep rising after old
    // files are dropped. The list is read before the new file exists, which is what dropOldest
    // expects.
    const long long number = old.empty() ? 1 : numberOf(fs::path(old.back()).filename()) + 1;
    char name[48];
    std::snprintf(name, sizeof name, "replay-%06lld.jsonl", number);
    // On failure the scene and board stay held but nothing is recorded or deleted; onInput and
    // onResolved return early until another game starts a recording.
    if (!recorder_.start((fs::path(folder()) / name).string(), header_)) return;
    board_->setObserver(this);
    dropOldest(old);
}

// Frames completed since the game entered the stage: entry at 30 and a total of 42 give 12.
// Meaningful only once enteredAt_ is set for the current game.
long long ReplayShelf::frameNow() const {
    return static_cast<long long>(director()->getTotalFrames() - enteredAt_);
}

void ReplayShelf::onInput(const engine::InputRecord& record) {
    if (!recorder_.isRecording()) return;
    using Kind = engine::InputRecord::Kind;
    ReplayInput input;
    input.frame = frameNow();
    input.id = record.id;
    input.x = record.location.x;
    input.y = record.location.y;
    switch (record.kind) {
        case Kind::TOUCH_BEGAN:
            input.kind = ReplayInput::Kind::DOWN;
            break;
        case Kind::TOUCH_MOVED:
            input.kind = ReplayInput::Kind::MOVE;
            break;
        case Kind::TOUCH_ENDED:
            input.kind = ReplayInput::Kind::UP;
            break;
        case Kind::TOUCH_CANCELLED:
            input.kind = ReplayInput::Kind::CANCEL;
            break;
        case Kind::KEY_PRESSED:
            // A replay presses and releases a key at once: the release is what is kept.
            return;
        case Kind::KEY_RELEASED:
            input.kind = ReplayInput::Kind::KEY;
            input.key = static_cast<int>(record.key);
            break;
    }
    recorder_.input(input);
}

// Stores a hash of the board's state with the frame number, as a checkpoint in the replay.
void ReplayShelf::onResolved() {
    if (!board_ || !recorder_.isRecording()) return;
    // Inside a step of the main loop: the frame being run, one past the frames already run.
    recorder_.check(frameNow() + 1, board_->getCore().hash());
}

// Does nothing harmful when no game is open, so callers need not check. The observer is taken off
// while board_ still holds the board, then both references are dropped.
void ReplayShelf::closeGame() {
    if (recorder_.isRecording()) recorder_.finish(frameNow());
    if (board_) board_->setObserver(nullptr);
    board_ = nullptr;
    scene_ = nullptr;
}

}  // namespace desktop
