/*
 * Turns a script's text into steps sorted by frame, then plays the ones due on a given frame as
 * touches and keys through the director's event dispatcher. load reads the whole file and hands it
 * to parse, which checks all lines before it replaces the stored steps, so a failed parse leaves
 * the earlier list as it was. runFrame keeps no position in that list: a frame number passed twice
 * plays its steps twice, and one that is skipped loses them.
 */
#include "hosts/desktop/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"

namespace desktop {

namespace {
// Touches of a script use an id no finger or mouse uses.
constexpr int kScriptTouch = 90;

bool keyFromWord(const std::string& word, engine::KeyCode* key) {
    if (word == "back")
        *key = engine::KeyCode::KEY_BACK;
    else if (word == "escape")
        *key = engine::KeyCode::KEY_ESCAPE;
    else if (word == "backspace")
        *key = engine::KeyCode::KEY_BACKSPACE;
    else if (word == "space")
        *key = engine::KeyCode::KEY_SPACE;
    else if (word == "enter")
        *key = engine::KeyCode::KEY_ENTER;
    else
        return false;
    return true;
}

// The visible node of that name in the running scene, searched depth first.
engine::Node* findVisible(engine::Node* node, const std::string& name) {
    // A hidden node ends the search of its whole branch, so a visible child under a hidden parent
    // is not found.
    if (!node->isVisible()) return nullptr;
    // The node is tested before its children, so when a name occurs more than once the first match
    // in child order wins.
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findVisible(child, name)) return found;
    return nullptr;
}
}  // namespace

bool InputScript::load(const std::string& path) {
    // A path from the command line, relative to the working directory, not an asset name.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    if (!file) {
        engine::log("kolbaro: script %s cannot be read", path.c_str());
        return false;
    }
    // Inserting an empty buffer would set the fail bit on text, so an empty file skips the copy
    // and reaches parse as empty text, which gives a script with no steps.
    if (file.peek() != std::ifstream::traits_type::eof()) text << file.rdbuf();
    return parse(text.str(), path);
}

bool InputScript::parse(const std::string& text, const std::string& name) {
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line. The cut comes before
        // the words are split, so a node name in a script cannot contain '#'.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Step step;
        if (!(words >> step.frame)) {
            std::string rest;
            // The failed read above leaves words unusable, so a fresh stream over the same line
            // tells a blank line from one such as "tap 540 300", which has words but no frame
            // number.
            if (std::istringstream(line) >> rest) {
                engine::log("kolbaro: %s:%d: a step starts with its frame number", name.c_str(),
                            number);
                return false;
            }
            continue;  // blank or comment
        }
        bool good = step.frame >= 1 && static_cast<bool>(words >> step.action);
        if (good && (step.action == "tap" || step.action == "down" || step.action == "move" ||
                     step.action == "up")) {
            good = static_cast<bool>(words >> step.point.x >> step.point.y);
        } else if (good && step.action == "key") {
            engine::KeyCode key;
            // The word is checked here but stored as text; runFrame translates it again and can
            // then ignore the result.
            good = (words >> step.word) && keyFromWord(step.word, &key);
        } else if (good && step.action == "button") {
            good = static_cast<bool>(words >> step.word);
        } else {
            good = false;
        }
        std::string extra;
        // A leftover word spoils the step: "200 key back now" is refused, just as "120 tap 540" is
        // for its missing y.
        if (!good || (words >> extra)) {
            engine::log("kolbaro: %s:%d: bad step \"%s\"", name.c_str(), number, line.c_str());
            return false;
        }
        steps.push_back(step);
    }
    // The sort must be stable: a "down" and an "up" given for the same frame have to keep the
    // order of their lines.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    steps_ = std::move(steps);
    return true;
}

void InputScript::runFrame(long long frame) const {
    auto* director = engine::Director::getInstance();
    auto* events = director->getEventDispatcher();
    for (const Step& step : steps_) {
        if (step.frame != frame) continue;
        engine::Vec2 point = step.point;
        if (step.action == "button") {
            engine::Scene* scene = director->getRunningScene();
            // The node is looked up when the step runs, not when the script is read, so it has to
            // be visible in the scene running at that moment.
            engine::Node* node = scene ? findVisible(scene, step.word) : nullptr;
            if (!node) {
                engine::log("kolbaro: frame %lld: no visible node named %s to tap", frame,
                            step.word.c_str());
                continue;
            }
            const engine::Size& size = node->getContentSize();
            // The centre is taken in the node's own space and then converted: a node of 200 by 80
            // is touched at its local point (100, 40), wherever it stands on the screen.
            point = node->convertToWorldSpace({size.width / 2, size.height / 2});
        }
        if (step.action == "tap" || step.action == "button") {
            // Both halves of a tap fall in the same frame, with no main loop step between them. A
            // press that must last over several frames needs separate "down" and "up" steps.
            events->dispatchTouchBegan(kScriptTouch, point);
            events->dispatchTouchEnded(kScriptTouch, point);
        } else if (step.action == "down") {
            events->dispatchTouchBegan(kScriptTouch, point);
        } else if (step.action == "move") {
            events->dispatchTouchMoved(kScriptTouch, point);
        } else if (step.action == "up") {
            events->dispatchTouchEnded(kScriptTouch, point);
        } else if (step.action == "key") {
            engine::KeyCode key = engine::KeyCode::KEY_NONE;
            keyFromWord(step.word, &key);
            events->dispatchKey(key, true);
            events->dispatchKey(key, false);
        }
    }
}

}  // namespace desktop
