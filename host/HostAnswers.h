#pragma once

#include <string>

// How the desktop and headless hosts answer the game's commands, as the phone's host would but
// without leaving the machine: "checkApp" is answered at once (no app of the maker is installed
// here), "review" is dismissed, a "screenShot" share is checked for its picture, and addresses are
// logged, never opened. The hosts show and log every command themselves and then call this.
void answerHostCommand(const std::string& title, const std::string& message);

// A "screenShot" message, "<picture path>@<text>" (the text may hold '@' too): false when it names
// no picture.
bool splitShareMessage(const std::string& message, std::string& picture, std::string& text);
