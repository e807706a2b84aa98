#include "engine/network/HttpFailureLog.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

struct Run {
    std::string failure;  // kind and detail as logged; empty while no failure is repeating
    long repeats = 0;     // after the logged one
};

// Never destroyed: the client's own exit handler may still say a count after static objects
// made later have gone.
Run& run() {
    static Run* current = new Run();
    return *current;
}

void closeRun() {
    Run& current = run();
    if (current.repeats > 0)
        log("HttpClient: the failure \"%s\" came %ld more time%s", current.failure.c_str(),
            current.repeats, current.repeats == 1 ? "" : "s");
    current = Run();
}

}  // namespace

const char* HttpFailureLog::kindName(Kind kind) {
    switch (kind) {
        case Kind::TLS:
            return "TLS";
        case Kind::STATUS:
            return "status";
        case Kind::TIME_OUT:
            return "time-out";
        case Kind::SIZE:
            return "size";
        case Kind::CONNECTION:
            return "connection";
        case Kind::ADDRESS:
            return "address";
        case Kind::TRANSFER:
            break;
    }
    return "transfer";
}

void HttpFailureLog::failed(Kind kind, const std::string& detail) {
    const std::string failure = std::string(kindName(kind)) + ": " + detail;
    Run& current = run();
    if (failure == current.failure) {
        ++current.repeats;
        return;
    }
    closeRun();
    log("HttpClient: a request failed (%s)", failure.c_str());
    run().failure = failure;
}

void HttpFailureLog::succeeded() {
    closeRun();
}

void HttpFailureLog::flush() {
    closeRun();
}

}  // namespace engine
