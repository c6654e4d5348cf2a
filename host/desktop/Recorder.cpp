/*
 * Appends each input event to a text file as it is queued, stamped with its frame.
 */
#include "desktop/Recorder.h"

#include "engine/Director.h"

bool Recorder::open(const std::string& path, const std::string& note) {
    if (path.empty()) return true;
    out_.open(path, std::ios::trunc);
    if (out_) out_ << "# recorded by the desktop host" << (note.empty() ? "" : "; " + note) << std::endl;
    return static_cast<bool>(out_);
}

void Recorder::add(InputEvent e) {
    if (!out_) return;
    // With 41 frames counted, an event queued now is written for frame 42; whatever frame the
    // caller set is replaced.
    e.frame = static_cast<int>(engine::Director::getInstance().getFrameCount()) + 1;
    out_ << InputScript::format(e) << std::endl; // a session that is killed keeps what it recorded
}
