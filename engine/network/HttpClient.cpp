#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <cstdlib>

#include <atomic>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/network/HttpFailureLog.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Config.h"

namespace engine {

// What the network thread needs of a request, copied on the main thread at send(): the network
// thread never touches a Ref.
struct HttpClient::Job {
    HttpRequest* request = nullptr;  // retained; released on the main thread only
    std::string url;
    bool post = false;
    std::vector<char> body;
    std::vector<std::string> headers;
    int connectTimeout = 0;
    int totalTimeout = 0;
    bool cookies = false;
    std::string cookieFile;
    std::string caFile;  // the authorities to trust; empty: the system's
};

struct HttpClient::Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::vector<char> header;
    std::string error;
    HttpFailureLog::Kind kind = HttpFailureLog::Kind::TRANSFER;  // when it failed
    std::string detail;  // ... for the log: without the address, which curl's own text may hold
    bool aborted = false;
};

namespace {

// A header line can carry only itself: CR and LF would start a new header.
// The reference send() took, travelling back to the main thread with the answer. It is released
// there: by complete(), or by the hold's destructor when the queue is dropped unrun (at exit).
struct HeldRequest {
    explicit HeldRequest(HttpRequest* request) : request_(request) {}
    ~HeldRequest() {
        if (request_) request_->release();
    }
    HttpRequest* take() {
        HttpRequest* request = request_;
        request_ = nullptr;
        return request;
    }

  private:
    HttpRequest* request_;
};

std::string withoutLineBreaks(const std::string& line) {
    std::string clean;
    clean.reserve(line.size());
    for (char c : line)
        if (c != '\r' && c != '\n') clean += c;
    return clean;
}

struct Transfer {
    HttpClient::Result* result;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    auto& body = transfer->result->data;
    if (body.size() + bytes > HttpClient::kMaxResponseSize) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

size_t appendHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    auto& header = transfer->result->header;
    if (header.size() + bytes > HttpClient::kMaxResponseSize) return 0;
    header.insert(header.end(), data, data + bytes);
    return bytes;
}

// Runs the transfer of the handle to its end, or until stopping is set: curl_multi_wakeup from
// the client's destructor ends the wait at once. The code of the finished transfer, or
// CURLE_ABORTED_BY_CALLBACK when it was stopped (no callback of ours aborts with that code).
CURLcode run(CURLM* multi, CURL* curl, const std::atomic<bool>& stopping) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (;;) {
        if (stopping) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            code = CURLE_GOT_NOTHING;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                    code = message->data.result;
            break;
        }
        // Sockets, libcurl's own timers (time-outs), or a wake-up: whichever comes first.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    return code;
}

HttpFailureLog::Kind kindOf(CURLcode code) {
    using Kind = HttpFailureLog::Kind;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return Kind::TIME_OUT;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
            return Kind::TLS;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return Kind::CONNECTION;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return Kind::ADDRESS;
        default:
            return Kind::TRANSFER;
    }
}

// The authorities a TLS answer must be signed by: the configuration's "httpCaFile", else the
// file CURL_CA_BUNDLE or SSL_CERT_FILE names; empty for the system's own. Verification itself
// is never turned off: these only say whom to trust.
std::string trustedAuthorities() {
    std::string configured = Config::getInstance()->getString(HttpClient::kCaFileKey);
    if (!configured.empty()) return configured;
    for (const char* variable : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"})
        if (const char* file = std::getenv(variable); file && *file) return file;
    return "";
}

// The handle's authorities change only when the file does; the system's bundle is the one the
// handle had when it was made (libcurl's build-time default).
void applyAuthorities(CURL* curl, const std::string& caFile, std::string& applied,
                      const std::string& systemBundle) {
    if (caFile == applied) return;
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    else
        curl_easy_setopt(curl, CURLOPT_CAINFO,
                         systemBundle.empty() ? nullptr : systemBundle.c_str());
    applied = caFile;
}

std::string defaultBundle(CURL* curl) {
#if LIBCURL_VERSION_NUM >= 0x075400
    char* bundle = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle) return bundle;
#else
    (void)curl;
#endif
    return "";
}

// Cookie settings stay on the handle between requests; they change only when the file does.
void applyCookies(CURL* curl, const HttpClient::Job& job, bool& applied, std::string& appliedFile) {
    if (!job.cookies || (applied && appliedFile == job.cookieFile)) return;
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, job.cookieFile.c_str());
    if (!job.cookieFile.empty()) curl_easy_setopt(curl, CURLOPT_COOKIEJAR, job.cookieFile.c_str());
    applied = true;
    appliedFile = job.cookieFile;
}

void perform(CURLM* multi, CURL* curl, const HttpClient::Job& job,
             const std::atomic<bool>& stopping, HttpClient::Result& result) {
    Transfer transfer{&result};
    curl_slist* headers = nullptr;
    for (const auto& line : job.headers) headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    if (job.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(job.totalTimeout));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    CURLcode code = run(multi, curl, stopping);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.succeed = false;
        result.aborted = true;
        result.error = "aborted: the client is shutting down";
        log("HttpClient: a transfer in progress was aborted: the client is shutting down");
    } else if (code != CURLE_OK) {
        result.succeed = false;
        result.error = transfer.tooLarge ? "answer too large"
                       : error[0]        ? error
                                         : curl_easy_strerror(code);
        result.kind = transfer.tooLarge ? HttpFailureLog::Kind::SIZE : kindOf(code);
        result.detail =
            transfer.tooLarge
                ? "answer larger than " + std::to_string(HttpClient::kMaxResponseSize >> 20) + " MB"
                : curl_easy_strerror(code);
    } else if (result.code < 200 || result.code > 299) {
        result.succeed = false;
        result.error = "HTTP status " + std::to_string(result.code);
        result.kind = HttpFailureLog::Kind::STATUS;
        result.detail = result.error;
    } else {
        result.succeed = true;
    }
    if (job.cookies && !job.cookieFile.empty()) curl_easy_setopt(curl, CURLOPT_COOKIELIST, "FLUSH");

    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
}

}  // namespace

HttpClient::HttpClient() : generation_(nextGeneration()) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Registered after the TLS library's own exit handler, so it runs first: the network
        // thread stops before the library it may be using is torn down.
        std::atexit(&HttpClient::destroyInstance);
    });
    multi_ = curl_multi_init();
    thread_ = std::thread(&HttpClient::networkLoop, this);
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    abort_ = true;
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(multi_);
    thread_.join();
    if (multi_) curl_multi_cleanup(multi_);
    for (auto& job : queue_) job->request->release();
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
    for (const auto& line : request->getHeaders()) job->headers.push_back(withoutLineBreaks(line));
    job->connectTimeout = connectTimeout_;
    job->totalTimeout = totalTimeout_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job->cookies = cookiesEnabled_;
        job->cookieFile = cookieFile_;
        job->caFile = trustedAuthorities();
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpClient::enableCookies(const char* cookieFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    cookiesEnabled_ = true;
    cookieFile_ = cookieFile ? cookieFile : "";
}

std::string HttpClient::getCookieFilename() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cookieFile_;
}

void HttpClient::networkLoop() {
    CURL* curl = curl_easy_init();
    bool cookiesApplied = false;
    std::string appliedCookieFile;
    const std::string systemBundle = curl ? defaultBundle(curl) : "";
    std::string appliedCaFile;
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        auto result = std::make_unique<Result>();
        if (curl && multi_) {
            applyCookies(curl, *job, cookiesApplied, appliedCookieFile);
            applyAuthorities(curl, job->caFile, appliedCaFile, systemBundle);
            perform(multi_, curl, *job, abort_, *result);
        } else {
            result->error = "no transfer handle";
        }
        deliver(std::move(job), std::move(result));
    }
    // Cleaning up writes the cookie file a last time.
    if (curl) curl_easy_cleanup(curl);
}

void HttpClient::deliver(std::unique_ptr<Job> job, std::unique_ptr<Result> result) {
    auto held = std::make_shared<HeldRequest>(job->request);
    std::shared_ptr<Result> shared(std::move(result));
    unsigned generation = generation_;
    // The lambda is moved into the queue: no copy of the hold stays on this thread.
    runOnMainThread([generation, held = std::move(held), shared = std::move(shared)] {
        complete(generation, held->take(), shared);
    });
}

// Main thread. The client that sent the request may be gone (destroyInstance): then the answer
// is dropped.
void HttpClient::complete(unsigned generation, HttpRequest* request,
                          std::shared_ptr<Result> result) {
    HttpClient* client = liveInstance(generation);
    if (client && result->succeed)
        HttpFailureLog::succeeded();
    else if (client && !result->aborted)
        HttpFailureLog::failed(result->kind, result->detail);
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
