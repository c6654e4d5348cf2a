#pragma once

#include <string>
#include <vector>

namespace engine {

// Resource lookup: a name is tried in each resolution directory in order, then in the asset root.
// Names are relative; a name that would leave the asset root ("..", absolute) is refused.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return root_; }
    void setSearchResolutionsOrder(const std::vector<std::string>& dirs) { resolutions_ = dirs; }
    const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutions_; }
    // The full path of an existing resource, or empty text when none is found. An absolute path that
    // exists is returned as it is (files the game wrote to the writable directory).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& fullPath) const;
    // Whole file; false (with a log line naming the file and the reason) when it cannot be read.
    bool readFile(const std::string& fullPath, std::string& out) const;
    // A name from data is safe when it is relative and has no ".." part.
    static bool isSafeRelativeName(const std::string& name);
    // A path that one file names relative to its own folder, the way map editors write them
    // ("../tilesets/ground.tsx", a backslash read as '/'), joined to that folder and normalised: absolute,
    // with no
    // "." or ".." part left, so that opening it never walks back through a link. Empty when the name
    // is empty, absolute or holds a NUL.
    static std::string resolveRelativeTo(const std::string& dir, const std::string& name);
    // True when the path lies in dir or below it (both made absolute and normalised; whole parts are
    // compared, so "/a/bc" is not inside "/a/b").
    static bool isInsideDirectory(const std::string& path, const std::string& dir);
    // True when the path lies inside the asset root or the writable directory: the only places that
    // files named by data may be.
    bool isInsideSandbox(const std::string& path) const;

    void setWritablePath(const std::string& dir);
    // Ends with '/'.
    std::string getWritablePath() const;

private:
    std::string root_ = ".";
    std::vector<std::string> resolutions_;
    std::string writable_;
};

} // namespace engine
