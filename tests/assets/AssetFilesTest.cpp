// The readers of this folder reject the damage a broken generator or an interrupted write leaves,
// so the asset tests cannot pass on a bad file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

// One way to spoil a good file: apply edits a copy of the bytes in place, and what names the case
// in a failure message.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

}  // namespace

TEST(AssetFiles, PngReaderRejectsDamagedPictures) {
    const std::string good = readFile(buildAssets() + "4.png");
    // The undamaged file must pass first, or the rejections below would prove nothing.
    ASSERT_TRUE(readPng(good).valid);
    // The 12 bytes cut in the second case are the size of a chunk without data, such as IEND, so
    // the walk runs out before it meets its end mark.
    const Damage damages[] = {
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"last chunk missing", [](std::string& b) { b.resize(b.size() - 12); }},
        {"a flipped data byte", [](std::string& b) { b[b.size() / 2] ^= 0x40; }},
        {"no signature", [](std::string& b) { b[1] = 'X'; }},
        {"empty", [](std::string& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        d.apply(bytes);
        EXPECT_FALSE(readPng(bytes).valid) << d.what;
    }
}

TEST(AssetFiles, WavReaderRejectsDamagedSounds) {
    // The contents are read as WAV, whatever the extension says.
    const std::string good = readFile(buildAssets() + "sound/pop.aac");
    ASSERT_TRUE(readWav(good).valid);
    const Damage damages[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() - 100); }},
        {"not RIFF", [](std::string& b) { b[0] = 'X'; }},
        {"no data chunk",
         [](std::string& b) {
             // 36 bytes hold the 12-byte header and a 16-byte "fmt " chunk with its 8-byte head.
             // The size field becomes 28, which is 36 - 8, so the size check passes and the search
             // for data is what fails.
             b.resize(36);
             b[4] = 28, b[5] = b[6] = b[7] = 0;
         }},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        d.apply(bytes);
        EXPECT_FALSE(readWav(bytes).valid) << d.what;
    }
}
