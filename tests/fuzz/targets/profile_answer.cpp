// One answer of the profile server, handed to the handler of the request it answers (chosen by
// KOLBARO_FUZZ_ANSWER when the target is built), or a social-network record from the Java side.
// The client points at an address it refuses, so the requests that handlers send never leave.
#include "FuzzWorkspace.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/storage/UserDefault.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"

#ifndef KOLBARO_FUZZ_ANSWER
#define KOLBARO_FUZZ_ANSWER 0
#endif

namespace {
enum Answer { ANONYMOUS_PROFILE, PROFILE_UPDATE, LOGIN, SCORE, LEADERBOARD, SOCIAL_RECORD };

std::string urlOf(Answer answer) {
    switch (answer) {
        case ANONYMOUS_PROFILE:
            return VorlixProfileManager::getAnonymousProfileUrl();
        case PROFILE_UPDATE:
            return VorlixProfileManager::getProfileUpdateUrl();
        case LOGIN:
            return VorlixProfileManager::getLoginUrl();
        case SCORE:
            return VorlixProfileManager::getScoreUrl();
        default:
            return VorlixProfileManager::getLeaderboardUrl();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    const auto answer = static_cast<Answer>(KOLBARO_FUZZ_ANSWER);
    engine::UserDefault::getInstance()->setStringForKey(UserProfile::kStoreKey,
                                                        R"({"id": "u1", "userName": "cook"})");
    UserProfile::destroyInstance();
    VorlixProfileManager::destroyInstance();
    VorlixProfileManager::setBaseUrl("http://fuzz.invalid/");
    VorlixProfileManager::setGameID("g1");
    auto* manager = VorlixProfileManager::getInstance();
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (answer == SOCIAL_RECORD) {
        manager->fetchDetailsFBCallback(body);
    } else {
        auto* request = engine::HttpRequest::create();
        request->setUrl(urlOf(answer));
        request->setTag(urlOf(answer));
        request->setRequestType(answer == LEADERBOARD ? engine::HttpRequest::Type::GET
                                                      : engine::HttpRequest::Type::POST);
        auto* response = engine::HttpResponse::create(request);
        response->setSucceed(true);
        response->setResponseCode(200);
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
        manager->onHttpRequestCompleted(nullptr, response);
    }
    VorlixProfileManager::destroyInstance();
    UserProfile::destroyInstance();
    workspace.clear();
    return 0;
}
