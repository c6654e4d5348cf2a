/*
 * Formats each message with formatLogLine and hands it to one process-wide sink, or to stderr with
 * a newline added while no sink is set.
 */
#include "engine/Log.h"

#include "LogLine.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static std::function<void(const std::string&)> s;
    return s;
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLogLine(format, args);
    va_end(args);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string& line)> s) { sink() = std::move(s); }

std::function<void(const std::string& line)> currentLogSink() { return sink(); }

void logAssertFailed(const std::string& message) { log("Assert failed: %s", message.c_str()); }

} // namespace engine
