// The base layer of the screens that hear the Java side (the game board and the title menu):
// from the end of init(name) until its destructor it is the target of three bridge handlers
// registered under the group `name`. Subclasses call init(name) in place of Layer::init().
#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "platform/bridge/BridgeValue.h"

class VorlixScene : public engine::Layer {
  public:
    static VorlixScene* create(const std::string& name);
    // Registers "registerDevice", "getPlayGameUserInfo" and "setUserAgent" under name, in that
    // order, whatever the layer's own initialisation returned; returns that result.
    virtual bool init(const std::string& name);
    const std::string& getGroupName() const { return groupName_; }

    // Accepted, no effect.
    virtual void registerDevice(engine::Node* sender, const bridge::BridgeValue* params);
    // Hands a Play Games account to the profile server client while signed in; otherwise ignored.
    virtual void getPlayGameUserInfo(engine::Node* sender, const bridge::BridgeValue* params);
    // Stores a non-empty "user-agent" text in the profile and saves it.
    virtual void setUserAgent(engine::Node* sender, const bridge::BridgeValue* params);

  protected:
    using Layer::init;
    VorlixScene() = default;
    // Removes every registration of the group: no handler of a destroyed screen runs.
    ~VorlixScene() override;

  private:
    std::string groupName_;
};
