// A yes/no question over the current screen: the tree of "Confirm.csb" with the question and the
// localised answers, its timeline played once. Yes runs the caller's action; no, the back key and
// yes alike remove the pop-up from its parent first. The caller adds it (local z-order above what
// it covers) and the parent holds it; the action must not rely on the pop-up still existing.
#pragma once

#include <functional>
#include <string>

#include "common/PopUpLayer.h"

class ConfirmPopUp : public PopUpLayer {
  public:
    // Autoreleased; null when "Confirm.csb" cannot be loaded.
    static ConfirmPopUp* create(const std::string& question, std::function<void()> onYes);
    // "Confirm.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();

    void yesCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void noCallback(engine::Ref* sender, engine::Widget::TouchEventType type);

    const std::string& getQuestion() const { return question_; }

  protected:
    ConfirmPopUp();
    bool initWithQuestion(const std::string& question, std::function<void()> onYes);

  private:
    void close();

    std::string question_;
    std::function<void()> onYes_;
};
