// The application-init entry point. The phone's glue calls it once, on its Java thread, with the
// JNI environment and the activity, before launching starts; a desktop run with a Java VM and the
// JVM tests call it the same way. The start-up object it creates lives until the process ends.
#pragma once

#include <jni.h>

// Writes "main: kolbaro_app_init", creates the start-up object (AppDelegate) unless one exists,
// hands the process's Java VM to the plug-in registry and puts the JNI transport under the
// bridge (the stand-in stays, logged, when the Java bridge class is not there). The activity is
// not used.
extern "C" JNIEXPORT void JNICALL kolbaro_app_init(JNIEnv* env, jobject activity);
