#pragma once
// Entries that stand where a file is expected but are none (a FIFO, a socket), and a watchdog
// for the code that reads them: an open that blocks on such an entry would never return, so
// the test fails at a deadline instead of holding the run.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

// A FIFO at `path`, in place of whatever stood there; no writer ever opens it.
void makeFifo(const QString& path);
// A Unix socket bound at `path`, in place of whatever stood there; the entry stays after the
// socket is closed.
void makeSocket(const QString& path);

// Ends the test program with a message naming the running test when it is still alive at the
// deadline; destroying it in time calls it off.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds deadline = std::chrono::seconds(30));
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable calledOff_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace testsupport
