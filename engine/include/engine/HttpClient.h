#pragma once

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// HTTP GET on libcurl's multi interface, polled on the main thread: no threads of our own and no
// locks. The first send() installs a Director frame hook that polls once a frame, so callbacks run
// at the start of a frame. Only http and https addresses are taken; redirects are followed up to
// kMaxRedirects.
//
// Time-outs are read when a request is sent: the connect time-out bounds making the connection;
// the read time-out bounds the whole transfer, from sending the request to the last byte.
class HttpClient {
public:
    static constexpr int kDefaultTimeoutForConnect = 30;
    static constexpr int kDefaultTimeoutForRead = 60;
    static constexpr long kMaxRedirects = 5;

    static HttpClient& getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client holds the request until its callback has run. A request that cannot be sent
    // (an address that is not http or https) fails at the next poll without touching the network.
    void send(HttpRequest* request);
    // Advances the transfers and delivers every finished one to its callback.
    void poll();

    void setTimeoutForConnect(int seconds) { timeoutForConnect_ = seconds; }
    int getTimeoutForConnect() const { return timeoutForConnect_; }
    void setTimeoutForRead(int seconds) { timeoutForRead_ = seconds; }
    int getTimeoutForRead() const { return timeoutForRead_; }

    // Requests sent whose callback has not run yet.
    std::size_t getPendingCount() const { return transfers_.size() + refused_.size(); }

    struct Transfer; // one request on its way

private:
    HttpClient();
    void refuse(HttpRequest* request, const std::string& reason);
    void deliver(Transfer& transfer);
    // libcurl is set up for the first request, not at start-up: most runs send none.
    void startCurl();

    bool curlStarted_ = false;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> refused_;
    int timeoutForConnect_ = kDefaultTimeoutForConnect;
    int timeoutForRead_ = kDefaultTimeoutForRead;
    bool hookInstalled_ = false;
    bool polling_ = false;
};

} // namespace engine
