/*
 * Carries out the commands the game sends to its host as a title and a message. handle picks the
 * reaction by title, mostly a toast or a call to the banner or the dialog, and share does the one
 * job that touches the disk. The toasts, dialog and banner are references, so they must outlive
 * this object.
 */
#include "desktop/DesktopCommands.h"

#include "GameManager.h"
#include "HostAnswers.h"
#include "NativeUtility.h"
#include "desktop/AdBanner.h"
#include "desktop/ReviewDialog.h"
#include "desktop/Toasts.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// An empty result means failure and error then holds the reason; on success error is left
// untouched. A failure at the text leaves the picture already copied in the folder.
std::string DesktopCommands::share(const std::string& message, const std::string& stem,
                                   std::string& error) const {
    std::string picture, text;
    if (!splitShareMessage(message, picture, text)) {
        error = "the share names no picture";
        return {};
    }
    const fs::path folder = fs::path(saveDir_) / kShareFolder;
    std::error_code ec;
    // This error is overwritten by the copy below, which fails itself when the folder is not
    // there.
    fs::create_directories(folder, ec);
    fs::copy_file(picture, folder / (stem + ".jpg"), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "the picture " + picture + " could not be copied: " + ec.message();
        return {};
    }
    // Binary keeps the line ends of the text as the game wrote them.
    std::ofstream out(folder / (stem + ".txt"), std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the check, since a write may fail only when the buffer goes to the disk.
    if (!out.flush()) {
        error = "cannot write " + (folder / (stem + ".txt")).string();
        return {};
    }
    return folder.string();
}

void DesktopCommands::handle(const std::string& title, const std::string& message, uint64_t nowMillis) {
    if (verbose_) {
        std::printf("host command %s: %s\n", title.c_str(), message.c_str());
        std::fflush(stdout);
    }
    // Returns before answerHostCommand, so a review is left to the dialog and not answered here at
    // once.
    if (title == NativeUtility::kReviewCommand) {
        review_.open();
        return;
    }
    answerHostCommand(title, message);
    if (title == NativeUtility::kScreenShotCommand) {
        // One pair of files per share: the stage and the moment in the name.
        char when[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", std::localtime(&now));
        // The running number keeps two shares within the same second apart; it starts at 1 with
        // each run, and the time tells the runs apart.
        const std::string stem = "zandelquest-" + GameManager::sharedManager()->nowArea->getString() + "-" +
                                 when + "-" + std::to_string(++shares_);
        std::string error;
        const std::string folder = share(message, stem, error);
        toasts_.show(folder.empty() ? "Could not share: " + error : "Picture and text saved in " + folder,
                     nowMillis);
    } else if (title == NativeUtility::kShowMissIntersCommand) {
        banner_.show();
    } else if (title == NativeUtility::kAdInVisibleCommand) {
        banner_.hide();
    } else if (title == NativeUtility::kGoStoreCommand) {
        toasts_.show("The maker's page in the app store opens on phones only", nowMillis);
    } else if (title == NativeUtility::kJumpUrlCommand) {
        // Without the maker's web site in the settings the address is only its path.
        const bool whole = message.starts_with("http://") || message.starts_with("https://");
        toasts_.show(whole ? "Web page (not opened here): " + message
                           : "Web page " + message + ": no web site is set (--site-url)",
                     nowMillis);
    }
}
