// Texts across JNI. Java strings are UTF-16 and the game's texts UTF-8; JNI's own "UTF" calls use
// modified UTF-8 (NUL as two bytes, a character beyond the first plane as two encoded
// surrogates), so texts are converted here through UTF-16 instead, and checked on the way.
#pragma once

#include <jni.h>

#include <string>

namespace jni {

// The text of a Java string as UTF-8. False for a null string or one holding an unpaired
// surrogate (no UTF-8 text can say that).
bool toUtf8(JNIEnv* env, jstring text, std::string* out);

// A new local Java string of a UTF-8 text; null when the text is not valid UTF-8 (or the VM is
// out of memory, with the exception cleared).
jstring newString(JNIEnv* env, const std::string& utf8);

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text);

// Pure conversions (false on invalid input).
bool utf16ToUtf8(const char16_t* text, size_t length, std::string* out);
bool utf8ToUtf16(const std::string& text, std::u16string* out);

// When an exception is pending: clears it, writes what it says ("java.lang.RuntimeException:
// boom") and returns true. Nothing pending: false.
bool takeException(JNIEnv* env, std::string* what);

}  // namespace jni
