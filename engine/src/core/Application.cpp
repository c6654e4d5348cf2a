/*
 * Remembers the latest constructed Application for getInstance, picks the language from the user's
 * preferred locales and starts the app through its launch hook.
 */
#include "engine/Application.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    // A newer Application may have taken over the pointer, so only its current holder clears it.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

LanguageType Application::getCurrentLanguage() {
    LanguageType language = LanguageType::English;
    // The list belongs to the caller, and only its first entry counts.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            if (std::strcmp(locales[0].language, "ja") == 0) {
                language = LanguageType::Japanese;
            } else if (std::strcmp(locales[0].language, "en") != 0) {
                language = LanguageType::Other;
            }
        }
        SDL_free(locales);
    }
    return language;
}

bool Application::run() { return applicationDidFinishLaunching(); }

} // namespace engine
