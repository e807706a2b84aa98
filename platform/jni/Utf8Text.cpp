// The pure conversions between UTF-8 and UTF-16 (no Java VM needed: the browser build has them
// too); the JNI calls live in JniText.cpp.
#include "platform/jni/JniText.h"

namespace jni {

namespace {

// UTF-16 writes a character above U+FFFF as two units, a high surrogate followed by a low one.
bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a character the caller has already checked, since nothing is refused here. U+20AC takes
// the three-byte branch: E0|02, 80|02 and 80|2C give E2 82 AC.
void appendUtf8(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One character of UTF-8 from text[at], advancing at; false on an invalid sequence (a bad lead
// or continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
bool decodeUtf8(const std::string& text, size_t& at, char32_t* c) {
    // The caller makes sure at is inside the text. After a failure at has already moved and *c may
    // hold a partial value, so callers stop at the first false.
    unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        *c = lead;
        return true;
    }
    int more;
    // The smallest character that needs this many bytes. The last test uses it to catch overlong
    // forms: C0 80 has the right bit patterns but decodes to 0, below 0x80.
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, least = 0x80, *c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, least = 0x800, *c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, least = 0x10000, *c = lead & 0x07;
    } else {
        return false;
    }
    for (int i = 0; i < more; ++i) {
        if (at >= text.size()) return false;
        unsigned char next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80) return false;
        *c = (*c << 6) | (next & 0x3F);
    }
    return *c >= least && *c <= 0x10FFFF && !isHighSurrogate(*c) && !isLowSurrogate(*c);
}

}  // namespace

bool isValidUtf8(const std::string& text) {
    char32_t c;
    for (size_t at = 0; at < text.size();)
        if (!decodeUtf8(text, at, &c)) return false;
    return true;
}

bool utf16ToUtf8(const char16_t* text, size_t length, std::string* out) {
    out->clear();
    // Only a starting size: one unit can need up to three bytes, and the string then grows.
    out->reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // Pairs are consumed together below, so a low surrogate met here has no high one before
        // it.
        if (isLowSurrogate(c)) return false;
        if (isHighSurrogate(c)) {
            if (i + 1 >= length || !isLowSurrogate(text[i + 1])) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The increment steps over
            // the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        appendUtf8(c, out);
    }
    return true;
}

bool utf8ToUtf16(const std::string& text, std::u16string* out) {
    out->clear();
    // Enough for every input, as no UTF-8 sequence yields more units than it has bytes.
    out->reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c;
        if (!decodeUtf8(text, at, &c)) return false;
        if (c < 0x10000) {
            out->push_back(static_cast<char16_t>(c));
        } else {
            // The reverse of the pairing above: U+1F600 less 0x10000 is 0xF600, whose upper ten
            // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            out->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return true;
}

}  // namespace jni
