// The push plug-in of runs without a push service (headless, desktop). Its ids are made once per
// installation and kept in "OneSignalPush.json" in the writable directory, so every run reports
// the same pair; they are reported on the plug-in's own thread, as a phone's would be. With a Java
// VM in the plug-in registry the Java side makes, keeps and reports them instead (JavaPushIds).
// Tags are kept in memory. Owned by the plug-in registry; called on the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/push/PushPlugin.h"

namespace push {

class OneSignalPush : public PushPlugin {
  public:
    static constexpr const char* kName = "OneSignalPush";
    static constexpr const char* kIdsFile = "OneSignalPush.json";

    ~OneSignalPush() override;
    std::string getPluginName() const override { return kName; }

    void init(const std::string& appId, const std::string& senderId,
              NotificationHandler handler) override;
    void sendTag(const std::string& key, const std::string& value) override;
    void getIds(IdsHandler handler) override;

    bool isInitialized() const { return initialized_; }
    const std::map<std::string, std::string>& getTags() const { return tags_; }
    // A notification as the service would hand it over: the handler runs on the plug-in's thread.
    // Ignored (logged) before init.
    void deliverNotification(const std::string& message, const std::string& additionalData,
                             bool isActive);
    // Waits until every report started so far has been made (tests, shutdown); a report asked of
    // the Java side is waited for kJavaReportWait seconds at most.
    void waitForReports();
    static constexpr double kJavaReportWait = 5.0;

  private:
    // The stored pair, or a new one written to the file when there is none. A damaged file is
    // kept aside first (FileUtils::keepAside); when it cannot be, it stays and the new pair is
    // not written. A file that cannot be read (no permission, a folder) is left as it is, and
    // the new pair lasts for this run only.
    void loadOrCreateIds(std::string& userId, std::string& registrationId);
    void report(std::function<void()> work);

    bool initialized_ = false;
    std::string appId_;
    std::string senderId_;
    NotificationHandler notificationHandler_;
    std::map<std::string, std::string> tags_;
    std::thread reporter_;
};

}  // namespace push
