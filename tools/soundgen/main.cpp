// kolbaro-soundgen OUT_DIR: synthesises every sound the game plays and writes each as a WAV file
// under the name the game uses (SDL_mixer reads the format from the content, not the name).
// Deterministic; exit status 1 when any file could not be written.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/Sounds.h"

namespace {

struct Sound {
    const char* name;
    soundgen::Buffer (*make)();
};

const Sound kSounds[] = {
    {"sound/game_sound.aac", soundgen::makeTune},
    {"sound/cheering.mp3", soundgen::makeCheering},
    {"sound/logosound.aac", soundgen::makeLogoJingle},
    {"sound/fail.mp3", soundgen::makeFail},
    {"sound/pop.aac", soundgen::makePop},
    {"sound/bursting_1.mp3", soundgen::makeBurstSmall},
    {"sound/bursting_2.mp3", soundgen::makeBurstBig},
    {"sound/water_splash.mp3", soundgen::makeWaterSplash},
    {"sound/spark.aac", soundgen::makeSpark},
    {"sound/tick.mp3", soundgen::makeTick},
    {"sound/lost.mp3", soundgen::makeLost},
    {"sound/wow.mp3", soundgen::makeWow},
    {"sound/gee.mp3", soundgen::makeGee},
    {"sound/Oooo.mp3", soundgen::makeOooo},
    {"sound/ahhh.mp3", soundgen::makeAhhh},
    {"sound/ohhh.mp3", soundgen::makeOhhh},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    auto start = std::chrono::steady_clock::now();
    const size_t count = sizeof kSounds / sizeof kSounds[0];
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&]() {
        for (size_t i = next++; i < count; i = next++) {
            if (!kSounds[i].make().write(outDir, kSounds[i].name)) ++failures;
        }
    };
    unsigned threadCount = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) threads.emplace_back(worker);
    for (auto& thread : threads) thread.join();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soundgen: %zu sounds in %.2f s into %s\n", count, seconds, outDir.c_str());
    return failures == 0 ? 0 : 1;
}
