// The log a stand-in keeps of the calls made to it, bounded: a plug-in that
// polls without end (a scan waiting for a trigger that never comes, a wait
// for an instrument's service request) must run in flat memory, however long
// it waits. The log keeps the latest records, in order, and counts those it
// no longer keeps. Once it holds its limit, the older half goes in one step,
// so that adding a record stays cheap and the records kept are always one
// vector, as the tests and the scripts read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace standin {

// The calls a simulated driver's log keeps at most.
constexpr size_t kCallLogLimit = 100000;

template <class Record>
class BoundedLog {
public:
    // `limit` records at most (2 at least).
    explicit BoundedLog(size_t limit) : limit_(limit < 2 ? 2 : limit) {}

    // Adds a record; its number counts every record added since the last
    // Clear, from 0.
    uint64_t Add(Record record) {
        if (records_.size() >= limit_) {
            const size_t gone = records_.size() - limit_ / 2;
            records_.erase(records_.begin(), records_.begin() + std::ptrdiff_t(gone));
            dropped_ += gone;
        }
        records_.push_back(std::move(record));
        return Added() - 1;
    }

    // The record of that number, or null once it is no longer kept.
    Record* Find(uint64_t number) {
        if (number < dropped_ || number - dropped_ >= records_.size()) return nullptr;
        return &records_[size_t(number - dropped_)];
    }

    // The records kept, oldest first.
    const std::vector<Record>& Records() const { return records_; }
    // Those kept of the records numbered `first` and later.
    std::span<const Record> Since(uint64_t first) const {
        const uint64_t skip = first > dropped_ ? first - dropped_ : 0;
        if (skip >= records_.size()) return {};
        return std::span<const Record>(records_).subspan(size_t(skip));
    }
    // Records added since the last Clear, and those of them no longer kept.
    uint64_t Added() const { return dropped_ + records_.size(); }
    uint64_t Dropped() const { return dropped_; }
    size_t Limit() const { return limit_; }

    void Clear() {
        records_.clear();
        dropped_ = 0;
    }

private:
    size_t limit_;
    std::vector<Record> records_;
    uint64_t dropped_ = 0;
};

}  // namespace standin
