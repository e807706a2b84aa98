#include "hosts/desktop/GameStart.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "platform/jni/JvmLauncher.h"
#include "shell/AppInit.h"

#ifndef KOLBARO_JAR
#define KOLBARO_JAR "kolbaro.jar"
#endif

namespace desktop {

namespace {
constexpr long long kLastLevel = LevelData::kLevelCount;

// The VM, and the entry point called with a plain object for the activity that a desktop lacks.
bool startJavaSide() {
    JNIEnv* env = jni::JvmLauncher::start({KOLBARO_JAR, "", {}});
    if (!env) return false;
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID make = objectClass ? env->GetMethodID(objectClass, "<init>", "()V") : nullptr;
    jobject activity = make ? env->NewObject(objectClass, make) : nullptr;
    env->ExceptionClear();
    kolbaro_app_init(env, activity);
    return true;
}
}  // namespace

AppDelegate& makeApplication(bool java) {
    if (java && !engine::Application::getInstance() && !startJavaSide())
        engine::log("kolbaro: no Java VM could be started; the stand-in Java side answers instead");
    if (!engine::Application::getInstance()) new AppDelegate();  // owned by the process
    return *static_cast<AppDelegate*>(engine::Application::getInstance());
}

bool startGame(AppDelegate& app, long long level) {
    if (level < 0 || level > kLastLevel) {
        fprintf(stderr, "kolbaro: --level wants 1 to %lld\n", kLastLevel);
        return false;
    }
    app.applicationDidFinishLaunching();
    if (level == 0) return true;
    // As the briefing's play button does: the present level, then the game scene in place of
    // what runs (here the splash, replaced before its first frame).
    LevelManager::getInstance()->setPresentLevelID(static_cast<int>(level));
    engine::Scene* game =
        GameScene::createSceneWithLevelData(LevelData::create(static_cast<int>(level)));
    if (!game) {
        fprintf(stderr, "kolbaro: the game scene of level %lld could not be made\n", level);
        return false;
    }
    engine::Director::getInstance()->replaceScene(game);
    return true;
}

}  // namespace desktop
