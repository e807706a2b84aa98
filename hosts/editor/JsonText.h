// JSON text as the level generator writes it (Python's json.dumps): indented objects with two
// spaces a level and ", " / ": " separators, points {"x": .., "y": ..} and lists of numbers kept on
// one line, and strings escaped either to plain ASCII (\uXXXX) or as UTF-8. Stateless functions;
// the level writer builds its files from them, so a file it read comes out as it went in.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace editor {
namespace jsontext {

// A string literal, quotes included; ascii escapes every character outside space to '~'. DEL
// is escaped either way, so a text reads and writes back the same in both forms.
std::string quoted(const std::string& text, bool ascii);
// A value indented as a member of an object `indent` levels deep (its first line not padded).
std::string indented(const rapidjson::Value& value, int indent, bool ascii);
// A value on one line (objects and arrays with ", " and ": ").
std::string oneLine(const rapidjson::Value& value, bool ascii);
// Whether the text holds a byte outside ASCII (then it was written as UTF-8, not escaped).
bool hasRawUtf8(const std::string& text);

}  // namespace jsontext
}  // namespace editor
