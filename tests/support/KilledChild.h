#pragma once

// Runs code in a forked process and kills it with SIGKILL at a moment the parent chooses: for the
// tests of what a store keeps when the program dies mid-write.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

// Runs `child` in a forked process that reports progress on a pipe, reads its reports with
// `parent` until that returns false, then kills it with SIGKILL.
inline void runChildAndKill(const std::function<void(int reportFd)>& child,
                            const std::function<bool(int value)>& parent) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        for (;;)
            ::pause(); // wait to be killed
    }
    ::close(fds[1]);
    std::string failure;
    for (bool more = true; more && failure.empty();) {
        pollfd p{fds[0], POLLIN, 0};
        int value = 0;
        if (::poll(&p, 1, 20000) != 1) {
            failure = "child did not report";
        } else if (::read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            failure = "child ended early";
        } else {
            more = parent(value);
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ASSERT_EQ(failure, "") << "child exit status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// From the child: one report to the parent (the child ends if the parent is gone).
inline void report(int fd, int value) {
    if (::write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(2);
}

} // namespace testsupport
