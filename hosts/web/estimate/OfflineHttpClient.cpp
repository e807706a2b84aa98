// The engine's HTTP client (engine/network/HttpClient.h) in the difficulty worker, which talks to
// no server: every request is answered as failed, through the main-thread queue at the start of
// a frame, as the simulator's requests to its closed port are on the desktop.
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

struct HttpClient::Job {};
struct HttpClient::Result {};

HttpClient::HttpClient() : generation_(nextGeneration()) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: send without a request; ignored");
        return;
    }
    request->retain();
    const unsigned generation = generation_;
    runOnMainThread([generation, request] { complete(generation, request, nullptr); });
}

void HttpClient::enableCookies(const char* cookieFile) {
    cookiesEnabled_ = true;
    cookieFile_ = cookieFile ? cookieFile : "";
}

std::string HttpClient::getCookieFilename() const {
    return cookieFile_;
}

// A client destroyed since the request was sent answers no one.
void HttpClient::complete(unsigned generation, HttpRequest* request, std::shared_ptr<Result>) {
    HttpClient* client = liveInstance(generation);
    if (client && request->getResponseCallback()) {
        auto* response = new HttpResponse(request);
        response->setSucceed(false);
        response->setResponseCode(0);
        response->setErrorBuffer("no network in the difficulty worker");
        request->getResponseCallback()(client, response);
        response->release();
    }
    request->release();
}

}  // namespace engine
