/*
 * Runs work in a forked process and brings its text back through a pipe, with the exit code
 * telling a result from an exception's message. UnprivilegedUid and DropPrivileges agree on the
 * user: kNobody for root, the present one otherwise.
 */
#include "tests/support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>

#include "core/partial_transfer.h"

namespace orvendel {

namespace {

constexpr uid_t kNobody = 65534;

bool WriteAll(int Fd, const std::string& Text) {
    const std::size_t done = TransferWhole(Text.size(), [&](std::size_t Done, std::size_t Left) {
        const ssize_t put = ::write(Fd, Text.data() + Done, Left);
        return std::optional<std::size_t>(put > 0 ? static_cast<std::size_t>(put) : 0);
    });
    return done == Text.size();
}

// Ends only when every write end of the pipe is closed, so the parent must close its own copy
// first.
std::string ReadAll(int Fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(Fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

}  // namespace

ChildReport RunInChildProcess(const std::function<std::string()>& Work) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid < 0) return {false, "fork failed"};
    // The child ends by _exit so that exit handlers and stdio buffers copied from the parent do
    // not run or flush twice.
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        try {
            text = Work();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
            ::_exit(WriteAll(fds[1], text) ? 3 : 2);
        }
        ::_exit(WriteAll(fds[1], text) ? 0 : 2);
    }
    ::close(fds[1]);
    // Read before waiting: a text larger than the pipe's buffer would block the child, and the
    // wait would never return.
    const std::string text = ReadAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, text};
    return {false, text.empty() ? "child ended abnormally, status " + std::to_string(status) : text};
}

unsigned UnprivilegedUid() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

std::string DropPrivileges() {
    if (::geteuid() != 0) return {};
    const gid_t gid = kNobody;
    // Groups go first, since after setuid the process may no longer change them.
    if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(kNobody) != 0) {
        return std::string("could not drop privileges: ") + std::strerror(errno);
    }
    return {};
}

}  // namespace orvendel
