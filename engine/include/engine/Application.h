#pragma once

namespace engine {

enum class LanguageType { English, Japanese, Other };

// The game's application object: the three callbacks a host drives.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    // The language the device's user prefers first (read from the platform's locale settings).
    static LanguageType getCurrentLanguage();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls applicationDidFinishLaunching; its result.
    bool run();
};

} // namespace engine
