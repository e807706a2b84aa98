// kolbaro: the game on the desktop. In a window by default; with --headless it runs off-screen and
// writes PNG screenshots of chosen frames (no display, no sound card needed). The Java side and the
// push service are the platform's stand-ins (bridge::StandInJavaSide, push::OneSignalPush), which
// the bridge and the plug-in registry use unless a host installs others; with --java the Java
// side runs in a Java VM and the bridge reaches it over JNI.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/render/WindowRenderView.h"
#include "hosts/desktop/DesktopAudio.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/EditorRun.h"
#include "hosts/desktop/GameStart.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/ReplayRun.h"
#include "hosts/desktop/ReplayShelf.h"
#include "hosts/desktop/ScreenshotPlan.h"
#include "platform/push/PluginRegistry.h"
#include "shell/AppDelegate.h"

namespace desktop {
namespace {

struct Run {
    long long level = 0;
    long long seed = 1;
    int width = 540, height = 960;
    InputScript script;
    std::unique_ptr<ReplayRun> replay;  // --replay: the file played back
    // Records every game's replay, except while one is played back.
    std::unique_ptr<ReplayShelf> shelf;

    // The game as the run starts it: the launch, then a level or a replay when asked for.
    bool start(AppDelegate& app) {
        const bool started = startLaunch(app);
        // On the desktop the picture keeps its proportions in a window of any shape, with bars;
        // touches map through the same area (RenderView::designArea).
        if (engine::RenderView* view = engine::Director::getInstance()->getRenderView())
            view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::SHOW_ALL);
        return started;
    }
    bool startLaunch(AppDelegate& app) {
        if (replay) return replay->start(app);
        // The first game's seed is the run's own when it opens a level at once.
        shelf = std::make_unique<ReplayShelf>(level && seed >= 0 ? seed : -1);
        return startGame(app, level);
    }
    void beforeFrame(long long frame) {
        script.runFrame(frame);
        if (replay) replay->beforeFrame();
    }
    void stop() {
        if (shelf) shelf->finish();
    }
};

bool readRun(const DesktopOptions& options, Run* run) {
    if (!options.getInt("--level", 0, &run->level)) return false;
    if (options.has("--level") && run->level < 1) {
        fprintf(stderr, "kolbaro: --level wants 1 to 60\n");
        return false;
    }
    if (options.has("--size") && !parseSize(options.get("--size"), &run->width, &run->height)) {
        fprintf(stderr, "kolbaro: --size wants WxH, such as 540x960\n");
        return false;
    }
    if (options.has("--script") && !run->script.load(options.get("--script"))) return false;
    if (!options.getInt("--seed", 1, &run->seed)) return false;
    // Without --seed a window's first game draws its seed from the run's generator, which the
    // launch seeded afresh (RunSeed); an off-screen run keeps seed 1.
    if (!options.has("--seed") && !options.has("--headless")) run->seed = -1;
    if (options.has("--replay")) {
        if (options.has("--level")) {
            fprintf(stderr, "kolbaro: --replay plays its own level; --level does not go with it\n");
            return false;
        }
        run->replay = std::make_unique<ReplayRun>();
        if (!run->replay->load(options.get("--replay"))) return false;
    }
    return true;
}

// Only web addresses leave the game, handed to the desktop's opener without a shell.
bool openInBrowser(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::log("kolbaro: not opening %s (only web addresses are opened)", url.c_str());
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

// The screenshot paths go to standard output; everything else the libraries print there (the
// physics library's banner) goes to standard error instead.
int runHeadless(const DesktopOptions& options, Run& run) {
    FILE* paths = engine::takeStandardOutput();
    std::unique_ptr<FILE, int (*)(FILE*)> closer(paths != stderr ? paths : nullptr, fclose);
    long long frames = 0;
    if (!options.getInt("--frames", run.replay ? run.replay->endFrame() : 0, &frames)) return 2;
    ScreenshotPlan plan;
    if (!plan.parse(options.getAll("--screenshot"), frames)) return 2;
    auto canvas = engine::OffscreenCanvas::create(run.width, run.height);
    if (!canvas) return 1;

    auto* director = engine::Director::getInstance();
    director->setRenderView(engine::RenderView::createWithRect(
        "Kolbaro", engine::Rect(0, 0, float(run.width), float(run.height))));
    long long frame = 0;
    int failures = 0;
    director->setFrameRenderer([&](engine::Scene* scene) {
        const std::vector<std::string>* files = plan.filesAt(frame);
        if (!files) return;
        canvas->draw(scene);
        for (const std::string& file : *files) {
            if (canvas->savePng(file))
                fprintf(paths, "%s\n", file.c_str());
            else
                ++failures;
        }
        fflush(paths);
    });

    startSound(options.has("--silent"));
    AppDelegate& app = makeApplication(options.has("--java"));
    if (!run.start(app)) return 2;
    for (frame = 1; frame <= plan.frameCount() && !director->isEnded(); ++frame) {
        run.beforeFrame(frame);
        director->mainLoop(static_cast<float>(director->getAnimationInterval()));
    }
    run.stop();
    std::vector<std::string> missed = plan.filesAfter(frame - 1);
    for (const std::string& file : missed)
        fprintf(stderr, "kolbaro: the game ended at frame %lld, before the screenshot %s\n",
                frame - 1, file.c_str());
    director->reset();
    canvas.reset();
    return failures || !missed.empty() ? 1 : 0;
}

// The processor time the main thread has used: a frame's work whatever else the machine runs.
long long threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int runWindowed(const DesktopOptions& options, Run& run) {
    engine::WindowRenderView* view =
        engine::WindowRenderView::create("Kolbaro", run.width, run.height);
    if (!view) {
        fprintf(stderr, "kolbaro: no window (no display?); try --headless\n");
        return 1;
    }
    view->retain();
    auto* director = engine::Director::getInstance();
    director->setRenderView(view);
    director->setFrameRenderer([view](engine::Scene* scene) { view->present(scene); });
    engine::Application::setOpenURLHandler(openInBrowser);
    startSound(options.has("--silent"));

    AppDelegate& app = makeApplication(options.has("--java"));
    if (!run.start(app)) {
        view->release();
        return 2;
    }
    FILE* frameTimes = nullptr;
    if (options.has("--frame-times")) {
        frameTimes = fopen(options.get("--frame-times").c_str(), "w");
        if (!frameTimes)
            fprintf(stderr, "kolbaro: cannot write %s; no frame times\n",
                    options.get("--frame-times").c_str());
    }
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (long long frame = 1; !director->isEnded(); ++frame) {
        const auto began = Clock::now();
        const long long beganOnCpu = frameTimes ? threadCpuMicroseconds() : 0;
        view->pollEvents();
        run.beforeFrame(frame);
        double interval = director->getAnimationInterval();
        director->mainLoop(static_cast<float>(interval));
        if (frameTimes) {
            // A line at once: a measuring script may end the run at any moment.
            const auto wall =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
            fprintf(frameTimes, "%lld %lld %lld\n", frame, static_cast<long long>(wall.count()),
                    threadCpuMicroseconds() - beganOnCpu);
            fflush(frameTimes);
        }
        // Frames keep to the director's interval, never faster (presenting may already have
        // waited for the display); after a long stall the clock starts afresh instead of racing
        // to catch up.
        next +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_for(next - now);
        else if (now - next > std::chrono::milliseconds(250))
            next = now;
    }
    if (frameTimes) fclose(frameTimes);
    run.stop();
    director->reset();
    view->end();
    view->release();
    return 0;
}

}  // namespace
}  // namespace desktop

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // "--editor" takes the level to edit when one follows it.
    long long editLevel = 0;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--editor" || args[i + 1].rfind("--", 0) == 0) continue;
        char* end = nullptr;
        editLevel = strtoll(args[i + 1].c_str(), &end, 10);
        if (*end != 0 || editLevel < 1 || editLevel > 100000) {
            fprintf(stderr, "kolbaro: --editor wants a level number, not %s\n",
                    args[i + 1].c_str());
            return 2;
        }
        args.erase(args.begin() + static_cast<long>(i) + 1);
        break;
    }
    desktop::DesktopOptions options;
    if (!options.parse(args)) return 2;
    if (options.has("--help")) {
        fputs(desktop::kUsage, stdout);
        return 0;
    }
    bool headless = options.has("--headless");
    if (!headless && (options.has("--screenshot") || options.has("--frames"))) {
        fprintf(stderr, "kolbaro: --screenshot and --frames belong to --headless runs\n");
        return 2;
    }
    if (headless) {
        // No window is opened; these keep SDL from looking for a display or a sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (options.has("--editor") && headless) {
        fprintf(stderr,
                "kolbaro: the editor needs a window; kolbaro-sim edit runs editor scripts\n");
        return 2;
    }
    desktop::Run run;
    if (!desktop::applyCommonOptions(options) || !desktop::readRun(options, &run)) return 2;
    int status = options.has("--editor") ? desktop::runEditor(options, editLevel)
                 : headless              ? desktop::runHeadless(options, run)
                                         : desktop::runWindowed(options, run);
    // Threads of the network client and the push plug-in stop before the libraries they use
    // are torn down at exit.
    engine::HttpClient::destroyInstance();
    push::PluginRegistry::getInstance()->reset();
    desktop::stopSound();
    return status;
}
