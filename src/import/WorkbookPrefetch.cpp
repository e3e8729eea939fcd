/*
 * Worker threads claim paths in list order under the mutex, load them unlocked and park each
 * workbook or exception in the slot of the same index. The caller's take waits for its slot,
 * empties it and moves the window on, which lets a waiting worker claim the next path. The mutex
 * guards the slots and the counters; the paths stay unchanged once the threads run.
 */
#include "import/WorkbookPrefetch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace gradeimport {
namespace {

constexpr std::size_t kLoaders = 2;

}  // namespace

WorkbookPrefetch::WorkbookPrefetch(std::vector<QString> paths)
    : paths_(std::move(paths)), slots_(paths_.size()) {
    // Reading the cells in order takes about three times as long as loading the files, so two
    // loaders keep ahead of it; more only compete with it for memory and caches.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min({kLoaders, cores, paths_.size()});
    // Set before the first thread starts, because the workers read it.
    ahead_ = std::max<std::size_t>(workers, 1);
    workers_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

WorkbookPrefetch::~WorkbookPrefetch() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void WorkbookPrefetch::work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            // With ahead_ at 2 and nothing taken, indexes 0 and 1 may be claimed; index 2 waits
            // until take(0) raises taken_ to 1.
            room_.wait(lock, [this] {
                return stop_ || next_ >= paths_.size() || next_ < taken_ + ahead_;
            });
            if (stop_ || next_ >= paths_.size()) {
                return;
            }
            index = next_++;
        }
        std::optional<platform::xls::Workbook> book;
        std::exception_ptr failure;
        try {
            book = platform::xls::Workbook::load(paths_[index]);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[index];
            slot.book = std::move(book);
            slot.failure = failure;
            // Set after a failed load too, or take would wait forever.
            slot.done = true;
        }
        loaded_.notify_all();
    }
}

platform::xls::Workbook WorkbookPrefetch::take(std::size_t index) {
    if (index >= slots_.size()) {
        throw std::out_of_range("no workbook at that index");
    }
    Slot slot;
    {
        std::unique_lock lock(mutex_);
        loaded_.wait(lock, [&] { return slots_[index].done; });
        // The emptied slot is never filled again, so a second take of the same index would not
        // return.
        slot = std::exchange(slots_[index], Slot{});
        taken_ = index + 1;
    }
    room_.notify_all();
    if (slot.failure) {
        std::rethrow_exception(slot.failure);
    }
    return std::move(*slot.book);
}

}  // namespace gradeimport
