// Reading the engine's small JSON files (sheets, fonts, particles, skeletons, scene files) with
// rapidjson: a file must parse to an object, and a key of the wrong type is logged with the file's
// name and replaced by the caller's default. Stateless; the caller owns the document.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "engine/base/Types.h"

namespace engine {

class JsonFile {
  public:
    // Parses the file found through the search paths into doc. False, with one log line that
    // starts with `what` and names the file, when it is missing, not JSON or not an object.
    static bool load(const std::string& file, rapidjson::Document& doc, const char* what);
    // The same for text already read; `source` names it in the log line.
    static bool parse(const std::string& text, const std::string& source, rapidjson::Document& doc,
                      const char* what);

    // A member of obj, or the fallback when it is absent; present with the wrong type: logged.
    static float getFloat(const rapidjson::Value& obj, const char* key, float fallback,
                          const std::string& file);
    static int getInt(const rapidjson::Value& obj, const char* key, int fallback,
                      const std::string& file);
    static bool getBool(const rapidjson::Value& obj, const char* key, bool fallback,
                        const std::string& file);
    static std::string getString(const rapidjson::Value& obj, const char* key,
                                 const std::string& fallback, const std::string& file);
    // [r, g, b] or [r, g, b, a] with components clamped to 0..255; alpha is 255 when absent.
    static bool getColor(const rapidjson::Value& obj, const char* key, Color3B& rgb, uint8_t* alpha,
                         const std::string& file);
};

}  // namespace engine
