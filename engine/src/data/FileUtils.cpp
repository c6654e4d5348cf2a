/*
 * Maps asset names to absolute paths, decides whether a path lies inside the asset root or the
 * writable directory, and reads whole files. A lookup tries the resolution folders in order and
 * then the root itself, so both must be set before names are resolved. Names and paths are checked
 * as text, part by part. Failures come back as an empty string or false.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Where files go when the host never named a writable directory.
constexpr const char* kDefaultWritableDirName = "zandelquest-writable";

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string withTrailingSlash(std::string dir) {
    // An empty name would become "/", the file system root, so setWritablePath handles that case
    // before calling.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Lookups hand out absolute paths, so a later change of the working directory cannot break them.
std::string absoluteOf(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return path;
    // Normalizing works on the text alone: "." and ".." parts are folded away without looking at
    // the disk, so the file need not exist.
    return abs.lexically_normal().string();
}

bool ensureDirectory(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An error counts only if the directory is still not there afterwards.
    if (ec && !fs::is_directory(dir)) {
        log("%s: cannot create the writable directory: %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils files;
    return files;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    root_ = dir.empty() ? "." : dir;
    // The size check keeps a root of "/" from being stripped to nothing.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string::npos) return false;
    // A drive letter ("C:") makes a name absolute on desktop systems that use them.
    if (name.size() >= 2 && name[1] == ':') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Only a whole part equal to ".." is refused: "a/../b" fails while "a..b" passes. Both
        // kinds of slash separate parts.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Unlike isSafeRelativeName this lets ".." through, because a map may name "../img/a.png". The
// result can therefore lie outside dir, and a caller that cares must test it with
// isInsideDirectory. Empty means the name was refused.
std::string FileUtils::resolveRelativeTo(const std::string& dir, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.front() == '/' || (relative.size() >= 2 && relative[1] == ':')) return {};
    return absoluteOf(joinPath(dir.empty() ? "." : dir, relative));
}

bool FileUtils::isInsideDirectory(const std::string& path, const std::string& dir) {
    if (path.empty() || dir.empty()) return false;
    fs::path inner(absoluteOf(path)), outer(absoluteOf(dir));
    if (!outer.has_filename()) outer = outer.parent_path(); // "/a/b/" ends with an empty part
    // Compares whole path parts, not characters, so "/a/bc" is not inside "/a/b". The directory
    // itself counts as inside.
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    (void)i;
    return o == outer.end();
}

bool FileUtils::isInsideSandbox(const std::string& path) const {
    return isInsideDirectory(path, root_) || (!writable_.empty() && isInsideDirectory(path, writable_));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute name skips the root and the resolution folders and is returned unchanged if it
    // is a regular file.
    if (name.front() == '/') return isFileExist(name) ? name : std::string();
    if (!isSafeRelativeName(name)) {
        log("%s: refused, the name leaves the asset root", name.c_str());
        return {};
    }
    // The first folder that has the file wins, so the order of resolutions_ is the order of
    // preference.
    for (const std::string& dir : resolutions_) {
        std::string candidate = joinPath(joinPath(root_, dir), name);
        if (isFileExist(candidate)) return absoluteOf(candidate);
    }
    std::string candidate = joinPath(root_, name);
    if (isFileExist(candidate)) return absoluteOf(candidate);
    return {};
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fullPath, ec);
}

bool FileUtils::readFile(const std::string& fullPath, std::string& out) const {
    out.clear();
    std::error_code ec;
    // Checked before opening because on some systems fopen accepts a directory and only the read
    // fails.
    if (fullPath.empty() || !fs::is_regular_file(fullPath, ec)) {
        log("%s: cannot read the file: %s", fullPath.c_str(), ec ? ec.message().c_str() : "not a file");
        return false;
    }
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        log("%s: cannot read the file: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    // fread returns zero both at the end and on an error, so the stream must be asked before it is
    // closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("%s: cannot read the file: read error", fullPath.c_str());
        out.clear();
        return false;
    }
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty dir brings back the default. The path is kept even if the directory cannot be
    // created.
    writable_ = dir.empty() ? std::string() : withTrailingSlash(dir);
    if (!writable_.empty()) ensureDirectory(writable_);
}

std::string FileUtils::getWritablePath() const {
    if (!writable_.empty()) return writable_;
    std::error_code ec;
    // This fallback is worked out again on each call and not stored in writable_.
    fs::path tmp = fs::temp_directory_path(ec);
    std::string dir = withTrailingSlash(((ec ? fs::path("/tmp") : tmp) / kDefaultWritableDirName).string());
    ensureDirectory(dir);
    return dir;
}

} // namespace engine
