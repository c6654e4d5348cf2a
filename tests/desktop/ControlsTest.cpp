/*
 * Checks the controls file in both directions: text parsed into bindings with its problems
 * reported, and defaults written out and read back. Both tests rest on the same rule, that a
 * faulty line changes nothing and is reported by number.
 */
#include "desktop/Controls.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(Controls, ABadLineIsReportedWithItsNumberAndTheRestOfTheFileHolds) {
    Controls c;
    std::vector<std::string> problems;
    c.parse("# mine\n"
            "jump = X, pad:y\n"
            "left = Left, Nowhere\n"
            "flyaway = F\n"
            "right Right\n"
            "pause = P, pad:elbow\n"
            "\n"
            "volume-up = =\n"
            "mute = M (held)\n"
            "help = F1, pad:y (held)\n",
            problems);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "line 3: unknown key 'Nowhere' (left keeps Left, pad:dpleft)",
                            "line 4: unknown action 'flyaway'",
                            "line 5: expected ACTION = CONTROL, CONTROL, ...",
                            "line 6: unknown gamepad button 'elbow' (pause keeps P, pad:start (held))",
                            "line 9: only a gamepad button can be held: 'M (held)' (mute keeps M)",
                        }));
    // A tap and a hold of the same button are separate bindings, so the jump and help lines can
    // both claim pad:y.
    EXPECT_EQ(c.forHeldButton(SDL_CONTROLLER_BUTTON_Y), Action::Help);
    EXPECT_EQ(c.forButton(SDL_CONTROLLER_BUTTON_Y), Action::Jump) << "a tap of it stays jump";
    EXPECT_EQ(c.describe(Action::Help), "F1, pad:y (held)");
    EXPECT_EQ(c.forKey(SDLK_x), Action::Jump);
    EXPECT_EQ(c.forKey(SDLK_z), Action::Count) << "a line gives its action exactly what it lists";
    EXPECT_EQ(c.forButton(SDL_CONTROLLER_BUTTON_Y), Action::Jump);
    EXPECT_EQ(c.forKey(SDLK_LEFT), Action::Left);
    EXPECT_EQ(c.forKey(SDLK_p), Action::Pause);
    // The first equals sign splits the line, and the second is the key.
    EXPECT_EQ(c.forKey(SDLK_EQUALS), Action::VolumeUp);
    EXPECT_EQ(c.forKey(SDLK_PLUS), Action::Count);
    EXPECT_EQ(c.forKey(SDLK_ESCAPE), Action::Retire) << "an action no line names keeps its default";
}

TEST(Controls, TheFileIsWrittenWithTheDefaultsOnFirstStartAndReadsBackTheSame) {
    testsupport::TempDir dir("zq-controls");
    Controls first;
    std::vector<std::string> problems;
    ASSERT_TRUE(first.loadOrCreate(dir.text() + "/new", problems));
    EXPECT_TRUE(problems.empty());
    std::ifstream in(dir.text() + "/new/" + Controls::kFileName);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), Controls().format());
    EXPECT_NE(text.str().find("\njump = Z, Space, Return, pad:a\n"), std::string::npos) << text.str();

    // Appended after the written defaults, so the later jump line has to win over the earlier one.
    std::ofstream(dir.text() + "/new/" + Controls::kFileName, std::ios::app)
        << "jump = Q\nshake = Elsewhere\n";
    Controls again;
    ASSERT_TRUE(again.loadOrCreate(dir.text() + "/new", problems));
    ASSERT_EQ(problems.size(), 1u);
    // The written defaults take 24 lines, which puts the bad line at 26. Adding a line to the
    // default file changes this number.
    EXPECT_NE(problems[0].find("controls.txt: line 26: unknown key 'Elsewhere'"), std::string::npos)
        << problems[0];
    EXPECT_EQ(again.forKey(SDLK_q), Action::Jump);
    EXPECT_EQ(again.forKey(SDLK_h), Action::Shake);
}

} // namespace
