/*
 * Holds up to capacity_ Br candidates and derives the search's pruning bound from them. offer
 * routes each candidate by its area against minArea_ and maxArea_. It rejects it when a live entry
 * passes Br::qWithin against it, hands the first live entry that passes Br::qContains to replace,
 * or stores it through place. place reuses vacated entries before growing the vector and
 * overwrites the worst entry once full; findWorst then recomputes maxArea_ and worst_. finalList
 * compacts and orders what is left.
 */
#include "solver/blocks/etob_keep.h"

#include <algorithm>

#include "solver/stacks/d_master.h"

EtoBKeep::EtoBKeep(uint8_t capacity) : capacity_(capacity) { entries_.reserve(capacity); }

int32_t EtoBKeep::area(const Br& c) { return theDMaster.totalArea(c.dnc); }

void EtoBKeep::boundIfFull() {
    // Only a call that finds live_ equal to capacity_ moves the bound, and nothing clears
    // boundValid_, so the bound stays in force once the keeper has been full.
    if (live_ != capacity_) return;
    bound_ = maxArea_;
    boundValid_ = true;
}

int32_t EtoBKeep::offer(const Br& c) {
    const int32_t a = area(c);
    if (boundValid_ && a > bound_) return -1;
    int32_t slot = -1;
    // With capacity 2, offering areas 10 then 6: 10 takes this branch, lands in slot 0 and sets
    // minArea_ to 10. 6 takes the next branch and lands in slot 1 unless entry 0 qContains it. The
    // keeper is then full, so bound becomes 10.
    if (a > maxArea_) {
        for (const Entry& e : entries_)
            if (e.slot >= 0 && Br::qWithin(e.br, c)) return -1;
        slot = place(c);
        maxArea_ = a;
        worst_ = static_cast<uint8_t>(slot);
        if (live_ == 1) minArea_ = a;
    } else if (a < minArea_) {
        minArea_ = a;
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].slot >= 0 && Br::qContains(entries_[i].br, c)) return replace(i, c);
        slot = place(c);
    } else {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].slot < 0) continue;
            if (Br::qWithin(entries_[i].br, c)) return -1;
            if (Br::qContains(entries_[i].br, c)) return replace(i, c);
        }
        slot = place(c);
    }
    boundIfFull();
    return slot;
}

int32_t EtoBKeep::place(const Br& c) {
    if (live_ < count_) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].slot < 0) {
                entries_[i] = Entry{c, static_cast<int8_t>(i)};
                ++live_;
                return static_cast<int32_t>(i);
            }
    }
    // Full with nothing vacated: the worst entry is overwritten in place and keeps its slot and
    // live_.
    if (count_ >= capacity_) {
        const uint8_t at = worst_;
        entries_[at].br = c;
        findWorst();
        return at;
    }
    entries_.push_back(Entry{c, static_cast<int8_t>(count_)});
    ++live_;
    return count_++;
}

int32_t EtoBKeep::replace(size_t e, const Br& c) {
    const bool wasWorst = e == worst_;
    entries_[e].br = c;
    // Only entries after e are checked; each one vacated here is reused by the next place.
    for (size_t i = e + 1; i < entries_.size(); ++i)
        if (entries_[i].slot >= 0 && Br::qContains(entries_[i].br, c)) {
            entries_[i].slot = -1;
            --live_;
        }
    if (wasWorst || entries_[worst_].slot < 0) findWorst();
    boundIfFull();
    return entries_[e].slot;
}

void EtoBKeep::findWorst() {
    bool any = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].slot < 0) continue;
        const int32_t a = area(entries_[i].br);
        if (!any || a > maxArea_) {
            maxArea_ = a;
            worst_ = static_cast<uint8_t>(i);
        }
        any = true;
    }
    if (!any) minArea_ = maxArea_ = 0;
}

std::vector<Br> EtoBKeep::finalList() {
    std::erase_if(entries_, [](const Entry& e) { return e.slot < 0; });
    // Slots keep their old indices after the erase and only break ties between equal areas.
    count_ = live_ = static_cast<uint8_t>(entries_.size());
    std::vector<std::pair<int32_t, const Entry*>> order;
    for (const Entry& e : entries_) order.emplace_back(area(e.br), &e);
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second->slot < y.second->slot;
    });
    std::vector<Br> out;
    out.reserve(order.size());
    for (const auto& [a, e] : order) out.push_back(e->br);
    return out;
}
