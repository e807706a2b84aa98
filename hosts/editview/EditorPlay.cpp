/*
 * Moves between the editor's scene and a game of the level being drawn. play() writes the level to
 * a temporary folder, adds that folder to the search paths and pushes the game's scene over the
 * editor's. beforeFrame() notices when the game's scene is no longer the running one, and
 * backToEditor() then puts back the search paths, the folder, the shown space and the scene stack.
 * A game scene that cannot be made takes back the same steps inside play(). keepReplay() copies
 * the newest replay file under a name with the level and the time.
 */
#include "hosts/editview/EditorPlay.h"

#include <stdlib.h>

#include <ctime>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/LevelData.h"
#include "hosts/editor/DifficultyEstimate.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"

namespace editview {

bool EditorPlay::open(EditorScene::Setup setup) {
    // Both actions capture this, so this object has to outlive the scene made from setup.
    setup.play = [this] { play(); };
    setup.saveReplay = [this] { keepReplay(); };
    hooks_.showSpace(false);
    EditorScene* layer = nullptr;
    engine::Scene* scene = EditorScene::createScene(setup, &layer);
    if (!scene) return false;
    editorScene_ = scene;
    layer_ = layer;
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}

void EditorPlay::beforeFrame() {
    if (!playing_) return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The pushed scene need not be the running one by the next check, so its leaving counts only
    // after it has been seen running once. Without playShown_ the game could be taken for ended
    // before it began.
    if (running == playScene_.get()) {
        playShown_ = true;
    } else if (playShown_) {
        backToEditor("the game ended");
    }
}

void EditorPlay::play() {
    if (playing_ || !layer_) return;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::string("/tmp") : temp.string()) + "/kolbaro-play-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        layer_->setStatus("cannot play: no temporary folder");
        return;
    }
    playFolder_ = pattern;
    const int number = editor::writePlayCopy(layer_->levelEditor().document(), playFolder_);
    auto* files = engine::FileUtils::getInstance();
    // Kept before the folder is added, so that the list can be put back exactly as it was.
    searchPaths_ = files->getSearchPaths();
    files->addSearchPath(playFolder_, true);
    LevelManager::getInstance()->setPresentLevelID(number);
    hooks_.showSpace(true);  // the game lays itself out in the visible size as it is built
    engine::Scene* game = GameScene::createSceneWithLevelData(LevelData::create(number));
    if (!game) {
        hooks_.showSpace(false);
        files->setSearchPaths(searchPaths_);
        removePlayFolder();
        layer_->setStatus("cannot play: the game scene could not be made");
        return;
    }
    playScene_ = game;
    playing_ = true;
    playShown_ = false;
    // Pushed: the editor's scene waits below it as it was, listeners and all.
    engine::Director::getInstance()->pushScene(game);
    layer_->pauseEstimate();  // the game has the machine to itself
}

void EditorPlay::backToEditor(const std::string& why) {
    if (!playing_) return;
    playing_ = false;
    playScene_ = nullptr;
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
    removePlayFolder();
    hooks_.showSpace(false);
    // The game may have replaced its scene or pushed others over it; all go.
    auto* director = engine::Director::getInstance();
    // Stops at the editor's scene, or at the last scene left if the editor's is not on the stack,
    // so the stack is not emptied here.
    while (director->getSceneStack().size() > 1 &&
           director->getSceneStack().back().get() != editorScene_.get())
        director->popScene();
    layer_->setStatus(why + "; Keep replay (Ctrl+R) keeps its replay");
    layer_->resumeEstimate();
}

void EditorPlay::keepReplay() {
    const std::vector<std::string> files =
        hooks_.replays ? hooks_.replays() : std::vector<std::string>();
    if (files.empty()) {
        layer_->setStatus("no game played yet: nothing to keep");
        return;
    }
    if (hooks_.replayFolder.empty()) {
        layer_->setStatus("cannot keep the replay: no data folder to keep it in");
        return;
    }
    std::error_code error;
    // A failure here is not reported by itself: copy_file sets error afresh and fails in its turn
    // when the folder is missing.
    std::filesystem::create_directories(hooks_.replayFolder, error);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string target = hooks_.replayFolder + "/level" +
                               std::to_string(layer_->levelEditor().document().levelId) + "-" +
                               stamp + ".jsonl";
    std::filesystem::copy_file(files.back(), target,
                               std::filesystem::copy_options::overwrite_existing, error);
    layer_->setStatus(error ? "cannot keep the replay: " + error.message()
                            : "kept the replay as " + target);
}

void EditorPlay::close(const std::function<void()>& then) {
    if (!layer_) {
        then();
        return;
    }
    // leave() may ask its question on the editor's layer, so the game over it has to go first.
    if (playing_) backToEditor("back from the game to close");
    layer_->leave("closing", then);
}

void EditorPlay::removePlayFolder() {
    // The name is cleared after the removal, so a later call, the destructor's among them, finds
    // nothing to do.
    if (playFolder_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(playFolder_, error);
    playFolder_.clear();
}

}  // namespace editview
