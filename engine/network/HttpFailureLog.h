// The log lines of failed HTTP requests: each failure is said once with its kind, and the same
// failure coming again is counted rather than said again, its count said when a request next
// succeeds or fails otherwise (or the client goes). Every HTTP client of the engine reports its
// answers here. Main thread only; the lines name no address (server addresses are configuration).
#pragma once

#include <string>

namespace engine {

class HttpFailureLog {
  public:
    // What went wrong, as the log line names it.
    enum class Kind { TLS, STATUS, TIME_OUT, SIZE, CONNECTION, ADDRESS, TRANSFER };
    static const char* kindName(Kind kind);

    // A failed request: kind, and a detail without addresses ("HTTP status 503").
    static void failed(Kind kind, const std::string& detail);
    // A request that succeeded ends a run of repeated failures.
    static void succeeded();
    // Says the count of a run of repeated failures still open (the client is going).
    static void flush();
};

}  // namespace engine
