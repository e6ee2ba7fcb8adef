#pragma once
// Records of a memo kept in pages of 4096, each page allocated whole and
// filled with blank records, so that a record never moves while the memo
// grows: record i lives in slot i & 0xFFF of page i >> 12. Indexes are not
// checked.
#include <cstdint>
#include <memory>
#include <vector>

template <typename R>
class PagedRecords {
public:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    R& operator[](uint64_t i) { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }
    const R& operator[](uint64_t i) const { return pages_[i >> kPageBits][i & (kPageSize - 1)]; }

    // Records in use, and records the pages hold.
    uint64_t count() const { return count_; }
    uint64_t capacity() const { return uint64_t{kPageSize} * pages_.size(); }
    size_t pageCount() const { return pages_.size(); }

    // One more page of blank records.
    void addPage() { pages_.push_back(std::make_unique<R[]>(kPageSize)); }
    // Pages are added until they hold at least n records.
    void reserve(uint64_t n) {
        while (capacity() < n) addPage();
    }
    // Stores r as the next record (adding a page when the pages are full)
    // and returns its index.
    uint64_t append(R r) {
        if (count_ == capacity()) addPage();
        (*this)[count_] = std::move(r);
        return count_++;
    }
    // No page, no record.
    void clear() {
        pages_.clear();
        count_ = 0;
    }

private:
    std::vector<std::unique_ptr<R[]>> pages_;
    uint64_t count_ = 0;
};
