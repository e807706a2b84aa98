// The level editor in the page (?editor, ?editor=N): the editor's view and session shared with
// the desktop (hosts/editview), on levels kept in the data folder (/data/levels, in IndexedDB):
// a level of the game is copied there the first time it is opened, and saves write there with the
// same refusals as on the desktop, then go out to IndexedDB and are offered to the page as two
// downloads. The page's keys, typed text, wheel and hover come in as SDL events; the canvas
// turns square for the editor and back to the game's shape for a game of the drawn level.
#pragma once

#include <functional>
#include <string>

#include "shell/AppDelegate.h"

namespace engine {
class Scene;
}

namespace web {

class WebView;

class WebEditor {
  public:
    using Signal = std::function<void(const char* kind, const std::string& detail)>;

    // Opens level (0: a new one) in the editor, its difficulty estimate on seeds per skill;
    // false (logged) when it cannot be opened.
    static bool start(AppDelegate& app, int level, int seeds, WebView* view, Signal signal);
    // The editor of this page, or null when the page runs the game.
    static WebEditor* active();

    virtual ~WebEditor() = default;
    // Before each frame: a game of the drawn level that ended goes back to the editor; a change
    // of the checks' findings is told to the page.
    virtual void beforeFrame() = 0;
    // Whether scene is the editor's (the page's screen name for it is "EditorScene").
    virtual bool shows(engine::Scene* scene) const = 0;
    // sym: an SDL key code; mods: 1 shift, 2 control.
    virtual void key(int sym, int mods, bool pressed) = 0;
    virtual void text(const std::string& typed) = 0;
    // steps: up is positive; mods as for key.
    virtual void wheel(int steps, int mods) = 0;
    // The mouse over the canvas with no button held, or the middle or right one, in drawing-
    // buffer pixels.
    virtual void hover(int x, int y) = 0;
    // The middle (1) or right (2) mouse button, as the page numbers them, pressed or let go at a
    // point in drawing-buffer pixels: the right one erases as it drags, the middle one drags
    // the view.
    virtual void button(int which, bool pressed, int x, int y) = 0;
    // The editor's state as JSON: level, playing, unsaved, pieces, problems, estimate, status,
    // question.
    virtual std::string status() const = 0;
    // Where the centre of cell (row, column) is drawn, in drawing-buffer pixels; false when
    // it is no cell.
    virtual bool cellPoint(int row, int column, float* x, float* y) const = 0;
};

}  // namespace web
