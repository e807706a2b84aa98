// The application object: the game derives from it and the host calls its three hooks. Also the
// platform facts a game asks for: the device language and opening an address outside the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
  public:
    Application();
    virtual ~Application();
    // The one application object of the process, or null before it is made.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Two-letter language code of the device ("en", "ru", ...). The hosts set it.
    static std::string getCurrentLanguageCode();
    static void setCurrentLanguageCode(const std::string& code);
    // The language of the locale that messages use: the first of LC_ALL, LC_MESSAGES and LANG
    // that is set and not empty, lower-cased up to its "_", "." or "@" ("ru_RU.UTF-8" gives
    // "ru"); empty for "C", "POSIX" (also "C.UTF-8") or none. environment reads a variable, null
    // when unset.
    static std::string languageOfLocale(const std::function<const char*(const char*)>& environment);

    // Opens an address in the platform's browser. Headless it is only recorded; a host may
    // install a handler that really opens it.
    static bool openURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    static void clearOpenedURLs();
    static void setOpenURLHandler(std::function<bool(const std::string&)> handler);
};

}  // namespace engine
