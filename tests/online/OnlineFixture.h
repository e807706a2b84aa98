// Shared set-up of the online tests: a fresh writable directory and fresh singletons (settings
// store, profile, profile server client, HTTP client, bridge, plug-ins, director) for every
// test, a Java side that records what the game sends, and a fake profile server on loopback that
// answers each route as the test says and records what reached it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "network/LoopbackServer.h"
#include "online/GPGSManager.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/push/PluginRegistry.h"

namespace online_test {

using testing_support::LoopbackServer;
using testing_support::pumpUntil;
using testing_support::SeenRequest;

class RecordingJavaSide : public bridge::JavaSide {
  public:
    explicit RecordingJavaSide(std::vector<std::string>* sent) : sent_(sent) {}
    void receiveFromNative(const std::string& envelope) override { sent_->push_back(envelope); }

  private:
    std::vector<std::string>* sent_;
};

// The server behind the profile client's five URL-table entries. Every route answers 200 with a
// success body unless the test says otherwise; "/sentinel" lets a test wait for the client.
class ProfileServer {
  public:
    ProfileServer() {
        route("anon", "POST", R"(/apps/[0-9a-z]*/user)",
              R"({"status":"success","userId":"u-100","userName":"Guest 100"})");
        route("login", "POST", "/apps/user/login", R"({"status":"success"})");
        route("update", "POST", "/apps/user", R"({"status":"success"})");
        route("score", "POST", R"(/apps/score/[0-9a-z]*)", R"({"status":"success"})");
        route("leaderboard", "GET", R"(/apps/score/[0-9a-z]*)",
              R"({"scores":[{"userName":"Ann","score":900}],"total":1})");
        route("sentinel", "GET", "/sentinel", "ok");
        server_.start();
    }

    std::string baseUrl() const { return server_.url("/"); }

    // The answer of one route from now on.
    void answer(const std::string& routeName, int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[routeName] = {status, body, answers_[routeName].cookie};
    }
    void setCookie(const std::string& routeName, const std::string& setCookie) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[routeName].cookie = setCookie;
    }

    // What reached the server, without the sentinels.
    std::vector<SeenRequest> requests() const {
        std::vector<SeenRequest> seen;
        for (auto& request : server_.seen())
            if (request.path != "/sentinel") seen.push_back(request);
        return seen;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> list;
        for (auto& request : requests()) list.push_back(request.method + " " + request.path);
        return list;
    }
    std::string url(const std::string& path) const { return server_.url(path); }

  private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string cookie;
    };
    void route(const std::string& name, const std::string& method, const std::string& pattern,
               const std::string& body) {
        answers_[name] = {200, body, ""};
        auto handler = [this, name](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            const Answer& answer = answers_[name];
            res.status = answer.status;
            if (!answer.cookie.empty()) res.set_header("Set-Cookie", answer.cookie);
            res.set_content(answer.body, "application/json");
        };
        if (method == "GET")
            server_.get(pattern, handler);
        else
            server_.post(pattern, handler);
    }

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    // Last, so it is destroyed first: its thread may still be answering a request from the
    // answers above until it is stopped and joined.
    LoopbackServer server_;
};

class OnlineTest : public ::testing::Test {
  protected:
    static constexpr const char* kGameId = "0123456789abcdef01234567";

    void SetUp() override {
        char pattern[] = "/tmp/kolbaro-online-XXXXXX";
        dir_ = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        forgetEverything();
        bridge::JavaBridge::getInstance()->setJavaSide(std::make_unique<RecordingJavaSide>(&sent_));
    }
    void TearDown() override {
        forgetEverything();
        engine::AutoreleasePool::getInstance()->clear();
        std::filesystem::remove_all(dir_);
    }

    // A new process: nothing in memory, the files stay.
    void restart() {
        VorlixProfileManager::destroyInstance();
        engine::HttpClient::destroyInstance();
        engine::drainMainThreadQueue();
        UserProfile::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    // Points the profile client at the server with the test game id.
    void useServer(const ProfileServer& server) {
        VorlixProfileManager::setBaseUrl(server.baseUrl());
        VorlixProfileManager::setGameID(kGameId);
    }

    // Lets every answer in flight be handled, and the requests they cause go out and be
    // handled in turn (up to `rounds` steps of such a chain): each round sends a request to the
    // sentinel route behind them and waits for its answer.
    void settle(const ProfileServer& server, int rounds = 4) {
        // A client without a user agent sends its first request after waiting for one.
        for (int f = 0; f <= static_cast<int>(VorlixProfileManager::kUserAgentWait * 60) + 1; ++f)
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
        for (int i = 0; i < rounds; ++i) {
            bool answered = false;
            engine::HttpRequest* request = engine::HttpRequest::create();
            request->setUrl(server.url("/sentinel"));
            request->setResponseCallback(
                [&answered](engine::HttpClient*, engine::HttpResponse*) { answered = true; });
            engine::HttpClient::getInstance()->send(request);
            ASSERT_TRUE(pumpUntil([&] { return answered; })) << "the sentinel never came back";
        }
    }

    std::string storedProfile() {
        return engine::UserDefault::getInstance()->getStringForKey(UserProfile::kStoreKey, "");
    }

    std::vector<std::string> sent_;  // envelopes the game sent to the Java side
    std::string dir_;

  private:
    void forgetEverything() {
        VorlixProfileManager::destroyInstance();
        engine::HttpClient::destroyInstance();
        engine::drainMainThreadQueue();
        engine::Director::getInstance()->reset();
        bridge::JavaBridge::getInstance()->reset();
        push::PluginRegistry::getInstance()->reset();
        UserProfile::destroyInstance();
        engine::UserDefault::destroyInstance();
        GPGSManager::isSignedIn = false;
    }
};

}  // namespace online_test
