#include "engine/platform/Application.h"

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

bool Application::openURL(const std::string& url) {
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
