/*
 * Ties a screen's lifetime to its Java bridge handlers: init() registers them under the screen's
 * group name and the destructor removes the group. Accounts and user agents that arrive are handed
 * to the profile client.
 */
#include "online/VorlixScene.h"

#include "engine/base/Log.h"
#include "online/GPGSManager.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"
#include "platform/bridge/JavaBridge.h"

VorlixScene* VorlixScene::create(const std::string& name) {
    auto* layer = new VorlixScene();
    if (!layer->init(name)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool VorlixScene::init(const std::string& name) {
    // A failure here does not stop the registration; create() then deletes the layer, and the
    // destructor takes the handlers out again.
    const bool initialised = Layer::init();
    groupName_ = name;
    auto* bridge = bridge::JavaBridge::getInstance();
    // The lambdas call virtual methods, so a subclass's override receives the message.
    bridge->addHandler(name, "registerDevice", this,
                       [this](engine::Node* sender, const bridge::BridgeValue* params) {
                           registerDevice(sender, params);
                       });
    bridge->addHandler(name, "getPlayGameUserInfo", this,
                       [this](engine::Node* sender, const bridge::BridgeValue* params) {
                           getPlayGameUserInfo(sender, params);
                       });
    bridge->addHandler(name, "setUserAgent", this,
                       [this](engine::Node* sender, const bridge::BridgeValue* params) {
                           setUserAgent(sender, params);
                       });
    return initialised;
}

VorlixScene::~VorlixScene() {
    // The name is empty when init(name) never ran, and then there is no group to remove.
    if (!groupName_.empty()) bridge::JavaBridge::getInstance()->removeHandlersInGroup(groupName_);
}

void VorlixScene::registerDevice(engine::Node*, const bridge::BridgeValue*) {}

void VorlixScene::getPlayGameUserInfo(engine::Node*, const bridge::BridgeValue* params) {
    if (!params || !params->isDictionary() || !GPGSManager::isSignedIn) return;
    engine::log("VorlixScene: Play Games account of %s", params->getText("name").c_str());
    // If no client exists yet, this call creates it, so its own start-up begins before the upload.
    VorlixProfileManager::getInstance()->uploadGooglePlayProfile(*params);
}

void VorlixScene::setUserAgent(engine::Node*, const bridge::BridgeValue* params) {
    VorlixProfileManager::takeUserAgent(params);
}
