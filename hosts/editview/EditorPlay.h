// The editor's session as a host runs it: the editor's scene, and the game the drawn level is
// played in (pushed over the editor, which waits below as it was) and back. The host says how
// to show the editor's square space or the game's portrait one (its window or its canvas) and
// gives the replays it keeps; input stays the host's (it hands the editor's to layer()).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "hosts/editview/EditorScene.h"

namespace editview {

class EditorPlay {
  public:
    struct Hooks {
        // Shows the game's space (true: 1080 x 1920) or the editor's (false).
        std::function<void(bool game)> showSpace;
        // The replay files kept so far, oldest first; the last is the game just played.
        std::function<std::vector<std::string>()> replays;
        // Where kept replays go (made when missing); empty: replays are not kept.
        std::string replayFolder;
    };

    explicit EditorPlay(Hooks hooks) : hooks_(std::move(hooks)) {}
    EditorPlay(const EditorPlay&) = delete;
    EditorPlay& operator=(const EditorPlay&) = delete;
    ~EditorPlay() { removePlayFolder(); }

    // Makes the editor's scene (setup's play and saveReplay are this object's) and runs it;
    // false (logged) when the level cannot be opened.
    bool open(EditorScene::Setup setup);
    // Before each frame: a game that left its scene (the results' buttons) comes back.
    void beforeFrame();
    // Plays the level as drawn; a status line says why when it cannot.
    void play();
    void backToEditor(const std::string& why);
    void keepReplay();
    // The host is asked to close (its window, say): a game of the level comes back to the
    // editor, which asks about unsaved changes first; then runs once nothing would be lost.
    void close(const std::function<void()>& then);

    bool playing() const { return playing_; }
    EditorScene* layer() const { return layer_; }

  private:
    void removePlayFolder();

    Hooks hooks_;
    engine::RefPtr<engine::Scene> editorScene_;
    EditorScene* layer_ = nullptr;  // held by editorScene_
    engine::RefPtr<engine::Scene> playScene_;
    bool playing_ = false;
    bool playShown_ = false;
    std::string playFolder_;
    std::vector<std::string> searchPaths_;
};

}  // namespace editview
