#pragma once
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/xls/Workbook.h"

namespace gradeimport {

// Loads workbook files in worker threads, a few ahead of the caller, who takes them strictly
// in order. A load's failure is kept and thrown to the caller when it takes that workbook, so
// failures surface in list order whatever order the loads ended in.
class WorkbookPrefetch {
public:
    explicit WorkbookPrefetch(std::vector<QString> paths);
    WorkbookPrefetch(const WorkbookPrefetch&) = delete;
    WorkbookPrefetch& operator=(const WorkbookPrefetch&) = delete;
    // Starts no further load and waits for those under way.
    ~WorkbookPrefetch();

    std::size_t size() const { return paths_.size(); }
    // The workbook of paths[index], once loaded; each index is taken once, in increasing order.
    platform::xls::Workbook take(std::size_t index);

private:
    struct Slot {
        std::optional<platform::xls::Workbook> book;
        std::exception_ptr failure;
        bool done = false;
    };
    void work();

    std::vector<QString> paths_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable loaded_;
    std::condition_variable room_;
    std::size_t next_ = 0;   // the next path to load
    std::size_t taken_ = 0;  // how many the caller has taken
    std::size_t ahead_ = 1;  // how many loaded workbooks may wait for the caller at most
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace gradeimport
