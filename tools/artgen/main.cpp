// kolbaro-artgen [--times] OUT_DIR: draws every picture the game names and writes the sprite-sheet,
// font, particle and skeleton files beside them. Runs at build time; the same sources always give
// the same files. Exit status 1 when any file could not be written.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "tools/artgen/Jobs.h"

int main(int argc, char** argv) {
    bool showTimes = argc == 3 && std::string(argv[1]) == "--times";
    if (argc != 2 && !showTimes) {
        std::fprintf(stderr, "usage: %s [--times] OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[argc - 1];
    auto start = std::chrono::steady_clock::now();

    artgen::Jobs jobs;
    // The biggest pictures are queued first so that the threads finish together.
    artgen::addKitchenJobs(jobs);
    artgen::addLogoJobs(jobs);
    artgen::addUiJobs(jobs);
    artgen::addPotJobs(jobs);
    artgen::addCookJobs(jobs);
    artgen::addBubbleJobs(jobs);
    artgen::addDataJobs(jobs);

    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    std::mutex messages;
    auto worker = [&]() {
        for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            auto jobStart = std::chrono::steady_clock::now();
            bool ok = jobs[i].run(outDir);
            double jobSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - jobStart).count();
            std::lock_guard<std::mutex> lock(messages);
            if (!ok) {
                std::fprintf(stderr, "artgen: %s failed\n", jobs[i].name.c_str());
                ++failures;
            }
            if (showTimes) std::printf("  %-24s %6.3f s\n", jobs[i].name.c_str(), jobSeconds);
        }
    };
    unsigned threadCount = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) threads.emplace_back(worker);
    for (auto& thread : threads) thread.join();

    // Hand back the font and glyph caches, so that leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu jobs in %.2f s into %s\n", jobs.size(), seconds, outDir.c_str());
    return failures == 0 ? 0 : 1;
}
