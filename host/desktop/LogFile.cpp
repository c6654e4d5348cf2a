/*
 * Sends the engine's log lines to a file and copies some to standard error; the sink that open()
 * installs holds `this`, so close() has to run before the LogFile goes away.
 */
#include "desktop/LogFile.h"

#include "engine/Log.h"

#include <cstdio>
#include <filesystem>

namespace {
constexpr const char* kAssertPrefix = "Assert failed:";
}

bool LogFile::open(const std::string& dir, bool verbose) {
    path_ = (std::filesystem::path(dir) / kFileName).string();
    out_.open(path_, std::ios::trunc);
    if (!out_) {
        std::fprintf(stderr, "zandelquest: cannot write the log %s; it goes to standard error\n",
                     path_.c_str());
        return false;
    }
    engine::setLogSink([this, verbose](const std::string& line) {
        out_ << line << '\n';
        out_.flush(); // a crash keeps what led to it
        if (verbose || line.starts_with(kAssertPrefix)) std::fprintf(stderr, "%s\n", line.c_str());
    });
    return true;
}

void LogFile::close() {
    // The sink is replaced first, so no line is sent to a closed file.
    engine::setLogSink({});
    out_.close();
}
