/*
 * Supplies a device's user id and registration id and hands notifications to the handler given at
 * init. A request for ids goes to the Java side first when a VM is registered; otherwise the pair
 * is read from a JSON file, or made and written there. Reports made here pass through one
 * function, which runs them on a thread of their own, or on the main thread in a browser build
 * without threads. That thread works on copies of the data and never touches the object's fields,
 * so the fields need no lock.
 */
#include "platform/push/OneSignalPush.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "platform/push/JavaPushIds.h"
#include "platform/push/PluginRegistry.h"

namespace push {

namespace {

std::string randomHex(std::mt19937_64& random, size_t digits) {
    static const char* const hex = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < digits; ++i) text += hex[random() & 15];
    return text;
}

// A version-4 UUID, the form of the service's user ids.
std::string newUserId(std::mt19937_64& random) {
    // The 32 digits are cut 8-4-4-4-12, so digit 12 opens the third group and must be the version,
    // 4, while digit 16 opens the fourth and must be 8, 9, a or b, the variant. With the four
    // dashes the result has 36 characters.
    std::string id = randomHex(random, 32);
    id[12] = '4';
    id[16] = "89ab"[random() & 3];
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
           id.substr(16, 4) + "-" + id.substr(20);
}

// Accepts only an object in which both ids are non-empty strings. The outputs are assigned after
// every check has passed, so a false result leaves them untouched.
bool readIds(const std::string& text, std::string& userId, std::string& registrationId) {
    rapidjson::Document doc;
    if (!engine::JsonReader::parse(text, doc) || !doc.IsObject()) return false;
    auto user = doc.FindMember("userId");
    auto registration = doc.FindMember("registrationId");
    if (user == doc.MemberEnd() || registration == doc.MemberEnd() || !user->value.IsString() ||
        !registration->value.IsString() || user->value.GetStringLength() == 0 ||
        registration->value.GetStringLength() == 0)
        return false;
    userId = user->value.GetString();
    registrationId = registration->value.GetString();
    return true;
}

void makeIds(std::string& userId, std::string& registrationId) {
    std::random_device seed;
    // The cast comes before the shift: shifting the 32-bit value itself by 32 would be undefined.
    // Two draws fill the 64-bit seed.
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    userId = newUserId(random);
    registrationId = randomHex(random, 64);
}

// The keys must stay the same as those readIds looks up, or each run would take its own file for a
// damaged one.
std::string writeIds(const std::string& userId, const std::string& registrationId) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("userId");
    writer.String(userId.c_str());
    writer.Key("registrationId");
    writer.String(registrationId.c_str());
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

OneSignalPush::~OneSignalPush() {
    // Destroying a std::thread that is still joinable ends the process, so the last report is
    // joined first.
    waitForReports();
}

void OneSignalPush::init(const std::string& appId, const std::string& senderId,
                         NotificationHandler handler) {
    appId_ = appId;
    senderId_ = senderId;
    notificationHandler_ = std::move(handler);
    initialized_ = true;
}

void OneSignalPush::sendTag(const std::string& key, const std::string& value) {
    tags_[key] = value;
}

void OneSignalPush::getIds(IdsHandler handler) {
    if (!handler) {
        engine::log("OneSignalPush: getIds without a callback; ignored");
        return;
    }
    if (JavaVM* vm = PluginRegistry::getInstance()->getJavaVM()) {
        // The handler is passed as a copy because it is needed again below when the request is
        // refused.
        if (JavaPushIds::request(vm, engine::FileUtils::getInstance()->getWritablePath(), handler))
            return;
        engine::log("OneSignalPush: the Java side cannot report the ids; reporting them here");
    }
    std::string userId, registrationId;
    loadOrCreateIds(userId, registrationId);
    // The strings are captured by value, so the pointers given to the handler are valid only while
    // it runs; a handler that needs them longer must copy them.
    report([handler, userId, registrationId] { handler(userId.c_str(), registrationId.c_str()); });
}

void OneSignalPush::deliverNotification(const std::string& message,
                                        const std::string& additionalData, bool isActive) {
    if (!initialized_ || !notificationHandler_) {
        engine::log("OneSignalPush: notification before init; dropped");
        return;
    }
    // A local copy, so that a later init can replace the member while the report is still running.
    auto handler = notificationHandler_;
    report([handler, message, additionalData, isActive] {
        handler(message.c_str(), additionalData.c_str(), isActive);
    });
}

void OneSignalPush::waitForReports() {
    // Joining from inside a handler would make the thread wait for itself, so this belongs on the
    // main thread.
    if (reporter_.joinable()) reporter_.join();
    JavaPushIds::waitForAnswers(kJavaReportWait);  // at once when nothing is pending
}

// One report at a time, in the order asked for. A build without threads (the browser's) makes it
// on the main thread at the start of the next frame instead: still later than the call.
void OneSignalPush::report(std::function<void()> work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    engine::runOnMainThread(std::move(work));
#else
    // Assigning to a joinable std::thread would also end the process. The wait covers pending Java
    // answers too, so starting a report can block the caller.
    waitForReports();
    reporter_ = std::thread(std::move(work));
#endif
}

void OneSignalPush::loadOrCreateIds(std::string& userId, std::string& registrationId) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kIdsFile;
    std::string text;
    int why = 0;
    const bool read = engine::FileUtils::getInstance()->getContents(path, text, &why);
    if (read && readIds(text, userId, registrationId)) return;
    // A missing file (ENOENT) is the normal first run and falls through to making and saving a
    // pair.
    if (!read && why != ENOENT) {
        // What it holds is unknown, maybe intact: it stays as it is, for a later run to read.
        engine::log(
            "OneSignalPush: %s cannot be read (%s); left as it is, new ids for this run only",
            kIdsFile, std::strerror(why));
        makeIds(userId, registrationId);
        return;
    }
    // Reaching this with read true means that the text was loaded but readIds refused it. The file
    // has to be moved before the write below, which goes to the same path.
    if (read) {
        std::string aside = engine::FileUtils::keepAside(path);
        if (aside.empty()) {
            // Not replaced while it cannot be kept: the new ids last for this run only.
            engine::log(
                "OneSignalPush: %s is damaged and cannot be moved aside; new ids for this run "
                "only",
                kIdsFile);
            makeIds(userId, registrationId);
            return;
        }
        engine::log("OneSignalPush: %s is damaged; kept as %s, making new ids", kIdsFile,
                    aside.c_str());
    }
    makeIds(userId, registrationId);
    // The outputs are already set, so a failed write still gives the caller a usable pair.
    if (!engine::FileUtils::writeStringToFile(writeIds(userId, registrationId), path))
        engine::log("OneSignalPush: cannot write %s; the ids last for this run only", kIdsFile);
}

}  // namespace push
