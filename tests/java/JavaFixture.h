// Shared set-up of the JVM tests. A process can create one Java VM only, so the whole binary
// shares one, started before the first test with the game's jar and the test probe's jar
// (JavaVmEnvironment.cpp). Each test gets the online tests' fresh writable directory and
// singletons, then calls the application-init entry point as the phone's glue does, and installs
// the probe (org.kolbaro.probe.BridgeProbe) over the Java side's handlers.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "online/OnlineFixture.h"
#include "platform/bridge/BridgeValue.h"

class MainScene;

namespace java_test {

// The test thread's environment in the binary's VM (null when it could not start).
JNIEnv* vmEnv();

class JavaTest : public online_test::OnlineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    static JNIEnv* env() { return vmEnv(); }
    static void frame();
    static void frames(int count);

    // Runs the launch sequence and steps frames until the title menu runs; null if it never does.
    MainScene* launchToTitleMenu();

    // Probe and Java-side calls; each fails the test when Java throws.
    std::vector<std::string> probeReceived();
    std::string probeWriteEnvelope(const std::string& name, const std::string& key,
                                   const std::string& value);
    void probeSendRawFromThread(jstring envelope);
    void probeSendRawFromThread(const std::string& utf8) { probeSendRawFromThread(javaText(utf8)); }
    void probeSendFromThreads(int threads, int each);
    std::string javaUserAgent();
    // A Java string of UTF-16 units as given (an unpaired surrogate too) / of a UTF-8 text.
    jstring javaUnits(const std::u16string& units);
    jstring javaText(const std::string& utf8);
    // Java's own static Bridge.sendToNative, called on this thread.
    void bridgeSendToNative(jstring envelope);

    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    std::vector<std::string> entryLog_;  // what the entry point logged

  private:
    jclass probeClass();
};

// A node in the running scene with a handler for every message name given, recording what came.
class Recorder : public engine::Node {
  public:
    struct Heard {
        std::string name;
        bool hadParams;
        bridge::BridgeValue params;
    };
    static Recorder* create(const std::vector<std::string>& names);
    std::vector<Heard> heard;

  private:
    ~Recorder() override;
};

}  // namespace java_test
