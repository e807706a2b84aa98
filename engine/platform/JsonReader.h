// Parsing JSON text from outside the program (files, server answers, stored values) into a
// rapidjson document: iteratively, so a deeply nested text cannot exhaust the stack, and refusing
// any text nested deeper than kMaxDepth arrays and objects. Stateless; every reader of outside
// JSON parses through it, so its readers may walk a document recursively.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace engine {

class JsonReader {
  public:
    // Arrays and objects inside each other, counting the outermost.
    static constexpr int kMaxDepth = 256;

    // True when the text is one JSON value nested at most kMaxDepth deep. Otherwise false, the
    // document null, and error (when given) says why and where, for the caller's log line.
    static bool parse(const char* text, size_t size, rapidjson::Document& doc,
                      std::string* error = nullptr);
    static bool parse(const std::string& text, rapidjson::Document& doc,
                      std::string* error = nullptr) {
        return parse(text.data(), text.size(), doc, error);
    }
};

}  // namespace engine
