// The house advertisement against a real HTTP exchange: a small server on the loopback interface
// that the test starts, that can answer wrongly or hold an answer back on demand, and that stops by
// itself. The frame clock stands still while the network works (the client is polled directly), so
// every timing below is counted in frames.

#include "MyInterLayer.h"
#include "AdSwitchLayer.h"
#include "GameTestSupport.h"
#include "SpriteBtnSub.h"

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Transition.h"
#include "support/LoopbackHttpServer.h"

#include <SDL_image.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// The advertisement server on 127.0.0.1: one answer per path, 404 for any other. An answer can be held
// back until release(). It serves for at most kLifetime and then stops by itself, held answers
// included.
class AdServer {
public:
    static constexpr auto kLifetime = 60s;

    // An aggregate, so a test can write {200, body} for a plain success or {200, body, true} for
    // one that is held. A held request is still received and counted; only its reply waits.
    struct Answer {
        int status = 200;
        std::string body;
        bool held = false;
    };

    AdServer() = default;
    ~AdServer() {
        {
            // Under the lock, so that a held answer waiting for its release sees it.
            std::lock_guard<std::mutex> lock(mutex_);
            server_.stop();
        }
        // Wakes the handlers that wait inside serve(). The lock is already released here, so a
        // woken handler can take the mutex at once and see that the server is stopping.
        released_.notify_all();
    }
    AdServer(const AdServer&) = delete;
    AdServer& operator=(const AdServer&) = delete;

    std::string url(const std::string& path = "") const { return server_.url(path); }
    // Sets or replaces the answer for a path. Nothing is notified here, so a handler already
    // waiting on that path picks the new answer up when something else wakes it, such as
    // releaseAll().
    void answer(const std::string& path, Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(a);
    }
    // Lets every held answer go.
    void releaseAll() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [path, a] : answers_)
                a.held = false;
        }
        released_.notify_all();
    }
    // Held answers are let go before the tables are emptied. releaseAll() has to be called without
    // the mutex, because it locks it itself and std::mutex is not recursive. A handler that wakes
    // after the table is emptied finds no entry and sends the copy it took on arrival.
    void clear() {
        releaseAll();
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
        hits_.clear();
    }
    // Requests received for `path`.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // operator[] adds a zero for a path that was not requested yet, so the method cannot be
        // const, but it needs no special case for an unknown path.
        return hits_[path];
    }

private:
    using Server = testsupport::LoopbackHttpServer;

    // Answers one request on a thread of the server while the test thread changes the same tables,
    // hence the lock. The request is counted before any waiting, so a test can wait for hits() to
    // reach 1 and know that the held request has arrived.
    void serve(int fd, const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++hits_[path];
        auto it = answers_.find(path);
        // A copy, not a reference: the entry may be replaced or erased while this handler waits or
        // sends.
        Answer a = it != answers_.end() ? it->second : Answer{404, "not here"};
        if (a.held) {
            // The wait gives up the mutex, so answer(), hits() and releaseAll() keep working
            // meanwhile. The predicate looks the path up again each time, because clear() may have
            // erased the entry that `it` points to. An erased entry, a stopping server or the
            // server's deadline ends the wait too.
            released_.wait_until(lock, server_.deadline(), [&] {
                auto now = answers_.find(path);
                return server_.stopping() || now == answers_.end() || !now->second.held;
            });
            // Reads the entry once more, so an answer replaced during the wait is sent in its new
            // form.
            if (auto now = answers_.find(path); now != answers_.end()) a = now->second;
        }
        // Sending happens without the lock, so a slow client does not block the test thread in
        // hits() or answer().
        lock.unlock();
        const char* reason = a.status == 200 ? "OK" : a.status == 404 ? "Not Found" : "Status";
        Server::sendAll(fd, Server::reply(std::to_string(a.status) + " " + reason, a.body));
    }

    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_, as hits_ is: the test thread writes the answers while the handlers read
    // them.
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    // Last, so that its threads are joined before the members they use go away.
    Server server_{[this](int fd, const std::string& path) { serve(fd, path); }, kLifetime};
};

// A loopback port with nothing listening: connections to it are refused.
int refusedPort() {
    // The address is zero-initialised, so bind() gets port 0 and the system picks a free one.
    // listen() is not called on the socket, and it is closed before the number is returned.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname() reads the buffer size from len and fills in the port that the system chose.
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    // The port is stored in network byte order and has to be turned round before it can be printed
    // into a URL.
    return ntohs(addr.sin_port);
}

// ---------------------------------------------------------------------------------------------

struct Entry {
    std::string id;
    // Text, because it is written into the list as it stands; the weight arrives at the layer as a
    // string.
    std::string percent;
    std::string image;
    std::string link;
};

// Builds the list the layer downloads, one dict per entry in the given order. Values are inserted
// unescaped, so they must not contain characters such as & or <. No entries give a well-formed
// list with an empty array.
std::string adList(const std::vector<Entry>& entries) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
    for (const Entry& e : entries) {
        out << "<dict><key>id</key><string>" << e.id << "</string><key>percent</key><string>" << e.percent
            << "</string><key>image_url</key><string>" << e.image << "</string><key>jump_url</key><string>"
            << e.link << "</string></dict>";
    }
    out << "</array></plist>";
    return out.str();
}

bool writePng(const std::string& path, int pixelWidth, int pixelHeight) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    // The result is kept so that the surface is freed whether saving worked or not. IMG_SavePNG
    // returns 0 on success.
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// A PNG whose header declares another size: nothing may decode it before refusing it.
std::string withDeclaredSize(std::string png, uint32_t width, uint32_t height) {
    // In a PNG the width starts at byte 16 and the height at byte 20, both big-endian, so the
    // input needs at least 24 bytes. 20000 is 0x4E20 and becomes 00 00 4E 20. The pixel data and
    // the header's checksum stay as they were; only the declared size changes.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

// A file that cannot be opened gives an empty string, the same as an empty file, which is why
// SetUp() checks that the picture is not empty.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The title beneath the advertisement: one button over the whole screen, so any touch that gets
// past the advertisement presses it.
class TitleStandIn : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(TitleStandIn)
    bool init() override {
        if (!Layer::init()) return false;
        // The frame must be registered before the title is created; SetUp() does so with
        // addSolidFrame() at 1136 by 640. The same frame serves for both states of the button.
        SpriteBtn* button = SpriteBtn::createWithBtnFiles(kButtonFrame, kButtonFrame);
        if (!button) return false;
        button->setPosition(gametest::kDesignWidth / 2, gametest::kDesignHeight / 2);
        // Hooked to the release, so presses counts finished taps and not mere touch-downs.
        button->addListnerRelease(this, BTN_HANDLER(TitleStandIn::pressed));
        addChild(button);
        return true;
    }
    void pressed(SpriteBtn*) { ++presses; }

    static constexpr const char* kButtonFrame = "test_whole_title.png";
    // Tells the tests where a touch ended up: unchanged means something above kept it, one more
    // means it reached the title.
    int presses = 0;
};

// The path the layer is expected to request below AD_SERVER_URL. Any test that wants a list to be
// found has to answer exactly this one.
constexpr const char* kListPath = "/appsetting/myinter/android_death.plist";
constexpr const char* kSitePath = "/site";
// The 1 s lock opens in frame 60, the window is built in the next frame and its pop shows it in
// the frame after.
constexpr int kFirstShownFrame = 62;
// The close button: 1.5 s after the window, plus its 0.3 s pop.
constexpr int kCloseLiveFrames = 90 + 18;
// A corner of the screen that the window does not cover.
const engine::Vec2 kCorner{10, 10};

// The number that the layer's random draw yields in these tests. It lives outside the fixture so
// that the plain function drawFixed() can return it, and SetUp() sets it back to 0.
int fixedRandom = 0;
int drawFixed() { return fixedRandom; }

class MyInterLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        assets_ = std::make_unique<gametest::TempDir>();
        const std::string& dir = assets_->path();
        // The pictures are made here in a temporary asset root, so the tests depend on no asset
        // files of the game.
        for (int i = 1; i <= 12; ++i)
            ASSERT_TRUE(writePng(dir + "/loading" + std::to_string(i) + ".png", 40, 40));
        ASSERT_TRUE(writePng(dir + "/myInterWindow.png", 480, 400));
        ASSERT_TRUE(writePng(dir + "/my_inter_close.png", 60, 60));
        ASSERT_TRUE(writePng(dir + "/ad.png", 400, 240));
        picture = readWholeFile(dir + "/ad.png");
        ASSERT_FALSE(picture.empty());
        // Remembered before it is replaced, because TearDown() has to put the old root back.
        previousRoot_ = engine::FileUtils::getInstance().getAssetRoot();
        engine::FileUtils::getInstance().setAssetRoot(dir);
        gametest::addSolidFrame(TitleStandIn::kButtonFrame, 1136, 640);

        // Set at run time, since the address is that of this fixture's own server. It must be in
        // place before startTitle() creates the layer.
        engine::Settings::getInstance().setStringForKey("AD_SERVER_URL", server.url());
        // Ends in a slash because page and picture names are appended directly: "/site/" and
        // "android.html" give "/site/android.html".
        engine::Settings::getInstance().setStringForKey("SITE_URL", server.url(kSitePath) + "/");
        fixedRandom = 0;
        MyInterLayer::randomDraw = &drawFixed;
        hostAnswers = true;
        installed.clear();
        commands.clear();
        logs.clear();
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
        // Plays the host application. Each command is recorded as "command:message", the reverse
        // of the argument order, for example "checkApp:com.maker.a". An install check is answered
        // from within the call itself, with 1 for an id in `installed` and 0 otherwise, unless
        // hostAnswers is off.
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& command) {
            commands.push_back(command + ":" + message);
            if (command == "checkApp" && hostAnswers)
                GameManager::sharedManager()->returnInstallParam(installed.count(message) ? 1 : 0);
        });
    }

    void TearDown() override {
        // Nothing of this test may arrive in the next one.
        server.releaseAll();
        // Held answers were released just before, so the outstanding requests can finish. This
        // polls until none is pending or five seconds have passed.
        waitFor([] { return engine::HttpClient::getInstance().getPendingCount() == 0; });
        server.clear();
        // The fixture's references are dropped before the base class tears down; otherwise they
        // would keep the layers alive beyond it.
        ad = nullptr;
        title = nullptr;
        GameTest::TearDown();
        // The handler and the log sink capture this fixture, so they must not outlive it. They
        // stay in place through the base TearDown(), where layers may still log or send commands.
        engine::setMessageBoxHandler({});
        engine::setLogSink({});
        MyInterLayer::randomDraw = previousDraw_;
        engine::FileUtils::getInstance().setAssetRoot(previousRoot_);
        // Comes after the old asset root is restored, so the root does not point to a directory
        // that has gone.
        assets_.reset();
    }

    // The title with its advertisement, running from frame 0.
    void startTitle() {
        title = TitleStandIn::create();
        ASSERT_TRUE(title);
        ad = MyInterLayer::create();
        ASSERT_TRUE(ad);
        // The advertisement becomes a child of the title before the title runs, so it covers the
        // title from the first frame.
        title->addChild(ad);
        runWithLayer(title);
    }

    // Lets the network work with the frame clock standing still.
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        // The limit is wall-clock time, not frames, since only the network advances here. The
        // condition is checked after each poll, so even one that already holds gets one poll.
        // False means the limit ran out.
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            engine::HttpClient::getInstance().poll();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    static bool httpIdle() { return engine::HttpClient::getInstance().getPendingCount() == 0; }

    // A tap takes two frames, one after the touch goes down and one after it comes up. Tests that
    // count frames have to allow for that.
    void tap(engine::Vec2 p) {
        touchDown(7, p.x, p.y);
        step();
        touchUp(7, p.x, p.y);
        step();
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        // Goes through world space, so the result is right wherever the node's parents are placed.
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Matches any part of a line, whereas logIndex() needs the whole line to be equal.
    bool logged(const std::string& text) const {
        for (const std::string& line : logs)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Gives logs.size() for a line that was not logged. A check that one index is less than
    // another therefore also passes when the second line is missing, unless that index is compared
    // with logs.size() as well.
    std::size_t logIndex(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) - logs.begin();
    }
    // The fixture's reference keeps the layer alive after it leaves the title, so its parent can
    // still be asked for: no parent means removed.
    bool onScreen() const { return ad->getParent() != nullptr; }
    bool windowShown() const { return onScreen() && ad->getWindow() && ad->getWindow()->isVisible(); }
    uint64_t frame() const { return engine::Director::getInstance().getFrameCount(); }
    // Steps until the window shows, at most to frame `last`; the frame it showed in, or 0.
    uint64_t stepUntilShown(uint64_t last) {
        // Steps before it looks, so 0 can only mean that the window did not show. The result is
        // the first visible frame only if the window was still hidden at the call.
        while (frame() < last) {
            step();
            if (windowShown()) return frame();
        }
        return 0;
    }
    std::vector<std::string> checkAppCommands() const {
        std::vector<std::string> out;
        for (const std::string& c : commands)
            if (c.rfind("checkApp:", 0) == 0) out.push_back(c);
        return out;
    }
    // The title beneath takes a tap once the advertisement is gone.
    void expectTitleUsable(const char* name) {
        // Compares with the count before the tap, so earlier presses do not matter.
        const int before = title->presses;
        tap(kCorner);
        EXPECT_EQ(title->presses, before + 1) << name;
    }

    AdServer server;
    // The bytes of ad.png, served as the body of a picture request and compared with the file the
    // layer stores.
    std::string picture;
    engine::RefPtr<TitleStandIn> title;
    engine::RefPtr<MyInterLayer> ad;
    std::vector<std::string> logs;
    std::vector<std::string> commands;
    // The app ids that the simulated host reports as installed; the layer leaves these out of its
    // choice.
    std::set<std::string> installed;
    // Turned off to simulate a host that receives the install check but gives no reply.
    bool hostAnswers = true;

private:
    std::unique_ptr<gametest::TempDir> assets_;
    std::string previousRoot_;
    // Initialised when the fixture is constructed, before SetUp() installs drawFixed(), so it
    // holds the draw to be restored.
    MyInterLayer::RandomDraw previousDraw_ = MyInterLayer::randomDraw;
};

// Sets the device language for one test.
class ScopedLanguage {
public:
    // Saves both variables before changing either. An empty optional records that a variable was
    // not set, which differs from being set to an empty text. LANGUAGE is removed so that a value
    // from the surrounding environment cannot compete with LANG.
    explicit ScopedLanguage(const char* lang) {
        for (const char* name : {"LANG", "LANGUAGE"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        ::setenv("LANG", lang, 1);
        ::unsetenv("LANGUAGE");
    }
    // Puts back a saved value, or removes the variable if it did not exist before.
    ~ScopedLanguage() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// ---------------------------------------------------------------------------------------------

TEST(MyInterChoice, WeightedChoiceTakesTheFirstEntryThatDrivesTheRemainderNegative) {
    struct Case {
        std::vector<int> percents;
        int r;
        int chosen;
    };
    // The draw is reduced by the total weight, then the weights are subtracted in order until the
    // rest drops below 0. 987654321 mod 100 is 21, and 21 - 100 < 0 chooses entry 0. In the last
    // case the total of 4294967294 does not fit in an int, and 2147483646 - 2147483647 = -1
    // chooses entry 0. -1 stands for no choice.
    const Case cases[] = {
        {{30, 70}, 45, 1},  // 45 - 30 = 15, 15 - 70 < 0
        {{30, 70}, 29, 0},  // 29 - 30 < 0
        {{30, 70}, 130, 1}, // 130 mod 100 = 30: exactly the first weight leaves 0, not below
        {{30, 70}, 199, 1}, // 99: 69, then -1
        {{100}, 987654321, 0},
        {{}, 5, -1},
        {{0, 0}, 5, -1},                           // a total of 0 leaves r whole: nothing is chosen
        {{2147483647, 2147483647}, 2147483646, 0}, // weights from the server must not overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyInterLayer::chooseEntry(c.percents, c.r), c.chosen)
            << testing::PrintToString(c.percents) << " r=" << c.r;
    }
}

TEST_F(MyInterLayerTest, ShowsTheChosenAdvertisementAfterOneSecondAndClosesOnlyByItsButton) {
    server.answer(
        kListPath,
        {200, adList({{"com.maker.owned", "50", server.url("/pics/owned.png"), "https://s.example/owned"},
                      {"com.maker.a", "30", server.url("/pics/a.png"), "https://s.example/a"},
                      {"com.maker.b", "70", server.url("/pics/b.png"), "https://s.example/b"}})});
    server.answer("/pics/b.png", {200, picture});
    installed = {"com.maker.owned"};
    // The rest are 30 and 70: 45 - 30 = 15, then 15 - 70 < 0, so com.maker.b is chosen. Had the
    // installed app's 50 been counted, 45 - 50 < 0 would have chosen that app, so this draw also
    // shows that it was left out.
    fixedRandom = 45; // of a total of 100 once the installed app is left out: the second candidate

    startTitle();
    EXPECT_EQ(engine::HttpClient::getInstance().getTimeoutForConnect(), 5);
    EXPECT_EQ(engine::HttpClient::getInstance().getTimeoutForRead(), 10);
    // The list, the install checks and the picture are all finished here while the frame clock has
    // not moved, so what follows depends on frames alone.
    ASSERT_TRUE(waitFor(httpIdle));

    // The host is asked about every entry, in list order, before one is chosen.
    EXPECT_EQ(checkAppCommands(), (std::vector<std::string>{"checkApp:com.maker.owned",
                                                            "checkApp:com.maker.a", "checkApp:com.maker.b"}));
    EXPECT_EQ(server.hits("/pics/b.png"), 1);
    // Only the chosen picture is downloaded.
    EXPECT_EQ(server.hits("/pics/a.png") + server.hits("/pics/owned.png"), 0);
    EXPECT_LT(logIndex("getAdsetting-------"), logIndex("getAdImage------"));
    EXPECT_EQ(logIndex("getAdImage------"), logs.size() - 1) << "no failure line";
    EXPECT_EQ(readWholeFile(writableDir() + "/myinter.png"), picture);
    EXPECT_EQ(readWholeFile(writableDir() + "/adsetting.plist").substr(0, 5), "<?xml");

    // Waiting: the picture is here but the window keeps to its 1 s, and the title is covered.
    step(kFirstShownFrame - 3);
    // This is frame 59, one before the lock opens.
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(stepUntilShown(kFirstShownFrame), uint64_t(kFirstShownFrame));
    tap(kCorner);
    EXPECT_EQ(title->presses, 0);

    // The close button is not live yet: a touch on its place does nothing and reaches nobody.
    SpriteBtnSub* close = ad->getCloseButton();
    // The button exists as soon as the window does, but stays hidden until its delay has passed.
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->isVisible());
    tap(centreOf(close));
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(title->presses, 0);

    // The advertisement asks the host to open its address and stays.
    tap(centreOf(ad->getAdButton()));
    EXPECT_EQ(commands.back(), "jumpUrl:https://s.example/b");
    EXPECT_TRUE(windowShown());

    step(kCloseLiveFrames);
    EXPECT_TRUE(close->isVisible());
    tap(centreOf(close));
    EXPECT_FALSE(onScreen());
    // While the advertisement was up the client used the shorter timeouts of 5 and 10 checked
    // above; closing brings back 30 and 60.
    EXPECT_EQ(engine::HttpClient::getInstance().getTimeoutForConnect(), 30);
    EXPECT_EQ(engine::HttpClient::getInstance().getTimeoutForRead(), 60);
    // The tap that closed the advertisement must not press the title as well; only the next one
    // may.
    EXPECT_EQ(title->presses, 0);
    expectTitleUsable("after closing");
}

TEST_F(MyInterLayerTest, PictureIsShownAtTheEarliestAfterOneSecondAndDroppedAfterSeven) {
    struct Case {
        int arrivalFrame;
        uint64_t shownFrame; // 0: never
    };
    // At 60 frames a second, frame 18 is inside the 1 s lock, so the window waits for frame 62. A
    // picture at frame 90 is past the lock: the window is built in 91 and shows in 92. Frame 432
    // is 7.2 s, beyond the 7 s limit of frame 420.
    const Case cases[] = {{18, kFirstShownFrame}, {90, 92}, {432, 0}};
    for (const Case& c : cases) {
        startAfresh();
        const std::string name = "picture at frame " + std::to_string(c.arrivalFrame);
        server.answer(
            kListPath,
            {200, adList({{"com.maker.a", "100", server.url("/pics/late.png"), "https://s.example/a"}})});
        server.answer("/pics/late.png", {200, picture, true});
        startTitle();
        // Once the held request has been counted, the list has been handled and only the picture
        // is outstanding, still before the first step. The frames stepped next therefore set the
        // arrival time exactly.
        ASSERT_TRUE(waitFor([&] { return server.hits("/pics/late.png") == 1; })) << name;

        step(c.arrivalFrame);
        server.releaseAll();
        ASSERT_TRUE(waitFor(httpIdle)) << name;
        EXPECT_EQ(stepUntilShown(500), c.shownFrame) << name;
        if (c.shownFrame == 0) {
            EXPECT_FALSE(onScreen()) << name;
            // Dropped at 7 s; the picture came later to a layer no longer shown.
            EXPECT_LT(logIndex("destrooooy"), logIndex("getAdImage------")) << name;
            // The comparison above would also pass if the picture's line were missing, since
            // logIndex() then gives the size of the log. This makes sure that the line is there.
            EXPECT_LT(logIndex("getAdImage------"), logs.size()) << name;
            expectTitleUsable(name.c_str());
        } else {
            EXPECT_FALSE(logged("destrooooy")) << name;
        }
    }
}

TEST_F(MyInterLayerTest, EveryFailureLogsItsLineAndRemovesTheLayer) {
    // A single entry holds the whole weight, so the draw does not influence which picture is
    // requested.
    const std::string goodList =
        adList({{"com.maker.a", "100", server.url("/pics/a.png"), "https://s.example/a"}});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* line;
        // How often /pics/a.png must have been asked for. 0 means that the failure came before
        // that request, so a layer that goes on after an error is noticed.
        int pictureRequests;
    };
    const Case cases[] = {
        {"the list is not on the server",
         [&] {
             server.answer(kListPath, {404, "gone"});
         },
         "error miss get setting", 0},
        {"the server refuses",
         [&] {
             engine::Settings::getInstance().setStringForKey(
                 "AD_SERVER_URL", "http://127.0.0.1:" + std::to_string(refusedPort()));
         },
         "error miss get setting", 0},
        {"no server is set", [&] { engine::Settings::getInstance().setStringForKey("AD_SERVER_URL", ""); },
         "error miss get setting", 0},
        {"the picture is not on the server",
         [&] {
             server.answer(kListPath, {200, goodList});
         },
         "error miss get image", 1},
        {"the picture is not on the web",
         [&] {
             // The address has a file scheme and points to something outside the web, so it must
             // be refused like a missing picture.
             server.answer(kListPath,
                           {200, adList({{"a", "100", "file:///etc/hostname", "https://s.example/a"}})});
         },
         "error miss get image", 0},
        {"the picture cannot be stored",
         [&] {
             server.answer(kListPath, {200, goodList});
             server.answer("/pics/a.png", {200, picture});
             // A directory with the picture's name makes writing the file fail. The list is
             // blocked in the same way further down.
             std::filesystem::create_directory(writableDir() + "/myinter.png");
         },
         "miss create png", 1},
        {"the host does not answer the install check",
         [&] {
             server.answer(kListPath, {200, goodList});
             server.answer("/pics/a.png", {200, picture});
             hostAnswers = false;
         },
         "Assert failed: abababababababa", 0},
        {"the list cannot be stored",
         [&] {
             server.answer(kListPath, {200, goodList});
             std::filesystem::create_directory(writableDir() + "/adsetting.plist");
         },
         "adsetting.plist", 0},
        {"the list is larger than its limit",
         [&] {
             // The body is the good list plus 200 spaces, so its size alone takes it over the
             // limit of 100 bytes, not its content.
             engine::Settings::getInstance().setIntegerForKey("AD_SETTING_MAX_BYTES", 100);
             server.answer(kListPath, {200, goodList + std::string(200, ' ')});
         },
         "error miss get setting", 0},
        {"the picture is larger than its limit",
         [&] {
             engine::Settings::getInstance().setIntegerForKey("AD_PICTURE_MAX_BYTES", 100);
             server.answer(kListPath, {200, goodList});
             server.answer("/pics/a.png", {200, picture + std::string(200, '\0')});
         },
         "error miss get image", 1},
        {"the picture declares more pixels than a screen shows",
         [&] {
             server.answer(kListPath, {200, goodList});
             // 20000 by 20000 is 400 million pixels, about 1.6 GB at four bytes each, although the
             // file itself is small.
             server.answer("/pics/a.png", {200, withDeclaredSize(picture, 20000, 20000)});
         },
         "error miss get image", 1},
    };
    for (const Case& c : cases) {
        startAfresh();
        c.arrange();
        startTitle();
        step(); // a refused request is answered in the next frame
        ASSERT_TRUE(waitFor(httpIdle)) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
        EXPECT_FALSE(onScreen()) << c.name;
        // Runs past the frame in which a window would have shown, so one that appears late is
        // caught too.
        EXPECT_EQ(stepUntilShown(kFirstShownFrame + 5), 0u) << c.name;
        EXPECT_EQ(server.hits("/pics/a.png"), c.pictureRequests) << c.name;
        expectTitleUsable(c.name);
        // Asks for a regular file and not for mere existence, because one case puts a directory at
        // this path.
        EXPECT_FALSE(std::filesystem::is_regular_file(writableDir() + "/myinter.png")) << c.name;
    }
}

TEST_F(MyInterLayerTest, WithNothingToOfferTheMakersOwnPageIsShown) {
    struct Case {
        const char* name;
        std::string list;
        std::set<std::string> installedApps;
        const char* language;
        const char* picturePath;
    };
    // The Japanese setting expects zandellabo.png, while the English and French ones expect the
    // variant ending in _e. An empty list, a list with nothing left after the install check and
    // one that cannot be parsed must all lead to the same fallback.
    const Case cases[] = {
        {"an empty list", adList({}), {}, "en_US.UTF-8", "/site/appsetting/myinter/zandellabo_e.png"},
        {"every app installed",
         adList({{"com.maker.a", "30", server.url("/pics/a.png"), "x"},
                 {"com.maker.b", "70", server.url("/pics/b.png"), "y"}}),
         {"com.maker.a", "com.maker.b"},
         "ja_JP.UTF-8",
         "/site/appsetting/myinter/zandellabo.png"},
        {"a broken list",
         "<plist><array><dict><key>id</key>",
         {},
         "fr_FR.UTF-8",
         "/site/appsetting/myinter/zandellabo_e.png"},
    };
    for (const Case& c : cases) {
        startAfresh();
        // Created inside the loop and before the title, so the layer sees this case's language and
        // the old one returns at the end of the pass.
        ScopedLanguage language(c.language);
        server.answer(kListPath, {200, c.list});
        server.answer(c.picturePath, {200, picture});
        installed = c.installedApps;
        // Far above the fallback's weight: the fallback must still be the one chosen.
        fixedRandom = 987654321;
        startTitle();
        ASSERT_TRUE(waitFor(httpIdle)) << c.name;
        EXPECT_TRUE(logged("nothing ad to ZandelRaze")) << c.name;
        EXPECT_EQ(server.hits(c.picturePath), 1) << c.name;
        EXPECT_EQ(stepUntilShown(kFirstShownFrame), uint64_t(kFirstShownFrame)) << c.name;
        tap(centreOf(ad->getAdButton()));
        EXPECT_EQ(commands.back(), "jumpUrl:" + server.url(kSitePath) + "/android.html") << c.name;
    }
}

// The window's button keeps touches from what lies beneath even while hidden, reacts only when
// shown, and tints before its listeners run.
class ButtonProbe : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ButtonProbe)
    void pressed(SpriteBtn* b) { events.push_back("press " + colour(b)); }
    // Each event carries the button's red value at the moment the listener runs, which shows
    // whether the tint was changed before or after the call.
    void released(SpriteBtn* b) { events.push_back("release " + colour(b)); }
    static std::string colour(SpriteBtn* b) { return std::to_string(b->getColor().r); }
    std::vector<std::string> events;
};

TEST_F(MyInterLayerTest, WindowButtonSwallowsWhileHiddenAndTintsBeforeItsListeners) {
    title = TitleStandIn::create();
    ButtonProbe* probe = ButtonProbe::create();
    title->addChild(probe);
    SpriteBtnSub* button = SpriteBtnSub::createWithBtnFilesNoSpriteFrame("my_inter_close.png", "", -20000);
    ASSERT_TRUE(button);
    button->setPosition(100, 100);
    button->addListner(probe, BTN_HANDLER(ButtonProbe::pressed));
    button->addListnerRelease(probe, BTN_HANDLER(ButtonProbe::released));
    button->setPressColor(166, 166, 166);
    probe->addChild(button);
    runWithLayer(title);

    button->setVisible(false);
    tap({100, 100});
    EXPECT_TRUE(probe->events.empty());
    EXPECT_EQ(title->presses, 0) << "a hidden window button still keeps the touch";

    button->setVisible(true);
    tap({100, 100});
    // 166 at the press means that the tint was already on, and 255 at the release means that it
    // was already off again.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press 166", "release 255"}));

    // A press colour with full red means no tint at all.
    probe->events.clear();
    button->setPressColor(255, 0, 0);
    tap({100, 100});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"press 255", "release 255"}));
    EXPECT_EQ(title->presses, 0);
}

// ---------------------------------------------------------------------------------------------
// The banner switch of the screens that show the host's banner: the banner is hidden once, when a
// transition starts to take the switch's scene away, and never when the switch merely goes.
class AdSwitchLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The arguments are joined in reverse, as title and then message, so a command without a
        // message is recorded with a trailing colon.
        engine::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            commands.push_back(title + ":" + message);
        });
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::setMessageBoxHandler({});
    }

    std::vector<std::string> commands;
};

TEST_F(AdSwitchLayerTest, BannerIsHiddenOnlyWhenATransitionTakesItsSceneAway) {
    using Ending = std::function<void(engine::Scene * scene, AdSwitchLayer * banner)>;
    // Starts a one-second fade to an empty scene and returns at once; the frames stepped
    // afterwards carry it forward.
    auto fadeAway = [] {
        engine::Director::getInstance().replaceScene(
            engine::TransitionFade::create(1.0f, engine::Scene::create()));
    };
    struct Case {
        const char* name;
        Ending ending;
        // How many hide commands the whole case must produce, from start to ending.
        std::size_t hides;
    };
    const Case cases[] = {
        {"the scene fades away",
         [&](engine::Scene*, AdSwitchLayer*) {
             fadeAway();
             // One second is 60 frames; the ten more let the transition finish, so a second
             // command at its end would be seen.
             step(70);
         },
         1},
        {"the switch is taken off its running scene",
         [](engine::Scene* scene, AdSwitchLayer* banner) { scene->removeChild(banner, true); }, 0},
        {"the game shuts down",
         [](engine::Scene*, AdSwitchLayer*) { engine::Director::getInstance().reset(); }, 0},
        {"the switch is taken off while its scene fades away",
         [&](engine::Scene* scene, AdSwitchLayer* banner) {
             fadeAway();
             // One frame lets the transition begin, and the hide command belongs to that moment.
             // Taking the switch off afterwards must not send another.
             step();
             scene->removeChild(banner, true);
         },
         1},
        {"the game shuts down while the scene fades away",
         [&](engine::Scene*, AdSwitchLayer*) {
             fadeAway();
             step();
             engine::Director::getInstance().reset();
         },
         1},
    };
    for (const Case& c : cases) {
        startAfresh();
        commands.clear();
        // These references keep the switch and its scene alive through the ending, even after the
        // director or the parent has let go of them.
        engine::RefPtr<AdSwitchLayer> banner = AdSwitchLayer::create();
        engine::RefPtr<engine::Scene> scene = runWithLayer(banner);
        step(3);
        c.ending(scene, banner);
        // Builds a list of `hides` equal commands, empty for 0, so any other command sent in the
        // case fails the comparison too.
        EXPECT_EQ(commands, std::vector<std::string>(c.hides, "MyAdInVisible:")) << c.name;
    }
}

} // namespace
