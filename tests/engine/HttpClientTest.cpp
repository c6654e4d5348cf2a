/*
 * Runs the HTTP client against a loopback server whose answer depends on the path. A test sends a
 * request with a Receiver as its callback target and then steps the director; the response is
 * delivered from a frame step, and the Receiver stores it under the request's tag. Nothing arrives
 * unless frames are stepped, so stepUntilIdle drives the clock until no request is pending. The
 * server counts requests on its own threads, hence the lock around the counts.
 */
#include "engine/HttpClient.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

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

// The length keeps the zero byte in the middle: 5 + 1 + 5 = 11 bytes, so a body handled as a C
// string would come back short.
const std::string kBody("hello\0world", 11);

// The test's server: one behaviour per path, and a count of the requests for each.
class TestServer {
public:
    std::string url(const std::string& path) const { return server_.url(path); }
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
    using Server = testsupport::LoopbackHttpServer;

    void serve(int fd, const std::string& path) {
        {
            // Counted before the answer goes out, so a test that has its response already sees the
            // hit. The lock ends with this block and is not held while sending or hanging.
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[path];
        }
        if (path == "/ok") {
            Server::sendAll(fd, Server::reply("200 OK", kBody));
        } else if (path == "/missing") {
            Server::sendAll(fd, Server::reply("404 Not Found", "no such page"));
        } else if (path == "/short") {
            // Promises 100 bytes, sends 10, hangs up.
            Server::sendAll(fd,
                            "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
        } else if (path == "/redirect") {
            Server::sendAll(fd, Server::reply("302 Found", "", "Location: /ok\r\n"));
        } else if (path == "/loop") {
            Server::sendAll(fd, Server::reply("302 Found", "", "Location: /loop\r\n"));
        } else if (path == "/hang") {
            // Sends nothing at all, but leaves the loop once the server is stopping, so that its
            // threads can be joined.
            while (!server_.stopping())
                std::this_thread::sleep_for(10ms);
        }
    }

    std::mutex mutex_;
    std::map<std::string, int> hits_;
    // Last, so that its threads are joined before the members they use go away.
    Server server_{[this](int fd, const std::string& path) { serve(fd, path); }};
};

// The starting code of -1 differs from the 0 delivered when no status arrived, so an untouched
// result can be told apart.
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
        // Copied by length, so zero bytes survive and tests can read the body after the response
        // is gone.
        r.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        r.error = response->getErrorBuffer();
        r.tag = response->getHttpRequest()->getTag();
        r.frame = Director::getInstance().getFrameCount();
        // The result is stored first, and then is emptied before the call, so the response to a
        // chained request does not run it again.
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
        // The request holds the receiver from here on, which keeps the callback's target alive
        // while the request is pending.
        request->setResponseCallback(receiver, ENGINE_HTTP_CALLBACK(Receiver::onResponse));
        client.send(request);
    }
    // Steps frames until nothing is pending, for at most `limit` of wall time.
    void stepUntilIdle(std::chrono::milliseconds limit = 10s) {
        // Reaching the limit is not reported here; callers find out from the done flag of their
        // result.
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
    // A new Receiver starts with one reference and RefPtr adds its own; giving up the first leaves
    // the RefPtr as holder.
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
        // An error text is there exactly when the request did not succeed, which includes the
        // complete 404 answer.
        EXPECT_EQ(r.error.empty(), c.succeed) << r.error;
        EXPECT_GE(r.frame, 1u) << "delivered from a frame step";
    }
    // The first request plus one for each redirect followed.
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
    // Nearly the full second has to pass, or the failure came from something other than the read
    // timeout.
    EXPECT_GE(waited, 900ms);
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    int port = 0;
    {
        // This server is started only to get a port and is gone at the end of the block, so
        // nothing is expected to listen there when the request is sent.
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
    // Other schemes, no scheme, nothing at all and no host. The one without a scheme names a path
    // the server would answer, so sending it would show up in totalHits.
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
        // Refusals are logged in sending order, so line i belongs to address i.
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

    // The first callback sends the second request before the first lets go, so the receiver
    // survives between them. Afterwards the pointer refers to a destroyed object, so the checks
    // use only the flags and the server's counts.
    stepUntilIdle();
    EXPECT_TRUE(sawResponse);
    EXPECT_TRUE(destroyed) << "let go once the last callback ran";
    EXPECT_EQ(server.hits("/ok"), 1);
    EXPECT_EQ(server.hits("/missing"), 1);
}

} // namespace
