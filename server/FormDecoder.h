// Strict application/x-www-form-urlencoded decoding of request bodies and query strings: every
// byte checked, every escape complete, no repeated or empty names, decoded values valid UTF-8
// without control characters. Plain functions, no state; what a route then accepts is its own.
#pragma once

#include <map>
#include <string>

namespace server {

struct FormFields {
    std::map<std::string, std::string> values;
    bool has(const std::string& name) const { return values.count(name) != 0; }
    // The value, or an empty text when the field is absent.
    std::string get(const std::string& name) const;
};

// Decodes text ("a=1&b=x+y%21"); false with a reason in *error for any malformed byte, pair,
// escape, repeated name, name other than [A-Za-z0-9_], or a decoded value that is not UTF-8 or
// holds a control character (the field named multiline may hold line breaks). An empty text is an
// empty form.
bool decodeForm(const std::string& text, FormFields* fields, std::string* error,
                const std::string& multiline = "");

// Decodes one percent-escaped value ("+" is a space); false when it is malformed.
bool decodeFormValue(const std::string& text, std::string* value, bool newlines = false);

// Whether text is valid UTF-8 (no overlong forms, no surrogates) without C0 controls (but line
// feeds when newlines) or DEL.
bool isCleanText(const std::string& text, bool newlines = false);

// A decimal integer within [min, max], written without sign noise ("-0", "+1", "01" refused).
bool parseInteger(const std::string& text, long long min, long long max, long long* value);

}  // namespace server
