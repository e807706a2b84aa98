// The engine's HTTP client: requests run one after another, in the order sent, on one network
// thread (libcurl); each answer is handed to the main thread and reaches its request's callback
// at the start of the next frame, a failed one said in the log first (HttpFailureLog). A
// singleton: send, configure and destroy on the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpRequest;
class HttpResponse;

class HttpClient {
  public:
    static HttpClient* getInstance();
    // Stops the network thread and joins it: a transfer in progress is aborted at once (logged),
    // not at its next time-out. Requests not yet answered are dropped: their callbacks never
    // run, their references are released.
    static void destroyInstance();

    // Keeps a reference to the request until its callback has run. Null is logged and ignored.
    void send(HttpRequest* request);

    // Cookies from every answer are kept in this file (read at the next request, written after
    // every transfer, so they survive a restart) and sent with every later request. Null or
    // empty keeps cookies in memory for this run only. Without this call no cookies are kept.
    void enableCookies(const char* cookieFile);
    std::string getCookieFilename() const;

    // Seconds to establish a connection, and for the whole transfer; apply to requests sent from
    // then on. Values below 1 are logged and ignored: a server that never answers must not hold
    // back the requests behind it forever.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return totalTimeout_; }

    static constexpr int kDefaultConnectTimeout = 10;
    static constexpr int kDefaultTotalTimeout = 30;
    // Larger answers fail rather than fill the memory.
    static constexpr size_t kMaxResponseSize = 32u << 20;
    // TLS answers are verified (peer and host name) always. The authorities trusted are those of
    // the PEM file under this configuration key when it is set, else of the file that
    // CURL_CA_BUNDLE or SSL_CERT_FILE names (in that order), else the system's; read at send().
    static constexpr const char* kCaFileKey = "httpCaFile";

    // Internal: a request as the network thread sees it, and what came back.
    struct Job;
    struct Result;

  private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void networkLoop();
    void deliver(std::unique_ptr<Job> job, std::unique_ptr<Result> result);
    static void complete(unsigned generation, HttpRequest* request, std::shared_ptr<Result> result);
    // Each client made has a generation of its own; the live instance of one, or nullptr once it
    // is destroyed.
    static unsigned nextGeneration();
    static HttpClient* liveInstance(unsigned generation);

    const unsigned generation_;
    int connectTimeout_ = kDefaultConnectTimeout;
    int totalTimeout_ = kDefaultTotalTimeout;
    bool cookiesEnabled_ = false;
    std::string cookieFile_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<Job>> queue_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};  // read by the transfer in progress
    void* multi_ = nullptr;  // the transfers' libcurl multi handle; woken to stop one at once
    std::thread thread_;
};

}  // namespace engine
