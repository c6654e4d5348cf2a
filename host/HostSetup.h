#pragma once

#include <string>

// Set-up shared by the desktop host and the headless runner.
namespace hostsetup {

// Settings keys of the two server addresses (only their paths are fixed in the game).
inline constexpr const char* kSiteUrlKey = "SITE_URL";
inline constexpr const char* kAdServerKey = "AD_SERVER_URL";

// The content pack next to the executable ("assets"), or where an install puts it
// ("../share/zandelquest/assets"), else "assets" in the working directory.
std::string defaultAssetsDir();
// Where the desktop host keeps progress when no --save-dir is given: $XDG_DATA_HOME/zandelquest,
// else ~/.local/share/zandelquest.
std::string defaultSaveDir();
// A new private directory under the system's temporary directory; empty on failure.
std::string makeTempDir();

// Points the file lookup at `assetsDir`, makes `saveDir` the writable directory and opens the
// settings store there, then stores the non-empty server addresses. False with a message when a
// directory cannot be used.
bool prepare(const std::string& assetsDir, const std::string& saveDir, const std::string& siteUrl,
             const std::string& adServer, std::string& error);

} // namespace hostsetup
