#pragma once

// A fresh directory under the system's temporary directory, removed with all it holds at the end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// The path is empty when the directory could not be made.
class TempDir {
public:
    // The directory's name is `prefix` and a unique ending.
    explicit TempDir(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
            text_ = pattern;
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path as text, for code that takes paths as strings.
    const std::string& text() const { return text_; }
    // `name` inside the directory.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    std::string text_;
};

} // namespace testsupport
