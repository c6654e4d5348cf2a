// The review prompt's countdown: counted down one call at a time and saved, then asked on every
// call until the host answers, and never again after an answer.

#include "ReviewView.h"
#include "GameTestSupport.h"

#include "engine/MessageBox.h"

#include <string>
#include <vector>

namespace {

class ReviewViewTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            sent.push_back(title + ":" + message);
        });
    }
    void TearDown() override {
        engine::setMessageBoxHandler({});
        GameTest::TearDown();
    }
    // The status as the next start would read it.
    int storedStatus() { return engine::Settings::getInstance().getIntegerForKey("REVIEW", -12345); }

    std::vector<std::string> sent;
};

TEST_F(ReviewViewTest, CountsDownThenAsksOnEveryCallUntilAnswered) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> statusAfterEachCall;
        std::vector<bool> askedOnEachCall;
    };
    const Case cases[] = {
        {"new installation", 2, {1, 0, 0, 0}, {false, false, true, true}},
        {"asked again after a put-off", 5, {4, 3}, {false, false}},
        {"below zero asks and stays", -3, {-3, -3}, {true, true}},
        {"put off for this run", 999, {999, 999}, {false, false}},
        {"answered", 1000, {1000}, {false}},
    };
    for (const Case& c : cases) {
        startAfresh();
        GameManager* gm = GameManager::sharedManager();
        gm->reviewStatus = c.start;
        for (std::size_t i = 0; i < c.statusAfterEachCall.size(); ++i) {
            sent.clear();
            const int before = gm->reviewStatus;
            ReviewView::showReviewAlert(0);
            EXPECT_EQ(gm->reviewStatus, c.statusAfterEachCall[i]) << c.name << ", call " << i + 1;
            EXPECT_EQ(sent,
                      c.askedOnEachCall[i] ? std::vector<std::string>{"review:"} : std::vector<std::string>{})
                << c.name << ", call " << i + 1;
            // A count-down step is saved at once.
            if (gm->reviewStatus != before) {
                EXPECT_EQ(storedStatus(), gm->reviewStatus) << c.name << ", call " << i + 1;
            }
        }
    }
}

TEST_F(ReviewViewTest, AnAnswerEndsTheQuestions) {
    GameManager* gm = GameManager::sharedManager();
    gm->reviewStatus = 0;
    ReviewView::showReviewAlert(0);
    ASSERT_EQ(sent.size(), 1u);
    gm->setReviewStatus(1); // the host's review-answer callback
    sent.clear();
    for (int i = 0; i < 3; ++i)
        ReviewView::showReviewAlert(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(storedStatus(), 1000);
}

} // namespace
