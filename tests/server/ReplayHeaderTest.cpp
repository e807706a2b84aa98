// The first line of an uploaded replay is checked before any simulator runs: anything but a
// header of the level, nested however deep, is refused with its reason and never crashes the
// server.
#include <gtest/gtest.h>

#include <string>

#include "server/ReplayVerifier.h"

namespace {

TEST(ReplayHeader, ABadFirstLineIsRefusedBeforeAnythingRuns) {
    std::string deepObjects;
    for (int i = 0; i < 150000; ++i) deepObjects += "{\"a\":";
    const struct {
        const char* name;
        std::string replay;
        const char* reason;
    } cases[] = {
        {"a header of another level", "{\"replay\":\"kolbaro\",\"level\":3,\"seed\":1}\n",
         "not one of this level"},
        {"arrays nested 150,000 deep", std::string(150000, '[') + "\n", "not a JSON header"},
        {"objects nested 150,000 deep", deepObjects + "\n", "not a JSON header"},
        {"not JSON", "replay\n", "not a JSON header"},
    };
    // No simulator is there to run: a refusal comes from the header alone.
    server::ReplayVerifier verifier("/nonexistent/kolbaro-sim", 5, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const server::ReplayVerdict verdict = verifier.verify(2, 100, c.replay);
        EXPECT_FALSE(verdict.verified);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    }
}

}  // namespace
