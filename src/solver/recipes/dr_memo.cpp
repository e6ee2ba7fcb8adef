#include "solver/recipes/dr_memo.h"

#include <algorithm>
#include <string>

#include "core/intern.h"
#include "core/text.h"
#include "core/time_budget.h"

DrMemo theDrMemo;

// The process-wide account of the tables' cells: the bytes they hold, the
// budget, and which entries hold cells (to drop the least recently read).
struct DrTableLedger {
    int64_t bytes = 0;
    int64_t budget = kDrTableBudgetBytes;
    uint64_t clock = 0;
    std::vector<const DrEntry*> holders;

    // Never destroyed: entries of static memos leave it at exit.
    static DrTableLedger& get() {
        static DrTableLedger* const ledger = new DrTableLedger;
        return *ledger;
    }

    void join(const DrEntry* e) {
        if (std::find(holders.begin(), holders.end(), e) == holders.end()) holders.push_back(e);
    }
    void leave(const DrEntry* e) {
        const auto it = std::find(holders.begin(), holders.end(), e);
        if (it != holders.end()) holders.erase(it);
    }
    // Drops the cells of the least recently read entries other than keep
    // until the cells are within the budget.
    void enforce(const DrEntry* keep) {
        while (bytes > budget) {
            const DrEntry* victim = nullptr;
            for (const DrEntry* e : holders) {
                if (e != keep && e->heldBytes_ > 0 && (victim == nullptr || e->lastUse_ < victim->lastUse_)) victim = e;
            }
            if (victim == nullptr) return;
            victim->dropCells();
        }
    }
};

int64_t drTableBudgetBytes() { return DrTableLedger::get().budget; }
int64_t drTableHeldBytes() { return DrTableLedger::get().bytes; }

int64_t setDrTableBudgetBytes(int64_t bytes) {
    DrTableLedger& ledger = DrTableLedger::get();
    const int64_t previous = ledger.budget;
    ledger.budget = bytes;
    return previous;
}

namespace {

uint8_t sumPieces(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min(255, int{a} + int{b})); }

int64_t rowBytes(const std::vector<DrCell>& row) {
    return static_cast<int64_t>(row.capacity() * sizeof(DrCell));
}

}  // namespace

DrEntry::DrEntry(Xz footprint_, int16_t xcap_, int16_t zcap_)
    : footprint(footprint_), xcap(xcap_), zcap(std::max(xcap_, zcap_)) {
    area = int32_t{footprint.x} * footprint.z;
}

DrEntry::~DrEntry() { dropCells(); }

const Quant& DrEntry::quant() const {
    if (quant_.jsByL.empty()) {
        quant_ = Quant::fromSeeds({footprint.x, footprint.z}, zcap);
        setHeldBytes(heldBytes_ + static_cast<int64_t>(quant_.stops.capacity() * sizeof(int16_t) +
                                                        quant_.jsByL.capacity() * sizeof(uint16_t)));
        DrTableLedger& ledger = DrTableLedger::get();
        if (ledger.bytes > ledger.budget) ledger.enforce(this);
    }
    return quant_;
}

void DrEntry::setHeldBytes(int64_t bytes) const {
    DrTableLedger& ledger = DrTableLedger::get();
    ledger.bytes += bytes - heldBytes_;
    heldBytes_ = bytes;
    if (bytes > 0)
        ledger.join(this);
    else
        ledger.leave(this);
}

void DrEntry::dropCells() const {
    std::vector<std::vector<DrCell>>().swap(cells_);
    quant_ = Quant();
    setHeldBytes(0);
}

size_t DrEntry::filledCells() const {
    size_t n = 0;
    for (const std::vector<DrCell>& row : cells_) n += row.size();
    return n;
}

int64_t DrEntry::memBytes() const { return static_cast<int64_t>(sizeof(DrEntry)) + heldBytes_; }

DrCell DrEntry::cell(uint32_t r, uint32_t c) const {
    if (footprint.x <= 0 || footprint.z <= 0) return DrCell{};  // fits nowhere; no cut either way
    quant();
    if (r <= c) return stored(r, c);
    DrCell t = stored(c, r);  // the transposed floor
    t.cutDir ^= 1;
    return t;
}

const DrCell& DrEntry::stored(uint32_t i, uint32_t j) const {
    lastUse_ = ++DrTableLedger::get().clock;
    if (i >= cells_.size() || cells_[i].size() <= j - i) fillTo(i, j);
    return cells_[i][j - i];
}

void DrEntry::fillTo(uint32_t i, uint32_t j) const {
    DrTableLedger& ledger = DrTableLedger::get();
    if (cells_.size() <= i) {
        const size_t before = cells_.capacity();
        cells_.resize(i + 1);
        setHeldBytes(heldBytes_ +
                     static_cast<int64_t>((cells_.capacity() - before) * sizeof(std::vector<DrCell>)));
    }
    // Rows in order, each left to right up to column j: every cell the
    // recurrence reads (lower rows of its column, earlier columns of its row
    // or their transposes) is filled before it.
    for (uint32_t r = 0; r <= i; ++r) {
        std::vector<DrCell>& row = cells_[r];
        const size_t want = size_t{j} - r + 1;
        if (row.size() >= want) continue;
        if (row.capacity() < want) {
            const size_t longest = size_t{cols()} - r;
            const int64_t before = rowBytes(row);
            row.reserve(std::min(longest, std::max(want, 2 * row.capacity())));
            setHeldBytes(heldBytes_ + rowBytes(row) - before);
            if (ledger.bytes > ledger.budget) ledger.enforce(this);
        }
        for (uint32_t c = r + static_cast<uint32_t>(row.size()); c <= j; ++c) {
            pollTimeBudget();
            row.push_back(compute(r, c));
        }
    }
}

// Cell (r, c), r <= c: floor e = stop r by f = stop c, footprint a by b.
DrCell DrEntry::compute(uint32_t r, uint32_t c) const {
    const int a = footprint.x;
    const int b = footprint.z;
    const int e = quant_.toL(r);
    const int f = quant_.toL(c);
    DrCell out;
    int32_t best = std::max((f / b) * (e / a), (e / b) * (f / a));
    if (best == 0) return out;  // count 0, pieces 0, direction 0, position 0
    uint8_t dir = 0;
    int16_t pos = 0;
    uint8_t pieces = 1;
    const int32_t bound = static_cast<int32_t>(int64_t{e} * f / (int64_t{a} * b));
    bool final = best == bound;
    const auto consider = [&](const DrCell& u, const DrCell& v, uint8_t d, int stop) {
        if (u.count <= 0 || v.count <= 0 || u.count + v.count < best) return;
        const uint8_t p = sumPieces(u.pieces, v.pieces);
        if (u.count + v.count > best || p < pieces) {
            best = u.count + v.count;
            pieces = p;
            dir = d;
            pos = static_cast<int16_t>(stop);
            final = best == bound;
        }
    };
    // Cuts across x: parts (k, c) and (rest, c), both in lower rows.
    for (uint32_t k = 1, kEnd = quant_.toJ(e / 2); !final && k <= kEnd; ++k) {
        const int stop = quant_.toL(k);
        consider(filled(k, c), filled(quant_.toJ(e - stop), c), 0, stop);
    }
    // Cuts across z: parts (r, k) and (r, rest), earlier columns of this row
    // or, below the diagonal, their transposes in lower rows.
    for (uint32_t k = 1, kEnd = quant_.toJ(f / 2); !final && k <= kEnd; ++k) {
        const int stop = quant_.toL(k);
        consider(filled(r, k), filled(r, quant_.toJ(f - stop)), 1, stop);
    }
    out.count = best;
    out.pieces = pieces;
    out.cutDir = dir;
    out.cutPos = pos;
    return out;
}

std::pair<uint8_t, int16_t> DrEntry::cutAt(int x, int z) const {
    const DrCell c = cellOf(x, z);
    return {c.cutDir, c.cutPos};
}

std::pair<int16_t, bool> DrEntry::minLength(Xz floor, int axis, int32_t need) const {
    if (axis != 0 && axis != 1) return {0, false};
    if (need <= 0) return {0, true};
    if (count(floor.x, floor.z) < need) return {0, false};
    // Searching along z with x fixed; along x the roles of the axes and of
    // the footprint's sides swap.
    const bool alongZ = axis == 1;
    const int fixed = alongZ ? floor.x : floor.z;
    const int own = alongZ ? floor.z : floor.x;
    const int a = alongZ ? footprint.x : footprint.z;
    const int b = alongZ ? footprint.z : footprint.x;
    const Quant& q = quant();
    const uint32_t fixedJ = q.toJ(fixed);
    const auto countAt = [&](uint32_t j) { return (alongZ ? cell(fixedJ, j) : cell(j, fixedJ)).count; };
    uint32_t lo = q.toJ(static_cast<int>(int64_t{need} * area / q.toL(fixedJ)));
    if (countAt(lo) == need) return {q.toL(lo), true};
    const auto ceilDiv = [](int64_t n, int64_t d) { return (n + d - 1) / d; };
    int64_t upper = 30000;
    if (fixed >= a) upper = std::min<int64_t>(upper, b * ceilDiv(need, fixed / a));
    if (fixed >= b) upper = std::min<int64_t>(upper, a * ceilDiv(need, fixed / b));
    upper = std::min<int64_t>(upper, own);
    uint32_t hi = q.toJ(static_cast<int>(upper));
    // Where the stops are thinned, a grid's length may fall between two
    // stops and snap down to one that holds fewer: the floor's own length
    // holds need, so the search ends there instead.
    if (countAt(hi) < need) hi = q.toJ(own);
    while (hi > lo + 1) {
        const uint32_t mid = (hi + lo) / 2;
        if (countAt(mid) < need)
            lo = mid;
        else
            hi = mid;
    }
    return {q.toL(hi), true};
}

uint32_t DrMemo::findOrAdd(Xz footprint, int16_t xcap, int16_t zcap) {
    zcap = std::max(xcap, zcap);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DrEntry& e = *entries_[i];
        if (e.footprint == footprint && e.xcap == xcap && e.zcap == zcap) return static_cast<uint32_t>(i);
    }
    entries_.push_back(std::make_unique<DrEntry>(footprint, xcap, zcap));
    const uint32_t index = static_cast<uint32_t>(entries_.size() - 1);
    if (theCacheFamilies.enabled) {
        const std::string text = "lw=" + std::to_string(footprint.x) + "x" + std::to_string(footprint.z) +
                                 " xcap=" + std::to_string(xcap) + " zcap=" + std::to_string(zcap) +
                                 " jdr=" + std::to_string(index);
        theCacheFamilies.note("theDrMemo", utf8ToWStr(text));
    }
    return index;
}

int64_t DrMemo::memBytes() const {
    int64_t bytes = 0;
    for (const std::unique_ptr<DrEntry>& e : entries_) bytes += e->memBytes();
    return bytes;
}
