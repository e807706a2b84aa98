/*
 * Carries texts and pending exceptions over JNI, with UTF-16 units as the middle step. toUtf8
 * copies a Java string's units out for the pure conversions, newString goes the opposite way, and
 * takeException reads the thrown object's own description through toUtf8.
 */
#include "platform/jni/JniText.h"

#include <vector>

namespace jni {

bool toUtf8(JNIEnv* env, jstring text, std::string* out) {
    out->clear();
    if (!text) return false;
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    // A copy into our own buffer, so there is nothing to release afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is one UTF-16 unit");
    return utf16ToUtf8(reinterpret_cast<const char16_t*>(units.data()), units.size(), out);
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string units;
    if (!utf8ToUtf16(utf8, &units)) return nullptr;
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    if (!made) env->ExceptionClear();
    return made;
}

bool takeException(JNIEnv* env, std::string* what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the calls below, because JNI permits very few calls while an exception is
    // pending; the local reference in thrown stays usable.
    env->ExceptionClear();
    *what = "a Java exception";
    jclass kind = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(kind, "toString", "()Ljava/lang/String;");
    jstring text =
        toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    std::string said;
    if (env->ExceptionCheck())
        env->ExceptionClear();  // its toString threw too: keep the plain description
    else if (toUtf8(env, text, &said) && !said.empty())
        *what = said;
    if (text) env->DeleteLocalRef(text);
    env->DeleteLocalRef(kind);
    env->DeleteLocalRef(thrown);
    return true;
}

}  // namespace jni
