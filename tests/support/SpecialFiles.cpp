/*
 * Puts a FIFO or a bound Unix socket where a regular file would be expected, and ends the whole
 * process when a test stays blocked past its deadline. Both makers clear the path first and throw
 * std::runtime_error on failure. The watchdog's waiting thread and its destructor share one flag,
 * guarded by a mutex.
 */
#include "support/SpecialFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The result of unlink is not checked: a missing entry is no trouble, and one that cannot be
// unlinked, such as a folder, makes the mkfifo or bind that follows fail.
std::string replaced(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    return native.toStdString();
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

void makeFifo(const QString& path) {
    const std::string native = replaced(path);
    if (::mkfifo(native.c_str(), 0644) != 0) {
        fail("cannot make the FIFO", native);
    }
}

void makeSocket(const QString& path) {
    const std::string native = replaced(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path too long: " + native);
    }
    std::memcpy(address.sun_path, native.c_str(), native.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        fail("cannot make a socket for", native);
    }
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    if (!bound) {
        fail("cannot bind the socket", native);
    }
}

Watchdog::Watchdog(std::chrono::seconds deadline) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("the test program");
    thread_ = std::thread([this, deadline, name = std::move(name)] {
        std::unique_lock lock(mutex_);
        // False only when the deadline passes with done_ still unset; a spurious wake-up just
        // waits on.
        if (!calledOff_.wait_for(lock, deadline, [this] { return done_; })) {
            std::fprintf(stderr, "%s: still blocked after %lld s, given up\n", name.c_str(),
                         static_cast<long long>(deadline.count()));
            std::fflush(stderr);
            // Ends the process without destructors or exit handlers, hence the flush by hand
            // before it.
            std::_Exit(EXIT_FAILURE);
        }
    });
}

Watchdog::~Watchdog() {
    {
        // Under the mutex the flag cannot change between the thread's check and its sleep, so the
        // wake-up is not lost.
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    calledOff_.notify_one();
    thread_.join();
}

}  // namespace testsupport
