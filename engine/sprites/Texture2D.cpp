#include "engine/sprites/Texture2D.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
// A PNG starts with an 8-byte signature and then the IHDR chunk: length, type, width, height.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kHeaderBytes = 24;
// Anything larger is not a picture this game could show.
constexpr uint32_t kMaxSide = 1u << 16;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
}  // namespace

bool Texture2D::readPngSize(const std::string& fullPath, int& width, int& height) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    unsigned char header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) return false;
    if (std::memcmp(header, kPngSignature, sizeof kPngSignature) != 0) return false;
    if (std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    uint32_t w = bigEndian32(header + 16);
    uint32_t h = bigEndian32(header + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine
