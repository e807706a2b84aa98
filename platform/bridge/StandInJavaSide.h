// The Java side for runs without a phone (the headless engine, the desktop game): it answers
// "fetchUserAgent" with "setUserAgent" carrying the game's own user agent,
// "Kolbaro/VERSION (OS; ARCH)" of the machine it runs on, and takes every other message without
// an answer. Made and owned by the bridge unless a host installs another.
#pragma once

#include <string>

#include "platform/bridge/JavaSide.h"

namespace bridge {

class StandInJavaSide : public JavaSide {
  public:
    // "Kolbaro/" + the project's version + " (" + the system's name + "; " + its machine
    // architecture + ")", such as "Kolbaro/0.1 (Linux; x86_64)".
    static std::string defaultUserAgent();

    explicit StandInJavaSide(std::string userAgent = defaultUserAgent())
        : userAgent_(std::move(userAgent)) {}
    void receiveFromNative(const std::string& envelope) override;
    const std::string& getUserAgent() const { return userAgent_; }

  private:
    std::string userAgent_;
};

}  // namespace bridge
