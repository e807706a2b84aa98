/*
 * Refills a key's bucket by the time since its last request, then takes one token or refuses. One
 * mutex guards all buckets, and idle ones are swept during ordinary calls.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

// A burst below 1 could never hold the whole token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& key) {
    return allowAt(key, std::chrono::steady_clock::now());
}

bool RateLimiter::allowAt(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    forgetIdle(now);
    auto [it, fresh] = buckets_.try_emplace(key);
    Bucket& bucket = it->second;
    if (fresh) {
        bucket.tokens = burst_;
    } else {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        // With 2 per second and burst 5, 1 token after 1.5 s becomes 4.
        if (seconds > 0) bucket.tokens = std::min(burst_, bucket.tokens + seconds * perSecond_);
    }
    // Never moves back, so an older now cannot earn the same time twice.
    bucket.last = std::max(bucket.last, now);
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(std::chrono::steady_clock::time_point now) {
    if (now - lastSweep_ < std::chrono::minutes(1)) return;
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (now - it->second.last > std::chrono::minutes(1))
            it = buckets_.erase(it);
        else
            ++it;
    }
}

}  // namespace server
