/*
 * Keeps process-wide platform state in file-level variables: the application object, the device
 * language, the addresses opened and the handler that opens them. The constructor and destructor
 * maintain the instance pointer, while the other static methods work without any application
 * object.
 */
#include "engine/platform/Application.h"

#include <cctype>

namespace engine {

namespace {
Application* instance = nullptr;
std::string languageCode = "en";
std::vector<std::string> opened;
std::function<bool(const std::string&)> openHandler;
}  // namespace

Application::Application() {
    instance = this;
}

Application::~Application() {
    // An application made later has taken over the pointer, and destroying the earlier one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() {
    return instance;
}

std::string Application::getCurrentLanguageCode() {
    return languageCode;
}

void Application::setCurrentLanguageCode(const std::string& code) {
    languageCode = code;
}

std::string Application::languageOfLocale(
    const std::function<const char*(const char*)>& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        if (!value || value[0] == '\0') continue;
        std::string locale(value);
        std::string language = locale.substr(0, locale.find_first_of("_.@"));
        for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The first non-empty variable decides even when it names no language: LC_ALL=C with
        // LANG=ru_RU gives an empty result, not "ru".
        return language == "c" || language == "posix" ? "" : language;
    }
    return "";
}

bool Application::openURL(const std::string& url) {
    // Recorded before the handler runs, so the address is listed even when the handler returns
    // false.
    opened.push_back(url);
    return openHandler ? openHandler(url) : true;
}

const std::vector<std::string>& Application::openedURLs() {
    return opened;
}

void Application::clearOpenedURLs() {
    opened.clear();
}

void Application::setOpenURLHandler(std::function<bool(const std::string&)> handler) {
    openHandler = std::move(handler);
}

}  // namespace engine
