// The Java side for runs without a phone (the headless engine, the desktop game): it answers
// "fetchUserAgent" with "setUserAgent" carrying a fixed Android-like user agent, and takes every
// other message without an answer. Made and owned by the bridge unless a host installs another.
#pragma once

#include <string>

#include "platform/bridge/JavaSide.h"

namespace bridge {

class StandInJavaSide : public JavaSide {
  public:
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.6099.144 Mobile Safari/537.36";

    explicit StandInJavaSide(std::string userAgent = kDefaultUserAgent)
        : userAgent_(std::move(userAgent)) {}
    void receiveFromNative(const std::string& envelope) override;
    const std::string& getUserAgent() const { return userAgent_; }

  private:
    std::string userAgent_;
};

}  // namespace bridge
