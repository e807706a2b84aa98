// What every backend of HttpClient shares (libcurl's, the browser's fetch, the difficulty
// worker's offline one): the one instance, the generation that tells a destroyed client's late
// answers apart, and the checked time-out settings.
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpFailureLog.h"

namespace engine {

namespace {
HttpClient* instance = nullptr;
unsigned lastGeneration = 0;
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    delete instance;
    instance = nullptr;
    HttpFailureLog::flush();  // a run of repeated failures still open is said
}

unsigned HttpClient::nextGeneration() {
    return ++lastGeneration;
}

HttpClient* HttpClient::liveInstance(unsigned generation) {
    return instance && instance->generation_ == generation ? instance : nullptr;
}

void HttpClient::setTimeoutForConnect(int seconds) {
    if (seconds < 1) {
        log("HttpClient: connect time-out of %d s ignored; keeping %d s", seconds, connectTimeout_);
        return;
    }
    connectTimeout_ = seconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    if (seconds < 1) {
        log("HttpClient: transfer time-out of %d s ignored; keeping %d s", seconds, totalTimeout_);
        return;
    }
    totalTimeout_ = seconds;
}

}  // namespace engine
