/*
 * Checks the text form of recorded input in both directions, and a tool that generates it. parse()
 * turns lines into events ordered by frame, or fails with a message that names the line;
 * eventsAt() and lastFrame() read the result, and format() turns an event back into a line. The
 * expected texts also fix how a press and release in one frame are spread over two. The generator
 * is run as a separate process, and its output goes through the same parser.
 */
#include "headless/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

TEST(InputScript, ReadsEveryEventKindInFrameOrderAndWritesItBack) {
    // Comments and empty lines give no events, one line ends in a carriage return, and frame 12
    // stands before frame 3, so the parser has to sort.
    const std::string text = "# a comment\n"
                             "\n"
                             "12 press R\n"
                             "3 touch down 4 100.5 20\n"
                             "3 tilt 0 -0.75 1\r\n"
                             "40 release R\n"
                             "41 back\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    ASSERT_EQ(script.events().size(), 5u);
    auto at3 = script.eventsAt(3);
    // Events of one frame keep the order of their lines: the touch comes before the tilt.
    ASSERT_EQ(at3.size(), 2u);
    EXPECT_EQ(at3[0].kind, InputEvent::Kind::TouchDown);
    EXPECT_EQ(at3[0].id, 4);
    EXPECT_DOUBLE_EQ(at3[0].x, 100.5);
    EXPECT_EQ(at3[1].kind, InputEvent::Kind::Tilt);
    EXPECT_DOUBLE_EQ(at3[1].y, -0.75);
    EXPECT_EQ(script.eventsAt(12)[0].button, 'R');
    EXPECT_EQ(script.lastFrame(), 41);

    std::string written;
    for (const auto& e : script.events())
        written += InputScript::format(e) + "\n";
    // The written text must parse again to the same number of events, and its first line is now
    // frame 3, with 100.5 and 20 written without extra zeros.
    InputScript again;
    ASSERT_TRUE(again.parse(written, error)) << error;
    EXPECT_EQ(again.events().size(), script.events().size());
    EXPECT_EQ(InputScript::format(again.events()[0]), "3 touch down 4 100.5 20");
}

TEST(InputScript, RejectsBadLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The "0 back" case shows that empty lines count towards the line number, and the nan case
    // that a number must be finite.
    for (Case c : {Case{"1 press X\n", "line 1: expected L, R, A or S after press"},
                   Case{"1 back\n\n0 back\n", "line 3: frame must be from 1 to 100000000"},
                   Case{"5 jump\n", "line 1: unknown event 'jump'"},
                   Case{"5 touch down 1 2\n", "line 1: expected ID X Y after touch down"},
                   Case{"5 tilt 1 nan 0\n", "line 1: expected X Y Z after tilt"},
                   Case{"x press A\n", "line 1: expected a frame number"},
                   Case{"2 back now\n", "line 1: unexpected 'now' at the end"}}) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // Nothing is kept from a failed parse, even in the case whose first line, "1 back", was
        // good.
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, AReleaseInThePressesFrameMovesToTheNextFrame) {
    InputScript script;
    std::string error;
    // In frame 12 the first release moves to 13. The second press must come after it, so it moves
    // to 13 too, and its release to 14.
    ASSERT_TRUE(script.parse("5 press A\n5 release A\n6 press R\n9 release S\n9 press S\n9 release S\n"
                             "12 press L\n12 release L\n12 press L\n12 release L\n",
                             error))
        << error;
    std::string written;
    for (const auto& e : script.events())
        written += InputScript::format(e) + "\n";
    // A release before the press of its frame ends an earlier touch and stays; a second tap in one
    // frame follows the first a frame later.
    EXPECT_EQ(written, "5 press A\n6 release A\n6 press R\n9 release S\n9 press S\n10 release S\n"
                       "12 press L\n13 release L\n13 press L\n14 release L\n");
    // The last frame is that of the moved events: the text itself ends at frame 12.
    EXPECT_EQ(script.lastFrame(), 14);
}

namespace {

// The standard output of a command.
std::string outputOf(const std::string& command) {
    std::string out;
    // A command that cannot be started gives an empty string, the same as one that prints nothing.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

TEST(InputScript, TheRandomInputGeneratorIsFixedByItsSeedAndWritesEveryKindOfEvent) {
    const std::string tool = std::string(ZQ_BUILD_DIR) + "/tools/zq_randominput --frames 20000 --seed ";
    const std::string text = outputOf(tool + "7");
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse(text, error)) << error;
    // The same seed must give the same text byte for byte, and another seed a different one.
    EXPECT_EQ(outputOf(tool + "7"), text);
    EXPECT_NE(outputOf(tool + "8"), text);

    // A set keeps each kind once, so its size is the number of different kinds seen.
    std::set<InputEvent::Kind> kinds;
    for (const InputEvent& e : script.events()) {
        kinds.insert(e.kind);
        EXPECT_GE(e.frame, 1);
    }
    EXPECT_EQ(kinds.size(), 7u) << "press, release, touch down, move and up, tilt, back";
    // The back key ends the game, so it comes last, alone in the last frame.
    ASSERT_EQ(script.eventsAt(20000).size(), 1u);
    EXPECT_EQ(script.eventsAt(20000)[0].kind, InputEvent::Kind::Back);
    EXPECT_EQ(script.lastFrame(), 20000);
    for (const InputEvent& e : script.events()) {
        // Together with the checks above, this leaves exactly one back event in the whole script.
        if (e.frame < 20000) {
            EXPECT_NE(e.kind, InputEvent::Kind::Back) << "frame " << e.frame;
        }
    }
}
