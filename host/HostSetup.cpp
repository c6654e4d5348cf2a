/*
 * Finds the directories a host runs with and wires them into the engine. The default and temporary
 * directory functions just return paths; prepare takes the chosen ones, checks them, and then sets
 * the engine's shared FileUtils and Settings. Nothing in the engine is touched until both
 * directories have proved usable.
 */
#include "HostSetup.h"

#include "engine/FileUtils.h"
#include "engine/Settings.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hostsetup {

std::string defaultAssetsDir() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        // readlink does not terminate its result; the buffer size less one passed above leaves
        // room for this byte.
        exe[n] = '\0';
        const fs::path bin = fs::path(exe).parent_path();
        std::error_code ec;
        // The build tree keeps the pack beside the program; an install, under share/.
        for (const fs::path& pack : {bin / "assets", bin.parent_path() / "share" / "zandelquest" / "assets"})
            if (fs::is_directory(pack, ec)) return pack.string();
    }
    return "assets";
}

std::string defaultSaveDir() {
    // An empty XDG_DATA_HOME counts as unset; otherwise the path would become "/zandelquest" at
    // the root.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/zandelquest";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/zandelquest";
}

std::string makeTempDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "zandelquest-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and it then
    // holds the new directory's name.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

bool prepare(const std::string& assetsDir, const std::string& saveDir, const std::string& siteUrl,
             const std::string& adServer, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        error = "content pack not found at " + assetsDir +
                " (build it with: cmake --build build --target content_pack)";
        return false;
    }
    fs::create_directories(saveDir, ec);
    // The error from creating the directory is not looked at: this test decides, and it also
    // accepts a directory that already existed.
    if (!fs::is_directory(saveDir, ec)) {
        error = "cannot use the save directory " + saveDir;
        return false;
    }
    // The game tells its own files from the pack's by full paths: a relative save directory would
    // be looked up inside the pack.
    const std::string writable = fs::absolute(saveDir, ec).lexically_normal().string();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(assetsDir);
    files.setWritablePath(ec ? saveDir : writable);
    engine::Settings& settings = engine::Settings::getInstance();
    settings.open(ec ? saveDir : writable);
    // The store has to be open before this. An empty address leaves the stored one as it was.
    if (!siteUrl.empty()) settings.setStringForKey(kSiteUrlKey, siteUrl);
    if (!adServer.empty()) settings.setStringForKey(kAdServerKey, adServer);
    if (!siteUrl.empty() || !adServer.empty()) settings.flush();
    return true;
}

} // namespace hostsetup
