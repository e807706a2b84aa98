// Parsing JSON text from outside the program (files, server answers, stored values) into a
// rapidjson document, refusing any text nested deeper than kMaxDepth arrays and objects: the
// parse stops at the first level too many, so its recursion, and that of any reader walking the
// document, stays within kMaxDepth levels whatever the text. Stateless; every reader of outside
// JSON parses through it.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {

class JsonReader {
  public:
    // Arrays and objects inside each other, counting the outermost.
    static constexpr int kMaxDepth = 256;

    // Options of parse, or-ed together.
    enum Option : unsigned {
        // Every number read back as the nearest double to its text (rapidjson's fast default is
        // off by an ulp for some): for files that store doubles and must read them back exactly.
        kExactNumbers = 1u << 0,
        // Strings that are not valid UTF-8 refuse the text ("invalid encoding in string").
        kValidUtf8 = 1u << 1,
    };

    // True when the text is one JSON value nested at most kMaxDepth deep. Otherwise false, the
    // document null, and error (when given) says why and where, for the caller's log line. As
    // everywhere in rapidjson, a zero byte ends the text.
    // code (when given) receives rapidjson's code of the failure (kParseErrorTermination for a
    // text nested too deep), kParseErrorNone after success.
    static bool parse(const std::string& text, rapidjson::Document& doc,
                      std::string* error = nullptr, unsigned options = 0,
                      rapidjson::ParseErrorCode* code = nullptr);
};

}  // namespace engine
