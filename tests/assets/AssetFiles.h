// Readers for the generated assets' containers, strict enough to catch a broken generator: a PNG
// must run chunk by chunk to IEND with good checksums, a WAV must be PCM with a data chunk that
// fits the file. Shared by the tests of this folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets_test {

// The build tree's generated asset folder, ending in '/'.
std::string buildAssets();
// dir/name read whole; empty when it cannot be read.
std::string readFile(const std::string& path);

struct PngInfo {
    bool valid = false;
    std::string error;  // why it is not valid
    uint32_t width = 0, height = 0;
};
PngInfo readPng(const std::string& bytes);

struct WavInfo {
    bool valid = false;
    std::string error;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;  // when the format is 16-bit PCM
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};
WavInfo readWav(const std::string& bytes);

}  // namespace assets_test
