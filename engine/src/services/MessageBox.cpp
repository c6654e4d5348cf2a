#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace engine {

namespace {
MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}
} // namespace

void messageBox(const std::string& message, const std::string& title) {
    if (handler()) {
        // A copy, so that a handler that replaces itself finishes safely.
        MessageBoxHandler h = handler();
        h(message, title);
        return;
    }
    log("%s: %s", title.c_str(), message.c_str());
}

void setMessageBoxHandler(MessageBoxHandler h) { handler() = std::move(h); }

} // namespace engine
