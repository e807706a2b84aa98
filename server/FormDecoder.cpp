/*
 * Turns percent-encoded form text into a map of names and checked values, and parses decimal
 * integers. decodeForm() cuts the text into pairs and hands each value to decodeFormValue(), which
 * undoes the escapes and then has isCleanText() check the decoded bytes. Nothing is repaired or
 * skipped: the first bad byte ends the call with false. parseInteger() stands apart from this path
 * and works on text that is already decoded.
 */
#include "server/FormDecoder.h"

#include <cctype>
#include <limits>

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an unsigned char because std::isalnum() is undefined for negative values, which a plain
// char above 0x7f may have.
bool isNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_';
}

// Bytes a form may carry unescaped besides the separators.
bool isPlainChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*' || c == '~' || c == '+';
}

}  // namespace

std::string FormFields::get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

bool decodeFormValue(const std::string& text, std::string* value, bool newlines) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so i + 2 reaches the end and
            // is refused, while "%41" gives 4 * 16 + 1 = 65, an "A".
            if (i + 2 >= text.size()) return false;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else if (isPlainChar(c)) {
            out += static_cast<char>(c);
        } else {
            return false;
        }
    }
    // Checked after decoding, since "%00" is made of plain characters and shows its control
    // character only now. *value is written after this, so a refused text leaves it as it was.
    if (!isCleanText(out, newlines)) return false;
    *value = std::move(out);
    return true;
}

bool isCleanText(const std::string& text, bool newlines) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !(newlines && c == '\n')) || c == 0x7f) return false;
            ++i;
            continue;
        }
        // extra counts the continuation bytes, min is the smallest code point that needs this
        // length, and code gathers the bits. For E2 82 AC, code goes from 0x2 to 0x82 to 0x20AC.
        int extra;
        unsigned min;
        unsigned code;
        if ((c & 0xe0) == 0xc0) {
            extra = 1, min = 0x80, code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2, min = 0x800, code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // The bytes C0 80 give code 0, below min 0x80, so a character cannot slip in under a
        // longer spelling.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        if (code >= 0x80 && code < 0xa0) return false;  // C1 controls
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool decodeForm(const std::string& text, FormFields* fields, std::string* error,
                const std::string& multiline) {
    // Pairs are stored as they are read, so after a false return the map may hold those before the
    // bad one. Use it only after true.
    fields->values.clear();
    if (text.empty()) return true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        // The first "=" splits the pair. "a=" is an empty value, but "a=b=c" is refused, because
        // decodeFormValue() takes "=" only as "%3D".
        const size_t equals = pair.find('=');
        if (pair.empty() || equals == std::string::npos || equals == 0) {
            *error = "a form pair without a name and \"=\"";
            return false;
        }
        const std::string name = pair.substr(0, equals);
        for (unsigned char c : name) {
            if (!isNameChar(c)) {
                *error = "a form field name with a character other than letters, digits and _";
                return false;
            }
        }
        std::string value;
        if (!decodeFormValue(pair.substr(equals + 1), &value,
                             !multiline.empty() && name == multiline)) {
            *error = "form field \"" + name + "\" is not a clean percent-encoded text";
            return false;
        }
        if (!fields->values.emplace(name, std::move(value)).second) {
            *error = "form field \"" + name + "\" given twice";
            return false;
        }
        if (end == text.size()) break;
        start = end + 1;
        // For "a=1&", end is 3 and start becomes 4, the size of the text.
        if (start == text.size()) {
            *error = "a form ending in \"&\"";
            return false;
        }
    }
    return true;
}

bool parseInteger(const std::string& text, long long min, long long max, long long* value) {
    // 20 characters are a sign and the 19 digits of the largest long long.
    if (text.empty() || text.size() > 20) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
        if (text.size() == 1) return false;
    }
    if (text[i] == '0' && text.size() > i + 1) return false;
    if (negative && text == "-0") return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const int digit = text[i] - '0';
        // Tested before multiplying, as signed overflow is undefined. With v at
        // 922337203685477580, a digit 7 still fits and an 8 does not.
        if (v > (std::numeric_limits<long long>::max() - digit) / 10) return false;  // too long
        v = v * 10 + digit;
    }
    if (negative) v = -v;
    if (v < min || v > max) return false;
    *value = v;
    return true;
}

}  // namespace server
