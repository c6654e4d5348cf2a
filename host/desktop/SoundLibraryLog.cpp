#include "desktop/SoundLibraryLog.h"

#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>

namespace {

constexpr const char* kAlsaLibrary = "libasound.so.2";

// ALSA's error handler: where, then a printf-style message.
void toGameLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    (void)file;
    (void)line;
    (void)err;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    engine::log("ALSA %s: %s", function ? function : "", text);
}

using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(Handler);

} // namespace

void routeSoundLibraryLogToGameLog() {
    // Kept loaded: SDL loads the same library later and ALSA keeps the handler.
    void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(toGameLog);
}
