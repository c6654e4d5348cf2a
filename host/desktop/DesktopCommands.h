#pragma once

#include <cstdint>
#include <string>

class Toasts;
class ReviewDialog;
class AdBanner;

// What the desktop does with the game's host commands, as a player of a desktop game expects:
// - "screenShot": the picture and the text are written to the "shared" folder of the save
//   directory, and a toast says where;
// - "showMissInters" and "MyAdInVisible": the placeholder of an advertisement shows and goes;
// - "review": the review dialog;
// - "goStore" and "jumpUrl": a toast names the page; nothing is opened;
// - "checkApp" is answered at once (no app of the maker is installed here).
// The raw command is printed only with `verbose`.
class DesktopCommands {
public:
    static constexpr const char* kShareFolder = "shared";

    DesktopCommands(const std::string& saveDir, bool verbose, Toasts& toasts, ReviewDialog& review,
                    AdBanner& banner)
        : saveDir_(saveDir), verbose_(verbose), toasts_(toasts), review_(review), banner_(banner) {}

    void handle(const std::string& title, const std::string& message, uint64_t nowMillis);

    // Writes the shared picture and text into the share folder under names made from `stem`;
    // the folder, or empty (with a reason) when they could not be written.
    std::string share(const std::string& message, const std::string& stem, std::string& error) const;

private:
    std::string saveDir_;
    bool verbose_;
    Toasts& toasts_;
    ReviewDialog& review_;
    AdBanner& banner_;
    int shares_ = 0;
};
