// zq_randominput: random input for the headless runner, the same for the same seed on every machine.
//
//   zq_randominput [--seed N] [--frames N] > input.txt
//   zandelquest play --headless --frames N --input input.txt
//
// It plays from the splash on: fingers on the pad's places and on the menus' buttons (so the title,
// the stage select and the miss screen are passed and stages are played), pad presses, stray fingers
// anywhere (several at once, sometimes held for long, ids far apart), tilts and shakes, and pauses that
// let the hero die and the screens time out. The back key ends the game in most screens, so it comes
// once, in the last frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// splitmix64: small, and its output is fixed by the seed alone (the standard distributions are not).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // lo..hi, both included.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
    // Printed in hundredths, so the text is the same everywhere.
    double real(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(between(0, 10000)) / 10000;
    }
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    uint64_t state_;
};

struct Place {
    double x, y;
    int weight = 1; // how often it is touched, against the others of its table
};

// Design points of the pad (L, R, A, pause) and of the menus' buttons: START and the maker's
// button on the title, the privacy link at its top, the easy switch of the stage select, RETRY and
// GIVE UP of the miss screen. The buttons that lead on are touched most.
const Place kPad[] = {{37, 35, 20}, {112, 35, 48}, {525, 35, 30}, {544, 296, 2}};
const Place& kPadRight = kPad[1];
const Place& kPadJump = kPad[2];
const Place kButtons[] = {{284, 96, 30}, {284, 45, 8},   {284, 305, 8},
                          {45, 240, 8},  {511, 112, 30}, {426, 112, 16}};
constexpr int kDesignWidth = 568;
constexpr int kDesignHeight = 320;

class Generator {
public:
    Generator(uint64_t seed, int frames) : rng_(seed), frames_(frames) {}

    void run() {
        // The hands on the pad and stray fingers, tilts and pauses...
        for (int cursor = 1; cursor < frames_;) {
            int length = 0;
            const int pick = rng_.between(1, 100);
            if (pick <= 28) {
                length = holdPad(cursor);
            } else if (pick <= 48) {
                length = runAndJump(cursor);
            } else if (pick <= 60) {
                length = pressPad(cursor);
            } else if (pick <= 74) {
                length = strayFinger(cursor);
            } else if (pick <= 84) {
                length = tilt(cursor);
            } else {
                length = rng_.between(20, 300); // nothing: the hero falls, screens move on
            }
            // The next thing may start before this one ends: two fingers, a jump while walking.
            cursor += rng_.chance(40) ? rng_.between(0, std::max(length, 1)) : length + rng_.between(1, 30);
        }
        // ...and, all along, another finger on the menus' buttons, so no screen holds the run up for
        // long. In a stage those touches land on the stage itself.
        for (int cursor = rng_.between(1, 60); cursor < frames_; cursor += rng_.between(20, 240))
            tapButton(cursor);
        events_[frames_].push_back("back");
    }

    void print() const {
        for (const auto& [frame, lines] : events_)
            for (const std::string& line : lines)
                std::printf("%d %s\n", frame, line.c_str());
    }

private:
    // Whatever would fall on the last frame or after it is left out: the back key ends the run there.
    void add(int frame, const std::string& event) {
        if (frame >= 1 && frame < frames_) events_[frame].push_back(event);
    }
    static std::string point(double x, double y) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", x, y);
        return text;
    }
    void touch(int frame, const char* what, int id, double x, double y) {
        add(frame, std::string("touch ") + what + " " + std::to_string(id) + " " + point(x, y));
    }
    // A finger id of its own for most touches; now and then one that is still down (the runner
    // then ends the old touch first) or one far from the usual range.
    int fingerId() {
        if (rng_.chance(3)) return rng_.chance(50) ? rng_.between(-5, -1) : rng_.between(100000, 2000000000);
        if (rng_.chance(5)) return lastId_;
        lastId_ = 10 + (nextId_++ % 40);
        return lastId_;
    }
    double jitter(double v, double by) { return v + rng_.real(-by, by); }
    template <std::size_t N>
    const Place& pick(const Place (&places)[N]) {
        int total = 0;
        for (const Place& p : places)
            total += p.weight;
        int at = rng_.between(1, total);
        for (const Place& p : places)
            if ((at -= p.weight) <= 0) return p;
        return places[N - 1];
    }

    // A finger held on the pad's L, R or A (seldom the pause button), sliding now and then to
    // another one.
    int holdPad(int start) {
        const int id = fingerId();
        const Place& at = pick(kPad);
        const int hold = rng_.chance(20) ? rng_.between(100, 600) : rng_.between(2, 90);
        touch(start, "down", id, jitter(at.x, 12), jitter(at.y, 12));
        Place last = at;
        if (rng_.chance(25)) {
            const int slide = start + rng_.between(1, hold);
            last = pick(kPad);
            touch(slide, "move", id, jitter(last.x, 12), jitter(last.y, 12));
        }
        touch(start + hold, "up", id, jitter(last.x, 12), jitter(last.y, 12));
        return hold;
    }

    // What a player does most: runs right and jumps again and again on the way.
    int runAndJump(int start) {
        const int run = fingerId(), jump = fingerId() + 1000;
        const int length = rng_.between(60, 400);
        touch(start, "down", run, jitter(kPadRight.x, 10), jitter(kPadRight.y, 10));
        for (int at = start + rng_.between(0, 40); at < start + length; at += rng_.between(10, 70)) {
            const int hold = rng_.between(3, 30);
            touch(at, "down", jump, jitter(kPadJump.x, 10), jitter(kPadJump.y, 10));
            touch(at + hold, "up", jump, jitter(kPadJump.x, 10), jitter(kPadJump.y, 10));
            at += hold;
        }
        touch(start + length, "up", run, jitter(kPadRight.x, 10), jitter(kPadRight.y, 10));
        return length;
    }

    // The runner's own pad presses (stage scene only; elsewhere it logs and skips them).
    int pressPad(int start) {
        const char button = "LRAS"[rng_.chance(2) ? 3 : rng_.between(0, 2)];
        const int hold = rng_.between(1, 120);
        add(start, std::string("press ") + button);
        // Now and then held for a very long time.
        add(start + (rng_.chance(3) ? rng_.between(600, 3000) : hold), std::string("release ") + button);
        return hold;
    }

    int tapButton(int start) {
        const int id = fingerId();
        const Place& at = pick(kButtons);
        const int hold = rng_.between(0, 8);
        touch(start, "down", id, jitter(at.x, 8), jitter(at.y, 6));
        touch(start + hold, "up", id, jitter(at.x, 8), jitter(at.y, 6));
        return hold;
    }

    // Anywhere, even a little off the screen, with a few moves; one in twenty stays down for long.
    int strayFinger(int start) {
        const int id = fingerId();
        auto x = [&] { return rng_.real(-20, kDesignWidth + 20); };
        auto y = [&] { return rng_.real(-20, kDesignHeight + 20); };
        touch(start, "down", id, x(), y());
        int frame = start;
        for (int moves = rng_.between(0, 8); moves > 0; --moves)
            touch(frame += rng_.between(0, 10), "move", id, x(), y());
        const int lift = rng_.chance(5) ? rng_.between(600, 3000) : rng_.between(0, 30);
        touch(frame + lift, "up", id, x(), y());
        return frame - start;
    }

    // A run of accelerometer samples, one a frame: the phone turned about, or shaken hard.
    int tilt(int start) {
        const bool shake = rng_.chance(30);
        const double reach = shake ? 3.0 : 1.0;
        const int samples = rng_.between(1, 40);
        for (int i = 0; i < samples; ++i) {
            char text[96];
            std::snprintf(text, sizeof text, "tilt %.2f %.2f %.2f", rng_.real(-reach, reach),
                          rng_.real(-reach, reach), rng_.real(-reach, reach));
            add(start + i, text);
        }
        return samples;
    }

    Random rng_;
    int frames_;
    std::map<int, std::vector<std::string>> events_;
    int nextId_ = 0;
    int lastId_ = 10;
};

int usage() {
    std::fputs("usage: zq_randominput [--seed N] [--frames N]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    long frames = 200000;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        char* end = nullptr;
        const char* value = argv[++i];
        if (option == "--seed") {
            seed = std::strtoull(value, &end, 10);
        } else if (option == "--frames") {
            frames = std::strtol(value, &end, 10);
            if (frames < 2 || frames > 100000000) return usage();
        } else {
            return usage();
        }
        if (!end || end == value || *end) return usage();
    }
    std::printf("# zq_randominput --seed %llu --frames %ld\n", static_cast<unsigned long long>(seed), frames);
    Generator generator(seed, static_cast<int>(frames));
    generator.run();
    generator.print();
    return 0;
}
