#pragma once

#include <fstream>
#include <string>

// Where the game's debug log goes in the desktop host: a file in the save directory, started
// afresh at each start. Failed assertions still reach standard error; with `verbose` every line
// does, as in the headless runner.
class LogFile {
public:
    static constexpr const char* kFileName = "zandelquest.log";

    // Installs the log sink; false (the log stays on standard error) when the file cannot be written.
    bool open(const std::string& dir, bool verbose);
    // Gives the log back to standard error.
    void close();
    const std::string& path() const { return path_; }

private:
    std::ofstream out_;
    std::string path_;
};
