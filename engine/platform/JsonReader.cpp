#include "engine/platform/JsonReader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {
// Whether a number's text has only zeros before its exponent and is read as a double ("0.0",
// "-0e300"): rapidjson's exact conversion counts the leading zeros of a zero significand, which
// is undefined, so such a number is made here.
bool isZeroDouble(const char* s, rapidjson::SizeType n) {
    bool isDouble = false;
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        if (s[i] == 'e' || s[i] == 'E') return true;
        if (s[i] == '.')
            isDouble = true;
        else if (s[i] != '0' && s[i] != '-')
            return false;
    }
    return isDouble;
}

// Hands every parse event on to the document, refusing the one that opens a level too many.
// With exact numbers the text is parsed with numbers as strings, and each is converted here.
class DepthLimitedHandler {
  public:
    DepthLimitedHandler(rapidjson::Document& doc, bool exactNumbers)
        : doc_(doc), exactNumbers_(exactNumbers) {}
    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        if (!exactNumbers_) return doc_.RawNumber(s, n, copy);
        if (isZeroDouble(s, n)) return doc_.Double(s[0] == '-' ? -0.0 : 0.0);
        // The number alone, converted as rapidjson converts it in the text.
        const std::string number(s, n);
        rapidjson::StringStream stream(number.c_str());
        rapidjson::Reader reader;
        return !reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, doc_).IsError();
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

  private:
    // Runs before the document sees the event. With a limit of 256, the 256th nested opening
    // passes and the 257th is refused.
    bool enter() {
        if (++depth_ <= JsonReader::kMaxDepth) return true;
        tooDeep_ = true;
        return false;
    }

    rapidjson::Document& doc_;
    const bool exactNumbers_;
    int depth_ = 0;
    bool tooDeep_ = false;
};
}  // namespace

namespace {
template <unsigned flags>
rapidjson::ParseResult parseWith(const std::string& text, DepthLimitedHandler& handler) {
    // The recursive parse: with the depth bounded it needs little stack, and it is faster than
    // rapidjson's iterative one on the game's files.
    rapidjson::Reader reader;
    if (flags & rapidjson::kParseValidateEncodingFlag) {
        // rapidjson's UTF-8 check takes every byte a lead byte announces before it looks at
        // them, so a lead byte at the end reads up to three bytes past the terminator: those
        // are zeros here, which no sequence continues with.
        std::string padded = text;
        padded.append(3, '\0');
        rapidjson::StringStream stream(padded.c_str());
        return reader.Parse<flags>(stream, handler);
    }
    rapidjson::StringStream stream(text.c_str());
    return reader.Parse<flags>(stream, handler);
}
}  // namespace

bool JsonReader::parse(const std::string& text, rapidjson::Document& doc, std::string* error,
                       unsigned options, rapidjson::ParseErrorCode* code) {
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generate = [&](rapidjson::Document& target) {
        const bool exact = options & kExactNumbers;
        DepthLimitedHandler handler(target, exact);
        const bool valid = options & kValidUtf8;
        using namespace rapidjson;
        if (exact && valid)
            result =
                parseWith<kParseNumbersAsStringsFlag | kParseValidateEncodingFlag>(text, handler);
        else if (exact)
            result = parseWith<kParseNumbersAsStringsFlag>(text, handler);
        else if (valid)
            result = parseWith<kParseValidateEncodingFlag>(text, handler);
        else
            result = parseWith<kParseDefaultFlags>(text, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    doc.Populate(generate);
    if (code) *code = result.Code();
    if (!result.IsError()) return true;
    doc.SetNull();
    if (error) {
        *error = tooDeep ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                         : rapidjson::GetParseError_En(result.Code());
        *error += " at offset " + std::to_string(result.Offset());
    }
    return false;
}

}  // namespace engine
