#pragma once

// A tiny HTTP server on 127.0.0.1 for tests that need a real exchange: it listens on a port the
// system picks, reads the path of each request on a thread of its own and hands the connection to
// the test's handler, which answers it. It stops by itself once its lifetime is over, so a test
// that forgets a connection cannot hang; on destruction it stops and joins every thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    using Clock = std::chrono::steady_clock;
    // Answers one request; the connection is closed once it returns. Runs on the connection's thread.
    using Handler = std::function<void(int fd, const std::string& path)>;

    static constexpr std::chrono::seconds kDefaultLifetime{60};

    // The owner keeps this server as its last member, so that the threads are joined before
    // anything the handler uses goes away.
    explicit LoopbackHttpServer(Handler handler, Clock::duration lifetime = kDefaultLifetime)
        : handler_(std::move(handler)), deadline_(Clock::now() + lifetime) {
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
    ~LoopbackHttpServer() {
        stop();
        acceptor_.join();
        for (std::thread& t : connections_)
            t.join();
        ::close(listener_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    Clock::time_point deadline() const { return deadline_; }
    // Asks every thread to finish. An owner whose handler waits on a condition sets this while
    // holding that condition's mutex, so that no waiter misses it.
    void stop() { stop_ = true; }
    bool stopping() const { return stop_ || Clock::now() > deadline_; }

    static void sendAll(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // A whole response: `status` is the code and its reason ("200 OK"); `extraHeaders` are lines
    // each ending in "\r\n".
    static std::string reply(const std::string& status, const std::string& body,
                             const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

private:
    void acceptLoop() {
        while (!stopping()) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        if (auto sp = request.find(' '); sp != std::string::npos)
            path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        handler_(fd, path);
        ::close(fd);
    }

    const Handler handler_;
    const Clock::time_point deadline_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_; // touched by the acceptor thread only until join
};

} // namespace testsupport
