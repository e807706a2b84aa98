/*
 * Has the web page's worker play the games that estimate a level's difficulty. start() writes the
 * level to a scratch folder, reads the two files back, packs them as JSON text and gets a run
 * number from the page. poll() asks for that run's state and, once a report or an error is there,
 * stops the run and takes the figures over. run_ above zero is the one sign of a run going, so
 * cancel() and the end of a run both set it to 0. Without Emscripten the page calls are stubs that
 * give no run.
 */
#include "hosts/editor/WorkerEstimate.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/JsonReader.h"
#include "hosts/editor/JsonText.h"
#include "hosts/editor/LevelFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace {

// The page's runner (kolbaro-estimate.js). start: the run's number, or 0 when the page has no
// worker to give it; poll: the run's state as JSON text (malloc'd, the caller frees it).
EM_JS(int, kolbaro_estimate_start, (int level, int seeds, int shots, const char* files), {
    if (!window.kolbaroEstimate) return 0;
    return window.kolbaroEstimate.start(level, seeds, shots, JSON.parse(UTF8ToString(files)));
});
// The buffer is measured in UTF-8 bytes plus one for the terminator, as a JavaScript string's own
// length counts UTF-16 units and falls short for text outside ASCII.
EM_JS(char*, kolbaro_estimate_poll, (int run), {
    const text = window.kolbaroEstimate ? window.kolbaroEstimate.poll(run) : '{}';
    const bytes = lengthBytesUTF8(text) + 1;
    const at = _malloc(bytes);
    stringToUTF8(text, at, bytes);
    return at;
});
EM_JS(void, kolbaro_estimate_stop, (int run), {
    if (window.kolbaroEstimate) window.kolbaroEstimate.stop(run);
});
EM_JS(void, kolbaro_estimate_pause, (int run, int paused), {
    if (window.kolbaroEstimate) window.kolbaroEstimate.pause(run, !!paused);
});

int startOnPage(int level, int seeds, int shots, const std::string& files) {
    return kolbaro_estimate_start(level, seeds, shots, files.c_str());
}
std::string pollPage(int run) {
    char* text = kolbaro_estimate_poll(run);
    // Copied before the free below, since the buffer came from _malloc on the page's side.
    std::string copy = text ? text : "";
    free(text);
    return copy;
}
void stopOnPage(int run) {
    kolbaro_estimate_stop(run);
}
void pauseOnPage(int run, bool paused) {
    kolbaro_estimate_pause(run, paused ? 1 : 0);
}

}  // namespace
#else
namespace {
// Number 0 is what start() reads as no worker, so run_ stays 0 and poll() returns before it asks
// for a state.
int startOnPage(int, int, int, const std::string&) {
    return 0;
}
std::string pollPage(int) {
    return "{}";
}
void stopOnPage(int) {}
void pauseOnPage(int, bool) {}
}  // namespace
#endif

namespace editor {
namespace {

constexpr const char* kCopyFolder = "/tmp/kolbaro-estimate";

// A member that is missing or not an int reads as 0, so a state without a figure does not fail the
// poll.
int intMember(const rapidjson::Value& v, const char* key) {
    auto m = v.FindMember(key);
    return m != v.MemberEnd() && m->value.IsInt() ? m->value.GetInt() : 0;
}

std::string stringMember(const rapidjson::Value& v, const char* key) {
    auto m = v.FindMember(key);
    return m != v.MemberEnd() && m->value.IsString() ? m->value.GetString() : "";
}

}  // namespace

WorkerEstimate::~WorkerEstimate() {
    cancel();
}

bool WorkerEstimate::start(const LevelDocument& level) {
    cancel();
    clearResult();
    // The two files as the game reads them, sent as texts with their paths in an assets folder.
    std::error_code ignored;
    std::filesystem::remove_all(kCopyFolder, ignored);
    const int number = writePlayCopy(level, kCopyFolder);
    LevelFiles copy(kCopyFolder);
    std::string files = "[";
    for (const std::string& path :
         {copy.levelPath(number), copy.scenePath(LevelDocument::defaultSceneName(number))}) {
        const std::optional<std::string> text = LevelFiles::readFile(path);
        if (!text) {
            error_ = "cannot write the level's copy for the estimate";
            return false;
        }
        // A comma goes before each element but the first, when files holds only "[". The path is
        // cut after the folder and its slash, so "/tmp/kolbaro-estimate/json/Level7.json" is sent
        // as "json/Level7.json".
        files += std::string(files.size() > 1 ? "," : "") + "{\"path\":" +
                 jsontext::quoted(path.substr(std::string(kCopyFolder).size() + 1), false) +
                 ",\"text\":" + jsontext::quoted(*text, false) + "}";
    }
    files += "]";
    std::filesystem::remove_all(kCopyFolder, ignored);
    run_ = startOnPage(number, seeds_, level.shots, files);
    if (run_ <= 0) {
        run_ = 0;
        error_ = "this page has no worker to play it in";
        return false;
    }
    // A pause asked for before this run began is passed on to it, or the new run would play while
    // paused_ says otherwise.
    if (paused_) holdRun();
    return true;
}

void WorkerEstimate::poll() {
    if (run_ <= 0) return;
    rapidjson::Document state;
    // An answer that does not parse to an object is passed over; run_ stays, and the next poll
    // asks again.
    if (!engine::JsonReader::parse(pollPage(run_), state) || !state.IsObject()) return;
    played_ = intMember(state, "played");
    // total_ keeps its earlier value until the page names one above zero.
    if (intMember(state, "total") > 0) total_ = intMember(state, "total");
    const std::string failed = stringMember(state, "error");
    const std::string report = stringMember(state, "report");
    if (failed.empty() && report.empty()) return;
    stopOnPage(run_);
    run_ = 0;
    if (!failed.empty())
        error_ = failed;
    else
        readReport(report);
    if (!error_.empty())
        engine::log("kolbaro --editor: the difficulty estimate: %s", error_.c_str());
    // error_ is looked at after the report is read, so done_ needs both the run and the reading to
    // have left none.
    done_ = error_.empty();
}

void WorkerEstimate::cancel() {
    if (run_ > 0) stopOnPage(run_);
    run_ = 0;
}

void WorkerEstimate::holdRun() {
    pauseOnPage(run_, true);
}

void WorkerEstimate::releaseRun() {
    pauseOnPage(run_, false);
}

}  // namespace editor
