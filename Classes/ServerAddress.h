#pragma once

#include "engine/Settings.h"

#include <string>

// The addresses of the maker's web site and of the house-ad server. They are settings, empty until
// the host stores them; the game only appends its fixed paths ("/privacy", "/link/zqlink.html"...).
struct ServerAddress {
    static constexpr const char* kSiteUrlKey = "SITE_URL";
    static constexpr const char* kAdServerUrlKey = "AD_SERVER_URL";

    static std::string site() { return read(kSiteUrlKey); }
    static std::string adServer() { return read(kAdServerUrlKey); }

private:
    // Without its trailing slash, so that a fixed path can follow it as it is.
    static std::string read(const char* key) {
        std::string address = engine::Settings::getInstance().getStringForKey(key, "");
        while (!address.empty() && address.back() == '/')
            address.pop_back();
        return address;
    }
};
