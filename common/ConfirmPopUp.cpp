#include "common/ConfirmPopUp.h"

#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

using engine::Widget;

namespace {
const char* const kSceneFile = "Confirm.csb";
}

ConfirmPopUp* ConfirmPopUp::create(const std::string& question, std::function<void()> onYes) {
    auto* layer = new ConfirmPopUp();
    if (!layer->initWithQuestion(question, std::move(onYes))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* ConfirmPopUp::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

// The pop-up's tree, its timeline and the back key are the shared pop-up's; "no" closes it too,
// with the button's sound.
ConfirmPopUp::ConfirmPopUp() : PopUpLayer(kSceneFile, "dim/panel/no_button") {}

bool ConfirmPopUp::initWithQuestion(const std::string& question, std::function<void()> onYes) {
    engine::Node* tree = createGameScene();
    if (!initWithTree(tree)) return false;
    question_ = question;
    onYes_ = std::move(onYes);

    if (auto* text = dynamic_cast<engine::Label*>(
            engine::SceneReader::findNodeByPath(tree, "dim/panel/question"))) {
        text->setString(question);
        text->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    } else {
        engine::log("ConfirmPopUp: %s has no label dim/panel/question", kSceneFile);
    }
    // The answers' titles are the scene file's, in the device's language.
    const struct {
        const char* path;
        void (ConfirmPopUp::*handler)(engine::Ref*, Widget::TouchEventType);
    } answers[] = {{"dim/panel/yes_button", &ConfirmPopUp::yesCallback},
                   {"dim/panel/no_button", &ConfirmPopUp::noCallback}};
    for (const auto& a : answers) {
        auto* button =
            dynamic_cast<engine::Button*>(engine::SceneReader::findNodeByPath(tree, a.path));
        if (!button) {
            engine::log("ConfirmPopUp: %s has no button %s", kSceneFile, a.path);
            continue;
        }
        auto handler = a.handler;
        // Replaces the plain close the shared pop-up gave the no button.
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
    }
    return true;
}

void ConfirmPopUp::yesCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    // The action may replace the scene: it runs after the pop-up has let go of everything.
    std::function<void()> action = onYes_;
    close();
    if (action) action();
}

void ConfirmPopUp::noCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    Util::playButtonSound();
    close();
}

void ConfirmPopUp::close() {
    engine::RefPtr<ConfirmPopUp> keep(this);
    closeCallback(this, Widget::TouchEventType::ENDED);
}
