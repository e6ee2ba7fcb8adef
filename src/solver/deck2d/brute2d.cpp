/*
 * Finds the placement of whole footprints on a rectangular deck that covers the most area,
 * breaking ties by the larger bounding rectangle. solve seeds the best from greedyFill run in a
 * separate Brute2d, offers single-type block patterns from tryThreeBlocks and tryTwoBlocks, then
 * runs the iterative depth-first search. The search state is shared and changed in place:
 * region_.placed, stack_, remaining_ and placedArea_ move together in place and undo, while tried_
 * holds the keys of anchors left empty on the current path. nextAnchor picks where the next piece
 * goes, fitsAt decides whether a footprint may sit there, and enterNode counts, records and prunes
 * each node against the budget.
 */
#include "solver/deck2d/brute2d.h"

#include <algorithm>

#include "core/clock.h"

namespace {

// As anchorKey and fitsAt read them, xSide 1 points toward +x and 0 toward -x, and zSide 3 toward
// +z and 2 toward -z.
constexpr Corner kPlusXPlusZ{1, 3};
constexpr Corner kPlusXMinusZ{1, 2};
constexpr Corner kMinusXPlusZ{0, 3};
constexpr Corner kMinusXMinusZ{0, 2};

// Closed containment: a point on a rectangle's edge counts as inside, so points on the deck border
// stay in the region.
bool inAnyEdgesIncluded(Xz p, const std::vector<Rect4>& rects) {
    for (const Rect4& r : rects)
        if (p.x >= r.x0 && p.x <= r.x1 && p.z >= r.z0 && p.z <= r.z1) return true;
    return false;
}

// Open interior: a point on the border of a placed rectangle is still free, which lets anchors sit
// against placed pieces.
bool strictlyInAny(Xz p, const std::vector<Rect4>& rects) {
    for (const Rect4& r : rects)
        if (p.x > r.x0 && p.x < r.x1 && p.z > r.z0 && p.z < r.z1) return true;
    return false;
}

// Area of the bounding rectangle of all rects; 0 for an empty list.
int32_t envOf(const std::vector<Rect4>& rects) { return rects.empty() ? 0 : Rect4::bounds(rects).area(); }

void sortUnique(std::vector<int16_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

// x goes above bit 32 through uint16_t, and z * 4 + 3 stays below 2^32 for non-negative z, so the
// fields never mix. The low two bits give each of the four corners at one point its own key.
// Example: (5, 7) toward -x and +z gives 5 * 2^32 + 28 + 2.
uint64_t anchorKey(int16_t x, int16_t z, Corner corner) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(x)) << 32) + static_cast<uint64_t>(z) * 4 +
           (corner.xSide == 0 ? 2 : 0) + (corner.zSide == 2 ? 1 : 0);
}

bool DeckRegion::isFree(Xz p) const { return inAnyEdgesIncluded(p, regions) && !strictlyInAny(p, placed); }

bool DeckRegion::canPlace(const Rect4& r) const {
    // Each corner plus the point one unit diagonally inside it. While regions holds only the deck
    // rectangle, this amounts to the rectangle lying within the deck.
    const Xz probes[8] = {Xz(r.x0, r.z0),         Xz(r.x0 + 1, r.z0 + 1), Xz(r.x0, r.z1),
                          Xz(r.x0 + 1, r.z1 - 1), Xz(r.x1, r.z0),         Xz(r.x1 - 1, r.z0 + 1),
                          Xz(r.x1, r.z1),         Xz(r.x1 - 1, r.z1 - 1)};
    for (const Xz& p : probes)
        if (!inAnyEdgesIncluded(p, regions)) return false;
    for (const Rect4& q : placed)
        if (r.overlaps(q)) return false;
    return true;
}

DeckRegion::Quadrants DeckRegion::quadrantsAt(Xz p) const {
    Quadrants q;
    // One unit along each diagonal. A deck corner has at most one free quadrant, a point along a
    // straight wall two, and open floor four.
    const std::pair<Xz, Corner> probes[4] = {{Xz(p.x + 1, p.z + 1), kPlusXPlusZ},
                                             {Xz(p.x + 1, p.z - 1), kPlusXMinusZ},
                                             {Xz(p.x - 1, p.z + 1), kMinusXPlusZ},
                                             {Xz(p.x - 1, p.z - 1), kMinusXMinusZ}};
    for (const auto& [probe, corner] : probes)
        if (isFree(probe)) q.corners[q.count++] = corner;
    return q;
}

bool DeckRegion::Quadrants::contains(Corner c) const {
    for (uint8_t i = 0; i < count; ++i)
        if (corners[i] == c) return true;
    return false;
}

std::vector<Corner> DeckRegion::freeQuadrants(Xz p) const {
    const Quadrants q = quadrantsAt(p);
    return std::vector<Corner>(q.corners, q.corners + q.count);
}

void DeckRegion::refreshCoordinates() {
    xs.clear();
    zs.clear();
    // Edges of both lists are used, so candidate anchors are the intersections of every edge seen.
    for (const std::vector<Rect4>* list : {&regions, &placed})
        for (const Rect4& r : *list) {
            xs.push_back(r.x0);
            xs.push_back(r.x1);
            zs.push_back(r.z0);
            zs.push_back(r.z1);
        }
    sortUnique(xs);
    sortUnique(zs);
}

std::vector<int16_t> Brute2d::reachablePositions(int16_t length, const std::vector<DeckType>& types, bool alongX) {
    if (length <= 0) return {};
    // Bounded subset sum over the extents. Each of the count passes runs j downward, so a pass
    // adds e at most once and count passes allow up to count copies. Example: length 10, one
    // extent 3, count 2 marks 0, 3 and 6. Only positions below length are returned.
    std::vector<uint8_t> set(static_cast<size_t>(length) + 1, 0);
    set[0] = 1;
    for (const DeckType& t : types)
        for (const Xz& fp : t.footprints) {
            const int e = alongX ? fp.x : fp.z;
            if (e <= 0 || e > length) continue;
            for (int32_t c = 0; c < t.count; ++c)
                for (int j = length - e; j >= 0; --j)
                    if (set[static_cast<size_t>(j)]) set[static_cast<size_t>(j + e)] = 1;
        }
    std::vector<int16_t> out;
    for (int p = 0; p < length; ++p)
        if (set[static_cast<size_t>(p)]) out.push_back(static_cast<int16_t>(p));
    return out;
}

Brute2d::Brute2d(Xz deck, const std::vector<DeckType>& types, const Brute2dOptions& options)
    : deck_(deck), types_(types), mode_(options.mode), nodeCap_(options.nodeCap) {
    region_.regions.push_back(Rect4::fromSize(deck));
    for (const DeckType& t : types) {
        remaining_.push_back(t.count);
        int32_t m = 0;
        // The largest footprint area per type feeds the bound in enterNode.
        for (const Xz& fp : t.footprints) m = std::max(m, int32_t{fp.x} * fp.z);
        maxArea_.push_back(m);
    }
    for (uint32_t i = 0; i < types.size(); ++i) typeOrder_.push_back(i);
    // stable_sort keeps index order among equal areas. Any order other than 0 or 2 leaves plain
    // index order.
    if (options.order == 0)
        std::stable_sort(typeOrder_.begin(), typeOrder_.end(),
                         [&](uint32_t a, uint32_t b) { return maxArea_[a] > maxArea_[b]; });
    else if (options.order == 2)
        std::stable_sort(typeOrder_.begin(), typeOrder_.end(),
                         [&](uint32_t a, uint32_t b) { return maxArea_[a] < maxArea_[b]; });
    if (mode_ == 1) {
        reachableX_ = reachablePositions(deck.x, types, true);
        reachableZ_ = reachablePositions(deck.z, types, false);
    }
}

std::optional<Brute2d::AnchorPick> Brute2d::nextAnchor() {
    // Mode 1 scans z rows, then x, and uses only the +x+z direction. It returns the first free
    // point whose key is untried.
    if (mode_ == 1) {
        for (int16_t z : reachableZ_)
            for (int16_t x : reachableX_) {
                if (!region_.isFree(Xz(x, z))) continue;
                const uint64_t key = anchorKey(x, z, kPlusXPlusZ);
                if (!tried_.contains(key)) return AnchorPick{Anchor(x, z, kPlusXPlusZ), key};
            }
        return std::nullopt;
    }
    const Rect4& d = region_.regions[0];
    // The four deck corners come first, alternating between diagonally opposite ones, so the early
    // pieces land in opposite corners.
    const std::pair<Xz, Corner> corners[4] = {{Xz(d.x0, d.z0), kPlusXPlusZ},
                                              {Xz(d.x1, d.z1), kMinusXMinusZ},
                                              {Xz(d.x0, d.z1), kPlusXMinusZ},
                                              {Xz(d.x1, d.z0), kMinusXPlusZ}};
    for (const auto& [p, corner] : corners) {
        if (!region_.isFree(p)) continue;
        const DeckRegion::Quadrants q = region_.quadrantsAt(p);
        // A corner qualifies only while its own inward quadrant is still free.
        if (q.count == 0 || q.count > 2 || !q.contains(corner)) continue;
        const uint64_t key = anchorKey(p.x, p.z, corner);
        if (!tried_.contains(key)) return AnchorPick{Anchor(p.x, p.z, corner), key};
    }
    // Fallback over every edge intersection in ascending z, then x. Points with no free quadrant
    // are covered, and points with three or four are skipped.
    region_.refreshCoordinates();
    for (int16_t z : region_.zs)
        for (int16_t x : region_.xs) {
            const Xz p(x, z);
            if (!region_.isFree(p)) continue;
            const DeckRegion::Quadrants q = region_.quadrantsAt(p);
            if (q.count == 0 || q.count > 2) continue;
            for (uint8_t i = 0; i < q.count; ++i) {
                const uint64_t key = anchorKey(x, z, q.corners[i]);
                if (!tried_.contains(key)) return AnchorPick{Anchor(x, z, q.corners[i]), key};
            }
        }
    return std::nullopt;
}

bool Brute2d::fitsAt(const Anchor& a, const Rect4& r) const {
    if (!region_.canPlace(r)) return false;
    if (mode_ == 1) return true;
    // Mode 0 pinning: the piece must be unable to move one unit back toward the anchor along
    // either axis, so it touches the deck edge or a placed piece behind it in x and in z. At
    // anchor (0, 0) toward +x+z, both shifts leave the deck, so any placeable rectangle passes.
    const int dx = a.dir.xSide == 1 ? -1 : 1;
    const int dz = a.dir.zSide == 3 ? -1 : 1;
    return !region_.canPlace(r.shifted(Xz(dx, 0))) && !region_.canPlace(r.shifted(Xz(0, dz)));
}

void Brute2d::place(uint32_t type, uint32_t footprint, const Rect4& r) {
    region_.placed.push_back(r);
    remaining_[type] -= 1;
    stack_.push_back(Brute2dPlacement{type, footprint, r});
    placedArea_ += r.area();
}

void Brute2d::undo() {
    // Strictly LIFO with place: pops the last entry of stack_ and region_.placed together, and
    // needs a non-empty stack.
    const Brute2dPlacement p = stack_.back();
    stack_.pop_back();
    region_.placed.pop_back();
    remaining_[p.type] += 1;
    placedArea_ -= p.rect.area();
}

int32_t Brute2d::envOfStack() const { return envOf(region_.placed); }

// Each anchor takes the first type in typeOrder_ and the first footprint that fits. An anchor that
// takes nothing is marked tried so nextAnchor moves on. At the end the stack becomes best_,
// whatever best_ held before.
void Brute2d::greedyFill() {
    while (true) {
        const std::optional<AnchorPick> a = nextAnchor();
        if (!a) {
            best_ = Best{stack_, placedArea_, envOfStack()};
            return;
        }
        bool placed = false;
        for (uint32_t t : typeOrder_) {
            if (remaining_[t] <= 0) continue;
            const std::vector<Xz>& fps = types_[t].footprints;
            for (uint32_t f = 0; f < fps.size() && !placed; ++f) {
                const Rect4 r = a->anchor.rectOf(fps[f]);
                if (!fitsAt(a->anchor, r)) continue;
                place(t, f, r);
                placed = true;
            }
            if (placed) break;
        }
        if (!placed) tried_.insert(a->key);
    }
}

void Brute2d::offer(const std::vector<Brute2dPlacement>& pattern) {
    if (pattern.empty()) return;
    int32_t area = 0;
    Rect4 bounds = pattern.front().rect;
    for (const Brute2dPlacement& p : pattern) {
        area += p.rect.area();
        bounds.grow(p.rect);
    }
    const int32_t env = bounds.area();
    // The better rule: more area, or equal area with a larger bounding rectangle.
    if (area > best_.area || (area == best_.area && env > best_.env)) best_ = Best{pattern, area, env};
}

void Brute2d::fillBlock(const Rect4& block, uint32_t type, uint32_t footprint, Xz fp, int32_t& count,
                        std::vector<Brute2dPlacement>& out) const {
    // Fills row by row from the block's min corner until count runs out. count is a reference, so
    // blocks filled in sequence share the type's count.
    const int rows = block.dz() / fp.z;
    if (count <= 0 || rows == 0) return;
    const int cols = block.dx() / fp.x;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if (count <= 0) return;
            out.push_back(Brute2dPlacement{type, footprint,
                                           Rect4(block.x0 + j * fp.x, block.z0 + i * fp.z,
                                                 block.x0 + (j + 1) * fp.x, block.z0 + (i + 1) * fp.z)});
            --count;
        }
}

void Brute2d::tryThreeBlocks() {
    for (uint32_t t = 0; t < types_.size(); ++t) {
        const std::vector<Xz>& fps = types_[t].footprints;
        for (uint32_t j = 0; j < fps.size(); ++j)
            for (uint32_t k = 0; k < fps.size(); ++k) {
                int32_t count = types_[t].count;
                std::vector<Brute2dPlacement> pattern;
                // Block a is the largest grid of footprint j from the origin. The remainder splits
                // into a full-depth strip right of a and a strip above a, both filled with
                // footprint k. Example: deck 100x80 with j 30x25 gives a 90x75 block of 12 pieces,
                // a 10x80 strip and a 90x5 strip.
                const Rect4 a(0, 0, fps[j].x * (deck_.x / fps[j].x), fps[j].z * (deck_.z / fps[j].z));
                fillBlock(a, t, j, fps[j], count, pattern);
                fillBlock(Rect4(a.x1, 0, deck_.x, deck_.z), t, k, fps[k], count, pattern);
                fillBlock(Rect4(0, a.z1, a.x1, deck_.z), t, k, fps[k], count, pattern);
                offer(pattern);
            }
    }
}

void Brute2d::tryTwoBlocks() {
    for (uint32_t t = 0; t < types_.size(); ++t) {
        const std::vector<Xz>& fps = types_[t].footprints;
        for (uint32_t j = 0; j < fps.size(); ++j)
            for (uint32_t k = 0; k < fps.size(); ++k) {
                const Xz fj = fps[j];
                // m columns of footprint j on the left and footprint k on the rest. The next loop
                // makes the same split along z with m rows.
                for (int m = 1; m <= deck_.x / fj.x; ++m) {
                    int32_t count = types_[t].count;
                    std::vector<Brute2dPlacement> pattern;
                    fillBlock(Rect4(0, 0, m * fj.x, deck_.z), t, j, fj, count, pattern);
                    fillBlock(Rect4(m * fj.x, 0, deck_.x, deck_.z), t, k, fps[k], count, pattern);
                    offer(pattern);
                }
                for (int m = 1; m <= deck_.z / fj.z; ++m) {
                    int32_t count = types_[t].count;
                    std::vector<Brute2dPlacement> pattern;
                    fillBlock(Rect4(0, 0, deck_.x, m * fj.z), t, j, fj, count, pattern);
                    fillBlock(Rect4(0, m * fj.z, deck_.x, deck_.z), t, k, fps[k], count, pattern);
                    offer(pattern);
                }
            }
    }
}

std::optional<Brute2d::AnchorPick> Brute2d::enterNode() {
    if (aborted_) return std::nullopt;
    nodes_ += 1;
    if (nodes_ > nodeCap_) {
        aborted_ = 1;
        return std::nullopt;
    }
    // Records the current path's placements if they beat the best.
    if (placedArea_ >= best_.area) {
        const int32_t e = envOfStack();
        if (placedArea_ > best_.area || e > best_.env) best_ = Best{stack_, placedArea_, e};
    }
    int64_t rest = 0;
    // Upper bound: placed area plus the lesser of the free deck area and what the remaining pieces
    // could cover at their largest footprints. It prunes when the bound cannot beat the best area,
    // or can only tie while the best's envelope already fills the deck. Example: deck 1000, placed
    // 600, rest 300, best 950 gives 900, so the node is pruned.
    for (size_t t = 0; t < remaining_.size(); ++t) rest += int64_t{remaining_[t]} * maxArea_[t];
    const int64_t deckArea = region_.regions[0].area();
    const int64_t d = placedArea_ + std::min(deckArea - placedArea_, rest);
    if (d < best_.area || (d == best_.area && best_.env == deckArea)) return std::nullopt;
    return nextAnchor();
}

void Brute2d::search() {
    // One frame per node on the path: its anchor, the next (type, footprint)
    // to try there, and what its current child changed.
    struct Frame {
        AnchorPick pick;
        size_t typePos = 0;
        uint32_t footprint = 0;
        bool placedChild = false;  // the child stands on a placement to undo
        bool leftEmpty = false;    // the child runs with the anchor marked tried
    };
    std::vector<Frame> frames;
    auto enter = [&] {
        // A node that ends in enterNode pushes no frame, so the next pass returns to the parent,
        // which undoes the child's placement.
        if (std::optional<AnchorPick> pick = enterNode()) frames.push_back(Frame{*pick});
    };
    enter();
    while (!frames.empty() && !aborted_) {
        // f is taken anew each pass because push_back in enter can reallocate frames.
        Frame& f = frames.back();
        // The child built on a placement has returned, so the parent moves on to the next
        // footprint.
        if (f.placedChild) {
            undo();
            f.placedChild = false;
            ++f.footprint;
        }
        // Both kinds of children are done, so the mark is lifted and the node returns.
        if (f.leftEmpty) {
            tried_.erase(f.pick.key);
            frames.pop_back();
            continue;
        }
        bool placed = false;
        // Resumes at the saved type and footprint, so each child uses the next fitting
        // combination. footprint resets to 0 on each new type.
        for (; f.typePos < typeOrder_.size(); ++f.typePos, f.footprint = 0) {
            const uint32_t t = typeOrder_[f.typePos];
            if (remaining_[t] <= 0) continue;
            const std::vector<Xz>& fps = types_[t].footprints;
            for (; f.footprint < fps.size(); ++f.footprint) {
                const Rect4 r = f.pick.anchor.rectOf(fps[f.footprint]);
                if (!fitsAt(f.pick.anchor, r)) continue;
                place(t, f.footprint, r);
                f.placedChild = true;
                placed = true;
                break;
            }
            if (placed) break;
        }
        // The last child leaves the anchor empty. The tried mark makes that child's nextAnchor
        // look elsewhere.
        if (!placed) {
            f.leftEmpty = true;
            tried_.insert(f.pick.key);
        }
        enter();
    }
    // After an abort every node on the path returns at once: put the state back.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->placedChild) undo();
        if (it->leftEmpty) tried_.erase(it->pick.key);
    }
}

Brute2dResult Brute2d::greedy(Xz deck, const std::vector<DeckType>& types, uint8_t mode, uint8_t order) {
    // greedyFill never reads nodeCap, so 0 is harmless.
    Brute2d state(deck, types, Brute2dOptions{mode, 0, order});
    state.greedyFill();
    Brute2dResult r;
    r.placements = state.best_.placements;
    r.area = state.best_.area;
    r.env = state.best_.env;
    return r;
}

Brute2dResult Brute2d::solve(Xz deck, const std::vector<DeckType>& types, const Brute2dOptions& options) {
    // The seed runs in its own object, so its tried_ marks do not carry over. best_ is only ever
    // replaced by a better result, so solve never returns less area than the greedy.
    const Brute2dResult g = greedy(deck, types, options.mode, options.order);
    Brute2d state(deck, types, options);
    state.best_ = Best{g.placements, g.area, g.env};
    state.tryThreeBlocks();
    state.tryTwoBlocks();
    state.search();
    Brute2dResult r;
    r.placements = std::move(state.best_.placements);
    r.area = state.best_.area;
    r.env = state.best_.env;
    r.nodes = static_cast<uint32_t>(state.nodes_);
    // complete is 1 only when the search ran to the end within the budget.
    r.complete = state.aborted_ ? 0 : 1;
    return r;
}

TwoDResult runBrute2d(Xz deck, const JnList* request, const TwoDOptions& options) {
    TwoDResult result;
    result.deck = deck;
    result.request = request;
    const uint64_t start = steadyNowNs();
    std::vector<DeckType> types;
    std::vector<DeckTypeCodes> codes;
    // On failure only deck and request are set, and nodes, complete and us keep their defaults.
    if (!prepareDeckTypes(deck, request, types, codes)) return result;
    // Mode is always 0 here, and a nodeCap of 0 or less falls back to the default budget.
    const Brute2dOptions o{0, options.nodeCap <= 0 ? kDefaultTwoDBudget : options.nodeCap, options.order};
    const Brute2dResult r = Brute2d::solve(deck, types, o);
    // Maps type and footprint indexes back to the jd and orientation code, placed at floor height
    // 0.
    for (const Brute2dPlacement& p : r.placements)
        result.extraction.footprints.emplace_back(codes[p.type].jd, codes[p.type].orients[p.footprint],
                                                  Xzy(p.rect.x0, p.rect.z0, 0));
    result.env = r.env;
    result.nodes = r.nodes;
    result.complete = r.complete;
    result.finalize();
    result.keepOnlyWhole(options.keepPartial);
    result.us = elapsedUs(start);
    return result;
}
