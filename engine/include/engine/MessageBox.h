#pragma once

#include <functional>
#include <string>

namespace engine {

using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;

// Hands a message box to the host's handler; with none installed it logs "<title>: <message>".
// The game uses the title as a command name for the host.
void messageBox(const std::string& message, const std::string& title);
// Replaces the handler; an empty function restores logging.
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace engine
