// The phone library in the hands of two real hosts, each in a process of its own that loads the
// shared library as a phone does: a plain C program and a Java program through the JNI binding
// (tests/phonehost/client). Each plays from the splash to the end of the application and checks what
// a host sees on the way; this driver serves them the house advertisement, prepares their save and
// checks what reached the server.

#include "GameManager.h"
#include "MyInterLayer.h"

#include "engine/Settings.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr const char* kOfferedApp = "com.example.otherapp";
constexpr const char* kPicturePath = "/ads/otherapp.png";

// The house-ad server: the list offers one app, whose picture is missing, so that the advertisement
// goes once the host has answered the install check (without an answer it goes before the picture
// is asked for). It remembers every path asked for.
class AdServer {
public:
    std::string url() const { return server_.url(); }
    bool asked(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_.count(path) != 0;
    }
    static std::string listPath() {
        char path[128];
        std::snprintf(path, sizeof path, MyInterLayer::kSettingPathFormat, MyInterLayer::kOsName);
        return path;
    }

private:
    void answer(int fd, const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.insert(path);
        }
        using testsupport::LoopbackHttpServer;
        if (path != listPath()) {
            LoopbackHttpServer::sendAll(fd, LoopbackHttpServer::reply("404 Not Found", ""));
            return;
        }
        const std::string list = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                                 "<plist version=\"1.0\"><array><dict>" + "<key>id</key><string>" +
                                 kOfferedApp + "</string><key>percent</key><string>100</string>" +
                                 "<key>image_url</key><string>" + server_.url(kPicturePath) + "</string>" +
                                 "<key>jump_url</key><string>" + server_.url("/otherapp") + "</string>" +
                                 "</dict></array></plist>\n";
        LoopbackHttpServer::sendAll(fd, LoopbackHttpServer::reply("200 OK", list));
    }

    std::mutex mutex_;
    std::set<std::string> paths_;
    testsupport::LoopbackHttpServer server_{[this](int fd, const std::string& path) { answer(fd, path); },
                                            std::chrono::seconds(240)};
};

// A player who has cleared three areas and stands on area 1, due for the review prompt.
void writeSave(const std::string& dir) {
    std::filesystem::create_directories(dir);
    engine::Settings& s = engine::Settings::getInstance();
    ASSERT_TRUE(s.open(dir));
    s.setIntegerForKey(GameManager::kKeyMigration, 1);
    s.setIntegerForKey(GameManager::kKeyClearStage, 3);
    s.setIntegerForKey(GameManager::kKeyClearStageEasy, 3);
    s.setIntegerForKey(GameManager::kKeyNowStage, 1);
    s.setStringForKey(GameManager::kKeyNowArea, GameManager::kStageSelectArea);
    s.setIntegerForKey(GameManager::kKeyReview, 0);
    ASSERT_TRUE(s.flush());
    s.close();
}

struct ClientRun {
    int exitCode = -1;
    std::string output;
};

// Runs `command` with the content pack, a prepared save and the ad server, without a sound device.
ClientRun playClient(const std::string& command, AdServer& server, const testsupport::TempDir& dir) {
    const std::string save = dir.file("save");
    writeSave(save);
    const std::string out = dir.file("client.txt");
    const std::string line = "SDL_AUDIODRIVER=dummy " + command + " '" + ZQ_PACK_DIR + "' '" + save + "' '" +
                             server.url() + "' >'" + out + "' 2>&1";
    ClientRun run;
    const int status = std::system(line.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

void expectPlayedThrough(const ClientRun& run, AdServer& server, const std::string& passLine) {
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(passLine), std::string::npos) << run.output;
    EXPECT_TRUE(server.asked(AdServer::listPath())) << "the title's advertisement never asked for its list";
    EXPECT_TRUE(server.asked(kPicturePath)) << "the install check's answer did not reach the advertisement";
}

TEST(PhoneClients, CHostPlaysThroughTheLibrary) {
    testsupport::TempDir dir("zq-phone-c");
    AdServer server;
    ClientRun run = playClient(ZQ_C_CLIENT, server, dir);
    expectPlayedThrough(run, server, "the C host played through");
}

TEST(PhoneClients, JavaHostPlaysThroughTheJniBinding) {
    if (std::string(ZQ_JAVA).empty())
        GTEST_SKIP() << "no JDK was found when the build was configured (install openjdk-17-jdk-headless and "
                        "configure again)";
    testsupport::TempDir dir("zq-phone-java");
    AdServer server;
    std::string java = std::string(ZQ_JAVA) + " -Xcheck:jni -Djava.library.path='" + ZQ_PHONE_LIBRARY_DIR +
                       "' -cp '" + ZQ_JAVA_CLASSPATH + "' PhoneClient";
#ifdef ZQ_ASAN_RUNTIME
    // The sanitized library needs its runtime loaded first; the virtual machine's own signals and
    // memory are its own business.
    java =
        std::string("LD_PRELOAD='") + ZQ_ASAN_RUNTIME + "' ASAN_OPTIONS=detect_leaks=0:handle_segv=0 " + java;
#endif
    ClientRun run = playClient(java, server, dir);
    expectPlayedThrough(run, server, "the Java host played through");
    // The virtual machine's checks of every JNI call found nothing.
    EXPECT_EQ(run.output.find("WARNING in native method"), std::string::npos) << run.output;
}

} // namespace
