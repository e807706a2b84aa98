/*
 * Moves the push plug-in's two callbacks onto the main thread, where one updates and saves the
 * profile and the other writes to the log.
 */
#include "online/PushHandlers.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"

namespace {
std::string textOrEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

void onPushIdsReceived(const char* userId, const char* registrationId) {
    // The captures copy both texts before this function returns, so the queued work does not
    // depend on the caller's pointers.
    engine::runOnMainThread(
        [userId = textOrEmpty(userId), registrationId = textOrEmpty(registrationId)] {
            UserProfile* profile = UserProfile::getInstance();
            profile->setPushId(userId);
            profile->setPushRegId(registrationId);
            if (!VorlixProfileManager::isVorlixInitialized()) {
                // The flag is raised before getInstance() runs, so code reached from there already
                // finds the client marked as started.
                VorlixProfileManager::setVorlixInitialized(true);
                VorlixProfileManager::getInstance();
            }
            // Saving last puts both ids into the store with one write.
            profile->saveData();
        });
}

void handleReceivedNotification(const char* message, const char* additionalData, bool) {
    engine::runOnMainThread(
        [message = textOrEmpty(message), additionalData = textOrEmpty(additionalData)] {
            engine::log("HandleReceivedNotification: push notification received");
            engine::log("message: %s", message.c_str());
            engine::log("additionalData: %s", additionalData.c_str());
        });
}
