// The engine's HTTP client in a browser (engine/network/HttpClient.h), on emscripten_fetch in place
// of libcurl: requests still go one at a time in the order sent, and each answer reaches its
// callback through the main-thread queue at the start of a frame. The browser owns cookies and
// TLS, so enableCookies only records the file name; form posts say they are form posts; a
// User-Agent line is left out (browsers refuse to send one).
#include <emscripten/fetch.h>
#include <strings.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

struct HttpClient::Job {
    HttpRequest* request = nullptr;  // retained until its answer is delivered
    std::string url;
    bool post = false;
    std::vector<char> body;
    std::vector<std::string> headerPairs;  // name, value, name, value...
    int totalTimeout = 0;
};

struct HttpClient::Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::vector<char> header;
    std::string error;
};

namespace {

// One transfer in the browser at a time; the rest wait here, in order. Each entry remembers the
// client that sent it, so a client destroyed meanwhile gets no answers.
struct Pending {
    unsigned generation = 0;
    std::unique_ptr<HttpClient::Job> job;
    // Hands the result to the main-thread queue (made by send(), which may reach the client's
    // own completion).
    std::function<void(std::shared_ptr<HttpClient::Result>)> deliver;
};
std::deque<Pending> waiting;
bool inFlight = false;

std::string trimmed(const std::string& text) {
    size_t from = text.find_first_not_of(" \t");
    size_t to = text.find_last_not_of(" \t");
    return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

std::string withoutLineBreaks(const std::string& line) {
    std::string clean;
    for (char c : line)
        if (c != '\r' && c != '\n') clean += c;
    return clean;
}

void startNext();

void finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    auto result = std::make_shared<HttpClient::Result>();
    result->code = fetch->status;
    if (!transferred || fetch->status == 0) {
        result->error = "no answer from " + pending->job->url;
    } else if (fetch->numBytes > HttpClient::kMaxResponseSize) {
        result->error = "answer too large";
    } else {
        result->data.assign(fetch->data, fetch->data + fetch->numBytes);
        const size_t length = emscripten_fetch_get_response_headers_length(fetch);
        if (length > 0) {
            result->header.resize(length + 1);
            emscripten_fetch_get_response_headers(fetch, result->header.data(), length + 1);
            result->header.resize(length);
        }
        result->succeed = fetch->status >= 200 && fetch->status <= 299;
        if (!result->succeed) result->error = "HTTP status " + std::to_string(fetch->status);
    }
    emscripten_fetch_close(fetch);
    pending->deliver(result);
    delete pending;
    inFlight = false;
    startNext();
}

void succeeded(emscripten_fetch_t* fetch) {
    finish(fetch, true);
}
void failed(emscripten_fetch_t* fetch) {
    finish(fetch, fetch->status != 0);
}

void startNext() {
    if (inFlight || waiting.empty()) return;
    auto* pending = new Pending(std::move(waiting.front()));
    waiting.pop_front();
    const HttpClient::Job& job = *pending->job;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job.post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(job.totalTimeout) * 1000;
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.userData = pending;
    // The array of C strings the fetch reads during the call; the job keeps the texts.
    static std::vector<const char*> headers;
    headers.clear();
    for (const std::string& text : job.headerPairs) headers.push_back(text.c_str());
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    if (job.post) {
        attr.requestData = job.body.data();
        attr.requestDataSize = job.body.size();
    }
    inFlight = true;
    emscripten_fetch(&attr, job.url.c_str());
}

}  // namespace

HttpClient::HttpClient() : generation_(nextGeneration()) {}

HttpClient::~HttpClient() {
    // Requests not yet started are dropped; the one in flight is answered to no one.
    for (Pending& pending : waiting)
        if (pending.generation == generation_) pending.job->request->release();
    std::deque<Pending> others;
    for (Pending& pending : waiting)
        if (pending.generation != generation_) others.push_back(std::move(pending));
    waiting.swap(others);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: send without a request; ignored");
        return;
    }
    request->retain();
    auto job = std::make_unique<Job>();
    job->request = request;
    job->url = request->getUrl();
    job->post = request->getRequestType() == HttpRequest::Type::POST;
    if (job->post)
        job->body.assign(request->getRequestData(),
                         request->getRequestData() + request->getRequestDataSize());
    bool typed = false;
    for (const std::string& raw : request->getHeaders()) {
        const std::string line = withoutLineBreaks(raw);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = trimmed(line.substr(0, colon));
        if (name.empty() || strcasecmp(name.c_str(), "User-Agent") == 0) continue;
        if (strcasecmp(name.c_str(), "Content-Type") == 0) typed = true;
        job->headerPairs.push_back(name);
        job->headerPairs.push_back(trimmed(line.substr(colon + 1)));
    }
    if (job->post && !typed) {
        job->headerPairs.push_back("Content-Type");
        job->headerPairs.push_back("application/x-www-form-urlencoded");
    }
    job->totalTimeout = totalTimeout_;
    const unsigned generation = generation_;
    waiting.push_back(
        {generation, std::move(job), [generation, request](std::shared_ptr<Result> result) {
             runOnMainThread(
                 [generation, request, result] { complete(generation, request, result); });
         }});
    startNext();
}

void HttpClient::enableCookies(const char* cookieFile) {
    cookiesEnabled_ = true;
    cookieFile_ = cookieFile ? cookieFile : "";
}

std::string HttpClient::getCookieFilename() const {
    return cookieFile_;
}

// Main thread. The client that sent the request may be gone (destroyInstance): then the answer
// is dropped.
void HttpClient::complete(unsigned generation, HttpRequest* request,
                          std::shared_ptr<Result> result) {
    HttpClient* client = liveInstance(generation);
    if (client && request->getResponseCallback()) {
        auto* response = new HttpResponse(request);
        response->setSucceed(result->succeed);
        response->setResponseCode(result->code);
        response->setResponseData(std::move(result->data));
        response->setResponseHeader(std::move(result->header));
        response->setErrorBuffer(result->error);
        request->getResponseCallback()(client, response);
        response->release();
    }
    request->release();
}

}  // namespace engine
