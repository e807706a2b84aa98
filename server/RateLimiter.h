// Token buckets by key (an address, a player): each key may spend `burst` requests at once and
// earns `perSecond` back. Thread-safe; keys unseen for a minute are forgotten. Each server
// process keeps its own buckets.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    // perSecond 0 lets every request through.
    RateLimiter(double perSecond, double burst);
    // Whether key may make one more request now (and counts it when so).
    bool allow(const std::string& key);
    // The same, at a given time (tests step the clock).
    bool allowAt(const std::string& key, std::chrono::steady_clock::time_point now);

  private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point last;
    };
    void forgetIdle(std::chrono::steady_clock::time_point now);

    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::chrono::steady_clock::time_point lastSweep_;
};

}  // namespace server
