/*
 * Reads whole files into strings and walks their chunks, reporting the first problem found as text
 * in the result. Both readers work on bytes already in memory, so a test can damage a copy and
 * read it again. Bounds are checked before bytes are fetched, since the integer helpers index
 * without checks of their own.
 */
#include "AssetFiles.h"

#include <fstream>
#include <sstream>

namespace assets_test {

std::string buildAssets() {
    std::string dir = KOLBARO_BUILD_ASSETS;
    // Callers append a bare file name, so the slash is added when absent. An empty folder name
    // stays empty and does not become the root.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened and an empty one look the same to the caller; both readers then
    // reject the empty string.
    if (!in) return "";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

uint32_t be32(const std::string& b, size_t at) {
    // Going through uint8_t stops a byte such as 0x89 from being sign-extended where char is
    // signed, which would spoil the higher bits.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
           (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}

uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

uint32_t crc32(const std::string& b, size_t at, size_t length) {
    static uint32_t table[256];
    static bool ready = false;
    // The table is filled on the first call and kept for later ones.
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    uint32_t c = 0xffffffffu;
    for (size_t i = at; i < at + length; ++i) c = table[(c ^ uint8_t(b[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

PngInfo fail(const std::string& why) {
    PngInfo info;
    info.error = why;
    return info;
}

}  // namespace

PngInfo readPng(const std::string& b) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    if (b.size() < 8 || b.compare(0, 8, signature) != 0) return fail("no PNG signature");
    PngInfo info;
    size_t at = 8;
    bool first = true, sawData = false;
    while (true) {
        // A chunk takes 12 bytes besides its data: length, type and checksum, four each.
        if (at + 12 > b.size()) return fail("file ends inside a chunk header");
        uint32_t length = be32(b, at);
        std::string type = b.substr(at + 4, 4);
        // Testing the length alone first keeps a huge value from wrapping the sum where size_t has
        // 32 bits.
        if (length > b.size() || at + 12 + length > b.size())
            return fail("chunk " + type + " cut off");
        // The checksum covers the type and the data but not the length field, hence 4 + length
        // bytes starting at the type.
        if (crc32(b, at + 4, 4 + length) != be32(b, at + 8 + length))
            return fail("bad checksum in chunk " + type);
        if (first) {
            if (type != "IHDR" || length != 13) return fail("first chunk is not IHDR");
            info.width = be32(b, at + 8);
            info.height = be32(b, at + 12);
            first = false;
        }
        if (type == "IDAT") sawData = true;
        // With the 13-byte IHDR at 8, the next chunk starts at 8 + 12 + 13 = 33.
        at += 12 + length;
        if (type == "IEND") break;
    }
    if (!sawData) return fail("no image data");
    if (info.width == 0 || info.height == 0) return fail("empty picture");
    info.valid = true;
    return info;
}

WavInfo readWav(const std::string& b) {
    WavInfo info;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        info.error = "not RIFF/WAVE";
        return info;
    }
    // The stored size leaves out the first eight bytes: a file of 1044 bytes must say 1036.
    if (le32(b, 4) != b.size() - 8) {
        info.error = "RIFF size does not match the file";
        return info;
    }
    bool sawFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t length = le32(b, at + 4);
        if (at + 8 + length > b.size()) {
            info.error = "chunk " + id + " runs past the end";
            return info;
        }
        // The 16 bytes asked for reach up to the bits field at offset 22. A shorter "fmt " chunk
        // is passed over, so the data after it is reported as coming before the format.
        if (id == "fmt " && length >= 16) {
            info.format = le16(b, at + 8);
            info.channels = le16(b, at + 10);
            info.rate = le32(b, at + 12);
            info.bits = le16(b, at + 22);
            sawFormat = true;
        } else if (id == "data") {
            if (!sawFormat) {
                info.error = "data before fmt";
                return info;
            }
            // Other formats still count as valid, but their samples stay empty and seconds() gives
            // 0.
            if (info.format == 1 && info.bits == 16) {
                info.samples.resize(length / 2);
                for (size_t i = 0; i < info.samples.size(); ++i)
                    info.samples[i] = static_cast<int16_t>(le16(b, at + 8 + 2 * i));
            }
            info.valid = true;
            return info;
        }
        // Chunks start on even offsets, so an odd length has a padding byte: length 5 moves on by
        // 14.
        at += 8 + length + (length & 1);
    }
    info.error = "no data chunk";
    return info;
}

}  // namespace assets_test
