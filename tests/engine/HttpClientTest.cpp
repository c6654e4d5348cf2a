#include "engine/HttpClient.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace engine;
using namespace enginetest;
using namespace std::chrono_literals;

namespace {

const std::string kBody("hello\0world", 11);

// A tiny HTTP server on 127.0.0.1 with one behaviour per path; one thread per connection.
class TestServer {
public:
    TestServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0; // ephemeral
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TestServer() {
        stop_ = true;
        acceptor_.join();
        for (auto& t : connections_)
            t.join();
        ::close(listener_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    int totalHits() {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (auto& [path, count] : hits_)
            n += count;
        return n;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static void sendAll(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    static std::string reply(const std::string& status, const std::string& body,
                             const std::string& extra = "") {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        if (auto sp = request.find(' '); sp != std::string::npos)
            path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[path];
        }
        if (path == "/ok") {
            sendAll(fd, reply("200 OK", kBody));
        } else if (path == "/missing") {
            sendAll(fd, reply("404 Not Found", "no such page"));
        } else if (path == "/short") {
            // Promises 100 bytes, sends 10, hangs up.
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
        } else if (path == "/redirect") {
            sendAll(fd, reply("302 Found", "", "Location: /ok\r\n"));
        } else if (path == "/loop") {
            sendAll(fd, reply("302 Found", "", "Location: /loop\r\n"));
        } else if (path == "/hang") {
            while (!stop_)
                std::this_thread::sleep_for(10ms);
        }
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_; // touched by the acceptor thread only until join
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

struct Result {
    bool done = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    uint64_t frame = 0;
};

// A callback target that records what arrived and can chain one more request.
class Receiver : public Ref {
public:
    std::map<std::string, Result> results;
    std::function<void(HttpResponse*)> then;
    bool* destroyed = nullptr;
    ~Receiver() override {
        if (destroyed) *destroyed = true;
    }
    void onResponse(HttpClient*, HttpResponse* response) {
        Result& r = results[response->getHttpRequest()->getTag()];
        r.done = true;
        r.succeed = response->isSucceed();
        r.code = response->getResponseCode();
        r.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        r.error = response->getErrorBuffer();
        r.tag = response->getHttpRequest()->getTag();
        r.frame = Director::getInstance().getFrameCount();
        if (then) std::exchange(then, nullptr)(response);
    }
};

struct HttpClientTest : ::testing::Test {
    Director& director = Director::getInstance();
    HttpClient& client = HttpClient::getInstance();
    LogCapture logs;
    void SetUp() override { director.reset(); }
    void TearDown() override {
        client.setTimeoutForConnect(HttpClient::kDefaultTimeoutForConnect);
        client.setTimeoutForRead(HttpClient::kDefaultTimeoutForRead);
        director.reset();
    }
    void get(Receiver* receiver, const std::string& url, const std::string& tag) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(HttpRequest::Type::GET);
        request->setTag(tag);
        request->setResponseCallback(receiver, ENGINE_HTTP_CALLBACK(Receiver::onResponse));
        client.send(request);
    }
    // Steps frames until nothing is pending, for at most `limit` of wall time.
    void stepUntilIdle(std::chrono::milliseconds limit = 10s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (client.getPendingCount() > 0 && std::chrono::steady_clock::now() < end) {
            director.step();
            std::this_thread::sleep_for(1ms);
        }
        director.step(); // drains the pool of the last frame's responses
    }
};

TEST_F(HttpClientTest, OutcomesFollowStatusAndCompleteness) {
    struct Case {
        const char* path;
        bool succeed;
        long code;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/ok", true, 200, kBody},       {"/missing", false, 404, "no such page"},
        {"/short", false, 200, ""},                                 // body cut short of its Content-Length
        {"/redirect", true, 200, kBody}, {"/loop", false, 302, ""}, // redirects are limited
    };
    TestServer server;
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    for (const auto& c : cases)
        get(receiver, server.url(c.path), c.path);
    EXPECT_EQ(client.getPendingCount(), cases.size());
    stepUntilIdle();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result& r = receiver->results[c.path];
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.succeed, c.succeed);
        EXPECT_EQ(r.code, c.code);
        if (!c.body.empty()) {
            EXPECT_EQ(r.body, c.body);
        }
        EXPECT_EQ(r.error.empty(), c.succeed) << r.error;
        EXPECT_GE(r.frame, 1u) << "delivered from a frame step";
    }
    EXPECT_LE(server.hits("/loop"), static_cast<int>(HttpClient::kMaxRedirects) + 1);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersFailsAfterTheReadTimeout) {
    TestServer server;
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    client.setTimeoutForRead(1);
    auto start = std::chrono::steady_clock::now();
    get(receiver, server.url("/hang"), "hang");
    stepUntilIdle(15s);
    auto waited = std::chrono::steady_clock::now() - start;

    const Result& r = receiver->results["hang"];
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.succeed);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
    EXPECT_GE(waited, 900ms);
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    int port = 0;
    {
        TestServer closed;
        port = std::stoi(closed.url("").substr(std::string("http://127.0.0.1:").size()));
    }
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    get(receiver, "http://127.0.0.1:" + std::to_string(port) + "/ok", "refused");
    stepUntilIdle();
    const Result& r = receiver->results["refused"];
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.succeed);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, OnlyWebAddressesAreSent) {
    TestServer server;
    std::string hostPort = server.url("").substr(std::string("http://").size());
    const std::vector<std::string> urls = {"ftp://" + hostPort + "/ok",
                                           "file:///settings.sqlite",
                                           "gopher://" + hostPort + "/ok",
                                           hostPort + "/ok",
                                           "",
                                           "http://"};
    RefPtr<Receiver> receiver(new Receiver());
    receiver->release();
    for (std::size_t i = 0; i < urls.size(); ++i)
        get(receiver, urls[i], std::to_string(i));
    EXPECT_EQ(logs.lines.size(), urls.size()) << "each refusal is logged at once";
    director.step();

    for (std::size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        const Result& r = receiver->results[std::to_string(i)];
        ASSERT_TRUE(r.done) << "fails at the next poll";
        EXPECT_FALSE(r.succeed);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(logs.lines.at(i).find(urls[i]), std::string::npos) << logs.lines.at(i);
    }
    EXPECT_EQ(server.totalHits(), 0);
}

TEST_F(HttpClientTest, RequestKeepsItsTargetUntilTheCallbackRan) {
    TestServer server;
    bool destroyed = false;
    auto* receiver = new Receiver();
    receiver->destroyed = &destroyed;
    bool sawResponse = false;
    // The callback chains a second request, as a list fetch followed by a picture fetch does.
    receiver->then = [&](HttpResponse*) {
        sawResponse = true;
        EXPECT_FALSE(destroyed);
        get(receiver, server.url("/missing"), "second");
    };
    get(receiver, server.url("/ok"), "first");
    receiver->release(); // the requests are now its only holders

    stepUntilIdle();
    EXPECT_TRUE(sawResponse);
    EXPECT_TRUE(destroyed) << "let go once the last callback ran";
    EXPECT_EQ(server.hits("/ok"), 1);
    EXPECT_EQ(server.hits("/missing"), 1);
}

} // namespace
