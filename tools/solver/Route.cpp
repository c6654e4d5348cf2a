/*
 * Turns chains of moves into input events. A move stores only what is held, so presses and
 * releases come from comparing it with the move before, starting from an empty pad. One helper
 * does this both for a single move played on a running stage and for a whole route, which keeps
 * the two in step as long as the caller passes the right held buttons and first frame.
 */
#include "Route.h"

#include <algorithm>

namespace solver {

namespace {

constexpr struct {
    unsigned bit;
    char button;
} kButtons[] = {{kLeft, 'L'}, {kRight, 'R'}, {kJump, 'A'}};

} // namespace

Route Route::then(Move move) const {
    Route next;
    auto link = std::make_shared<Link>();
    link->before = link_;
    // A running total, so that frames() needs no walk: 12 frames after a route of 30 end at 42.
    link->endFrame = frames() + move.frames;
    link->move = std::move(move);
    next.link_ = std::move(link);
    return next;
}

std::vector<InputEvent> Route::events() const {
    std::vector<const Move*> moves;
    // Links point backwards, so the moves come out last first. The bare pointers stay good while
    // this route holds its chain.
    for (const Link* l = link_.get(); l; l = l->before.get())
        moves.push_back(&l->move);
    std::reverse(moves.begin(), moves.end());
    return eventsOf(moves);
}

namespace {

void appendMove(std::vector<InputEvent>& out, unsigned heldBefore, const Move& move, int firstFrame) {
    for (const auto& b : kButtons) {
        // A button held through both moves gives no event: going from right (2) to right and jump
        // (6) only presses A.
        if ((heldBefore & b.bit) == (move.held & b.bit)) continue;
        InputEvent e;
        e.frame = firstFrame;
        e.kind = (move.held & b.bit) ? InputEvent::Kind::Press : InputEvent::Kind::Release;
        e.button = b.button;
        out.push_back(e);
    }
    for (InputEvent e : move.gesture) {
        e.frame += firstFrame;
        out.push_back(e);
    }
}

} // namespace

void sortByFrame(std::vector<InputEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

std::vector<InputEvent> moveEvents(unsigned heldBefore, const Move& move, int firstFrame) {
    std::vector<InputEvent> out;
    appendMove(out, heldBefore, move, firstFrame);
    sortByFrame(out);
    return out;
}

std::vector<InputEvent> eventsOf(const std::vector<const Move*>& moves) {
    std::vector<InputEvent> out;
    unsigned held = 0;
    // Moves of 3 and 5 frames start in frames 1 and 4, and the next in 9.
    int frame = 1;
    for (const Move* m : moves) {
        appendMove(out, held, *m, frame);
        held = m->held;
        frame += m->frames;
    }
    // A gesture may outlast its move and overlap later ones, while playOn takes events strictly in
    // list order.
    sortByFrame(out);
    return out;
}

std::string inputText(const std::vector<InputEvent>& events, const std::string& heading) {
    std::string out = heading.empty() ? std::string() : "# " + heading + "\n";
    for (const InputEvent& e : events)
        out += InputScript::format(e) + "\n";
    return out;
}

std::string eventText(const InputEvent& event) {
    const std::string line = InputScript::format(event);
    // Cuts after the first space; a line without one comes back whole, since npos + 1 wraps to 0.
    return line.substr(line.find(' ') + 1);
}

} // namespace solver
