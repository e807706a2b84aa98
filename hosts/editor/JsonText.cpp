/*
 * Turns parsed RapidJSON values back into text with a fixed layout. Output starts in indented,
 * which recurses into objects and arrays, hands points and number lists to oneLine, and leaves
 * single values to scalar, which uses quoted or number. The ascii flag travels unchanged through
 * that recursion and matters only in quoted, where it decides whether characters past ASCII become
 * escapes or pass through as bytes. No state is kept between calls.
 */
#include "hosts/editor/JsonText.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>

namespace editor {
namespace jsontext {
namespace {

// Escapes one UTF-16 unit; the mask keeps it to four hex digits, so a code point past U+FFFF has
// to come as two surrogate calls.
void appendEscape(std::string& out, unsigned code) {
    char text[16];
    snprintf(text, sizeof text, "\\u%04x", code & 0xFFFFu);
    out += text;
}

// The next code point of UTF-8 text at i (advanced past it). A byte that does not start a
// well-formed sequence (a stray continuation, a short or overlong one, a surrogate, past U+10FFFF)
// reads as itself, so what is written reads back to the same code points.
uint32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // Covers plain bytes, stray continuations and a sequence cut off by the end of the text. Every
    // fallback in this function advances by one byte only, so the bytes after a bad lead are
    // examined afresh.
    if (extra == 0 || i + extra >= text.size()) return byte(i++);
    // The shift trims the lead's length bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    uint32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return byte(i++);
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The least code point that needs each length, indexed by extra. C0 80 decodes to 0, below
    // 0x80, so C0 is returned as U+00C0 and 80 is read by the next call.
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return byte(i++);
    i += 1 + extra;
    return code;
}

// A member's name with every byte, a NUL among them.
std::string nameOf(const rapidjson::Value::ConstMemberIterator& it) {
    return std::string(it->name.GetString(), it->name.GetStringLength());
}

// Integers are tried first, over the full signed and unsigned 64-bit range; what remains is a
// double, which the RapidJSON writer prints with digits that parse back to the same value.
std::string number(const rapidjson::Value& value) {
    if (value.IsInt64()) return std::to_string(value.GetInt64());
    if (value.IsUint64()) return std::to_string(value.GetUint64());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The order matters: y before x, a third member or a coordinate such as 1.0 makes this false, and
// indented then spreads the object over several lines.
bool isPoint(const rapidjson::Value& value) {
    if (!value.IsObject() || value.MemberCount() != 2) return false;
    auto it = value.MemberBegin();
    return nameOf(it) == "x" && it->value.IsInt64() && nameOf(it + 1) == "y" &&
           (it + 1)->value.IsInt64();
}

// A list of numbers only, such as the star targets, stands on one line.
bool isNumberList(const rapidjson::Value& value) {
    if (!value.IsArray() || value.Empty()) return false;
    for (const rapidjson::Value& item : value.GetArray())
        if (!item.IsNumber()) return false;
    return true;
}

std::string scalar(const rapidjson::Value& value, bool ascii) {
    if (value.IsNull()) return "null";
    if (value.IsBool()) return value.GetBool() ? "true" : "false";
    if (value.IsString())
        return quoted(std::string(value.GetString(), value.GetStringLength()), ascii);
    return number(value);
}

}  // namespace

std::string quoted(const std::string& text, bool ascii) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    appendEscape(out, c);
                    break;
            }
            ++i;
        } else if (c == 0x7F) {
            // Escaped in UTF-8 text too: a file whose only other bytes past ASCII are not kept is
            // written without them and is read back as ASCII, where it must come out the same.
            appendEscape(out, c);
            ++i;
        } else if (ascii && c > 0x7F) {
            uint32_t code = nextCodePoint(text, i);
            if (code >= 0x10000) {
                code -= 0x10000;
                appendEscape(out, 0xD800 + (code >> 10));
                appendEscape(out, 0xDC00 + (code & 0x3FF));
            } else {
                appendEscape(out, code);
            }
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out + "\"";
}

std::string oneLine(const rapidjson::Value& value, bool ascii) {
    if (value.IsObject()) {
        std::string out = "{";
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (it != value.MemberBegin()) out += ", ";
            out += quoted(nameOf(it), ascii) + ": " + oneLine(it->value, ascii);
        }
        return out + "}";
    }
    if (value.IsArray()) {
        std::string out = "[";
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            out += (i ? ", " : "") + oneLine(value[i], ascii);
        return out + "]";
    }
    return scalar(value, ascii);
}

std::string indented(const rapidjson::Value& value, int indent, bool ascii) {
    const std::string inner((indent + 1) * 2, ' ');
    const std::string outer(indent * 2, ' ');
    // Must come before the object and array cases, which would otherwise spread points and number
    // lists over several lines.
    if (isPoint(value) || isNumberList(value)) return oneLine(value, ascii);
    if (value.IsObject()) {
        if (value.MemberCount() == 0) return "{}";
        std::string out = "{\n";
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (it != value.MemberBegin()) out += ",\n";
            out +=
                inner + quoted(nameOf(it), ascii) + ": " + indented(it->value, indent + 1, ascii);
        }
        return out + "\n" + outer + "}";
    }
    if (value.IsArray()) {
        if (value.Empty()) return "[]";
        std::string out = "[\n";
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            out += (i ? ",\n" : "") + inner + indented(value[i], indent + 1, ascii);
        return out + "\n" + outer + "]";
    }
    return scalar(value, ascii);
}

bool hasRawUtf8(const std::string& text) {
    // The cast matters where char is signed: bytes from 0x80 up are negative there and would never
    // compare as large.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace jsontext
}  // namespace editor
