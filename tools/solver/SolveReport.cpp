/*
 * Turns a finished SolveResult into text, as one JSON object for programs or a short table for
 * people. Both forms only read the result and return a string, so they can be called in either
 * order and writing it out is left to the caller.
 */
#include "SolveReport.h"

#include "Route.h"

#include "headless/Json.h"

#include <cstdio>

namespace solver {

namespace {

// std::to_string would give 1 or 0 for a bool, while JSON needs the bare words.
std::string boolean(bool b) { return b ? "true" : "false"; }

std::string mode(const SolveResult& r) { return r.easy ? "easy" : "normal"; }

} // namespace

std::string toJson(const SolveResult& r) {
    // Without a clear the ending is written as "none", whatever r.ending holds.
    std::string out = "{\"stage\":" + json::quote(r.stage) + ",\"easy\":" + boolean(r.easy) +
                      ",\"cleared\":" + boolean(r.cleared) +
                      ",\"ending\":" + json::quote(r.cleared ? StageRun::endingName(r.ending) : "none") +
                      ",\"endFrame\":" + std::to_string(r.endFrame) + ",\"events\":[";
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const EventWindow& w = r.events[i];
        // The comma goes before each element but the first, so an empty list comes out as [].
        out += std::string(i ? "," : "") + "{\"frame\":" + std::to_string(w.event.frame) +
               ",\"event\":" + json::quote(eventText(w.event)) +
               ",\"earliest\":" + std::to_string(w.earliest) + ",\"latest\":" + std::to_string(w.latest) +
               "}";
    }
    // fastestEndFrame can belong to another clear than the events above, so it may be lower than
    // endFrame.
    out += "],\"tightestWindow\":" + std::to_string(r.tightestWindow) +
           ",\"fastestEndFrame\":" + std::to_string(r.fastestEndFrame) +
           ",\"clearsFound\":" + std::to_string(r.clearsFound) +
           ",\"knownClears\":" + std::to_string(r.knownClears) + ",\"fromKnown\":" + boolean(r.fromKnown) +
           ",\"framesSimulated\":" + std::to_string(r.framesSimulated) +
           ",\"seconds\":" + json::number(r.seconds) + ",\"situations\":" + std::to_string(r.situations) +
           ",\"gestures\":[";
    for (std::size_t i = 0; i < r.gestures.size(); ++i)
        out += std::string(i ? "," : "") + json::quote(r.gestures[i]);
    out += "]";
    if (!r.cleared) out += ",\"message\":" + json::quote(r.message);
    return out + "}\n";
}

std::string toTable(const SolveResult& r) {
    char line[256];
    std::string out;
    // Without a clear there are no windows to list, and the gestures are left out too, though
    // toJson still gives them.
    if (!r.cleared) {
        std::snprintf(line, sizeof line, "stage %s (%s): not cleared\n  %s\n", r.stage.c_str(),
                      mode(r).c_str(), r.message.c_str());
        return out + line;
    }
    std::snprintf(line, sizeof line,
                  "stage %s (%s): %s in frame %d, tightest window %d frames, fastest clear found %d "
                  "(%d clears, %lld frames in %.1f s)\n",
                  r.stage.c_str(), mode(r).c_str(), r.ending == StageRun::Ending::Warped ? "warp" : "clear",
                  r.endFrame, r.tightestWindow, r.fastestEndFrame, r.clearsFound, r.framesSimulated,
                  r.seconds);
    out += line;
    out += "  frame  event                         window\n";
    for (const EventWindow& w : r.events) {
        // Events that tie for the narrowest window are each marked. An event text over 28
        // characters pushes its window out of the column.
        std::snprintf(line, sizeof line, "  %5d  %-28s  %d..%d (%d)%s\n", w.event.frame,
                      eventText(w.event).c_str(), w.earliest, w.latest, w.width(),
                      w.width() == r.tightestWindow ? "  <- tightest" : "");
        out += line;
    }
    for (const std::string& g : r.gestures)
        out += "  also offered: " + g + "\n";
    return out;
}

} // namespace solver
