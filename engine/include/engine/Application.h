#pragma once

namespace engine {

// The game's application object: the three callbacks a host drives.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls applicationDidFinishLaunching; its result.
    bool run();
};

} // namespace engine
