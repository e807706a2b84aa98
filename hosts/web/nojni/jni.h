// The browser has no Java VM. The platform's headers name the JNI types in their declarations;
// this header gives those names, with nothing behind them, to the browser build alone (the
// sources that call into Java are left out of it).
#pragma once

struct KolbaroNoJavaVM;
struct KolbaroNoJniEnv;
struct KolbaroNoJavaObject;
using JavaVM = KolbaroNoJavaVM;
using JNIEnv = KolbaroNoJniEnv;
using jobject = KolbaroNoJavaObject*;
using jstring = KolbaroNoJavaObject*;

#define JNIEXPORT
#define JNICALL
