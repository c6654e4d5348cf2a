#pragma once

// Runs the real zandelquest binary headless and reads its dump, for end-to-end tests.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace e2e {

inline std::string binary() { return std::string(ZQ_BUILD_DIR) + "/zandelquest"; }
inline std::string inputFile(const std::string& name) { return std::string(ZQ_FIXTURES) + "/inputs/" + name; }

struct Run {
    int exitCode = -1;
    std::vector<std::string> dump; // one JSON object a frame
    std::string log;               // standard error
};

// `args` follow "play --headless"; the dump and log go to files under `dir`.
inline Run play(const std::string& args, const std::string& dir) {
    std::string dumpPath = dir + "/dump.jsonl", logPath = dir + "/log.txt";
    std::string cmd = binary() + " play --headless " + args + " --dump " + dumpPath + " 2>" + logPath;
    Run run;
    int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream dump(dumpPath);
    for (std::string line; std::getline(dump, line);)
        run.dump.push_back(line);
    std::ifstream log(logPath);
    std::ostringstream text;
    text << log.rdbuf();
    run.log = text.str();
    return run;
}

// The raw text of a top-level or nested member `"key":value` (first match), without quotes for
// strings; empty when absent.
inline std::string field(const std::string& record, const std::string& key) {
    std::string needle = "\"" + key + "\":";
    std::size_t at = record.find(needle);
    if (at == std::string::npos) return {};
    at += needle.size();
    if (record[at] == '"') {
        std::size_t end = record.find('"', at + 1);
        return record.substr(at + 1, end - at - 1);
    }
    std::size_t end = record.find_first_of(",}]", at);
    return record.substr(at, end - at);
}

inline int intField(const std::string& record, const std::string& key) {
    return std::atoi(field(record, key).c_str());
}

// FNV-1a of a text: the replay table keeps it for the final frame's record.
inline uint64_t hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::string tempDir() {
    char pattern[] = "/tmp/zq-e2e-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

} // namespace e2e
