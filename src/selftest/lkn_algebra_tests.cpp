/*
 * Self-tests of the three-run Profile algebra used to place rows: embedding of the two-slot
 * L2kBorder, comparators at k=2 and k=3, mergeProfile's folding of up to five bands into at most
 * three runs in a canonical orientation, anchor lists from rowAnchors, and profileAccepts and
 * raiseUnderRow steps on rectangle and container floors. Local helpers build Profiles and
 * BandLists from run lists and convert between them in either direction. Independent oracles
 * (l2kContains, oracleFoldArea, storedOrientationHolds) are compared with the library's results.
 * Several tests enumerate small grids exhaustively and also pin the number of cases they saw.
 * Container tests share doorWorld and containerDeck and read the nose and door counts from the
 * placement annotation.
 */
#include "selftest/lkn_algebra_tests.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/jn_list.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/k7dpp/piece_set.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"
#include "solver/rows/row_anchors.h"

namespace {

struct Run {
    int16_t w = 0;
    int16_t d = 0;
};

Profile profileOf(std::initializer_list<Run> runs) {
    Profile p;
    // Runs fill the pairs w0/d0, w1/d1 and w2/d2 in order, and callers give at most three runs.
    // Pairs without a run keep whatever a default Profile holds.
    int16_t* f[6] = {&p.w0, &p.d0, &p.w1, &p.d1, &p.w2, &p.d2};
    int i = 0;
    for (const Run& r : runs) {
        *f[2 * i] = r.w;
        *f[2 * i + 1] = r.d;
        ++i;
    }
    return p;
}

BandList bandsOf(std::initializer_list<Run> runs) {
    BandList b;
    for (const Run& r : runs) b.add(r.w, r.d);
    return b;
}

// The first runCount runs of p as a band list, read backwards when asked.
BandList bandsOfProfile(const Profile& p, bool backwards) {
    // Only the first runCount runs are copied. When backwards is set they are added from last to
    // first, which turns a stored profile back into the source frame.
    const Run runs[3] = {{p.w0, p.d0}, {p.w1, p.d1}, {p.w2, p.d2}};
    const int n = Profile::runCount(p);
    BandList b;
    for (int i = 0; i < n; ++i) {
        const Run& r = runs[backwards ? n - 1 - i : i];
        b.add(r.w, r.d);
    }
    return b;
}

BandList reversedBands(const BandList& s) {
    BandList b;
    for (int i = static_cast<int>(s.count) - 1; i >= 0; --i) b.add(s.width[i], s.depth[i]);
    return b;
}

// Each product is taken in int32: a single 400 by 800 band is already 320000, far beyond int16.
int32_t bandArea(const BandList& b) {
    int32_t a = 0;
    for (uint32_t i = 0; i < b.count; ++i) a += int32_t{b.width[i]} * b.depth[i];
    return a;
}

int16_t greatestDepth(const Profile& p) { return std::max({p.d0, p.d1, p.d2}); }

// Compares all three runs, the flip flag as a bool and the fold loss, which is the full key that
// mergeProfile returns.
bool keyIs(const ProfileKey& k, const Profile& p, bool flipped, int32_t loss) {
    return Profile::compareRuns(k.profile, p, 3) && (k.flipped != 0) == flipped && k.foldLoss == loss;
}

// Border a contains border b: the two-step containment rule.
bool l2kContains(const L2kBorder& a, const L2kBorder& b) {
    // First the shortcut: when a's dent is at least as deep as b's protrusion, a reaches every
    // depth of b. Otherwise both depths must be at least b's and a's dent must be no wider.
    if (a.dentZ >= b.protrudeZ) return true;
    return a.protrudeZ >= b.protrudeZ && a.dentZ >= b.dentZ && a.dentW <= b.dentW;
}

RowExtent literalRow(int16_t width, int16_t depth) { return RowExtent{width, depth, 0, 0, 0}; }

// No spec is given, so the floor is a plain rectangle, and placements on it carry annotation 0.
LkNFloor rectangleDeck(int16_t width, int16_t length, int16_t clearance) {
    return LkNFloor{width, length, clearance, nullptr, 0};
}

// The step of a row on a parent, with the fields it must show; claimed < 0
// leaves the claimed gap and the fold loss uncompared.
struct StepCase {
    Profile parent;
    RowExtent row;
    int16_t x = 0;
    Profile child;
    bool flipped = false;
    int16_t rest = 0;
    int32_t claimed = 0;
    int32_t loss = 0;
    const char* accept = "";
    const char* fields = "";
};

// Fails with the accept message if the row is refused, then with the fields message if the child,
// flip, x, rest, claimed gap or fold loss differ.
RowPlacement expectStep(const StepCase& c, const LkNFloor& deck) {
    RowPlacement s;
    unitTestCheck(profileAccepts(c.parent, c.row, c.x, deck, s), c.accept);
    unitTestCheck(Profile::compareRuns(s.child, c.child, 3) && (s.flipped != 0) == c.flipped && s.x == c.x &&
                      s.rest == c.rest && s.claimedGap == c.claimed && s.foldLoss == c.loss,
                  c.fields);
    return s;
}

struct AnchorCase {
    Profile profile;
    int16_t deckWidth = 0;
    RowExtent row;
    std::vector<RowAnchor> expected;
};

void expectAnchors(const AnchorCase& c, const LkNFloor& deck, const char* countMessage, const char* orderMessage) {
    // The buffer holds kMaxRowAnchors entries. The count is checked before the entries, so a short
    // list fails on its count.
    RowAnchor out[kMaxRowAnchors];
    const int n = rowAnchors(c.profile, c.row, deck, out);
    unitTestCheck(n == static_cast<int>(c.expected.size()), countMessage);
    for (int i = 0; i < n; ++i) unitTestCheck(out[i] == c.expected[static_cast<size_t>(i)], orderMessage);
}

void expectBaseAnchors(const Profile& p, int16_t deckWidth, int16_t rowWidth, const std::vector<RowAnchor>& expected) {
    expectAnchors(AnchorCase{p, deckWidth, RowExtent{rowWidth, 1, 0, 0, 0}, expected},
                  rectangleDeck(deckWidth, 10000, 0), "Base anchors should have the specified count",
                  "Anchors should follow rest, origin, right-before-left and kind order");
}

// The least total of width times greatest depth over every split of the
// bands into at most three runs of neighbours.
int32_t oracleFoldArea(const BandList& s) {
    const int n = static_cast<int>(s.count);
    auto group = [&](int from, int to) {
        int32_t w = 0;
        int16_t d = 0;
        for (int i = from; i < to; ++i) {
            w += s.width[i];
            d = std::max(d, s.depth[i]);
        }
        // The width is summed in int32 before it is multiplied by the greatest depth.
        return w * d;
    };
    // The loop starts from no cut, then tries every single cut a, then every pair of cuts a < b,
    // which covers all splits into one, two or three groups.
    int32_t best = group(0, n);
    for (int a = 1; a < n; ++a) {
        best = std::min(best, group(0, a) + group(a, n));
        for (int b = a + 1; b < n; ++b) best = std::min(best, group(0, a) + group(a, b) + group(b, n));
    }
    return best;
}

// The stored runs read the greater of themselves and their reverse: depths
// first, then widths.
bool storedOrientationHolds(const Profile& p) {
    const int16_t w[3] = {p.w0, p.w1, p.w2};
    const int16_t d[3] = {p.d0, p.d1, p.d2};
    const int n = Profile::runCount(p);
    for (int i = 0; i < n; ++i)
        if (d[i] != d[n - 1 - i]) return d[i] > d[n - 1 - i];
    for (int i = 0; i < n; ++i)
        if (w[i] != w[n - 1 - i]) return w[i] > w[n - 1 - i];
    return true;
}

// i is the number of source bands. folds counts sources that lost area, and empties counts sources
// of zero area.
void checkNormalisedSource(const BandList& s, int i, int& folds, int& empties) {
    const int32_t a = bandArea(s);
    int32_t width = 0;
    for (uint32_t j = 0; j < s.count; ++j) width += s.width[j];
    const ProfileKey r = mergeProfile(s);
    const int n = Profile::runCount(r.profile);
    if (a != 0) {
        unitTestCheck(n >= 1 && n <= 3 && Profile::width(r.profile) == width,
                      "Nonempty normalized profile should keep width within three bands");
        const int16_t w[3] = {r.profile.w0, r.profile.w1, r.profile.w2};
        const int16_t d[3] = {r.profile.d0, r.profile.d1, r.profile.d2};
        for (int j = 0; j < n; ++j)
            unitTestCheck(w[j] > 0 && d[j] >= 0 && (j == 0 || d[j] != d[j - 1]),
                          "Normalized bands should have positive widths and distinct adjacent depths");
        for (int j = n; j < 3; ++j) unitTestCheck(w[j] == 0 && d[j] == 0, "Normalized tail should be zero");
        unitTestCheck(storedOrientationHolds(r.profile), "Stored orientation should have the greater depth-then-width key");
        // Reading the stored profile backwards when flipped returns it to the source frame, where
        // it must cover every band of the source.
        unitTestCheck(BandList::contains(bandsOfProfile(r.profile, r.flipped != 0), s),
                      "Undoing the flip should restore source-frame containment");
    } else {
        unitTestCheck(keyIs(r, Profile{}, false, 0), "Empty floor should become the all-zero sentinel");
        ++empties;
    }
    // The fold loss is the stored area minus the source area. In this grid it is positive exactly
    // for sources of four or five bands, since each of those has distinct neighbouring depths that
    // three runs cannot keep.
    unitTestCheck(r.foldLoss == Profile::area(r.profile) - a && (r.foldLoss > 0) == (i > 3),
                  "Area loss should be positive exactly for an over-capacity compact source");
    // Merging a stored profile again must return the same profile, unflipped and with no loss.
    unitTestCheck(keyIs(mergeProfile(bandsOfProfile(r.profile, false)), r.profile, false, 0),
                  "Normalization should be a fixed point");
    unitTestCheck(Profile::compareRuns(mergeProfile(reversedBands(s)).profile, r.profile, 3),
                  "Mirrored inputs should have the same stored profile");
    unitTestCheck(oracleFoldArea(s) == Profile::area(r.profile),
                  "Fold should have the independent oracle's minimum area");
    if (r.foldLoss > 0) ++folds;
}

// The byte count goes into the top four bits, and byte i occupies bits 8i to 8i+7. For three bytes
// the key is 3 << 60 with the bytes in its low 24 bits.
uint64_t packedKey(const std::vector<uint8_t>& bytes) {
    uint64_t k = uint64_t{bytes.size()} << 60;
    for (size_t i = 0; i < bytes.size(); ++i) k |= uint64_t{bytes[i]} << (8 * i);
    return k;
}

// The 40 by 30, 60 by 40 and 80 by 30 footprints stand on a 100 by 200
// floor with a 70 wide, 30 deep door and 10 by 20 nose corner fittings.
DppTestWorld doorWorld() { return makeDppTestWorld(100, 200, 70, 30, 10, 5, 20, 4); }

// The 100 by 200 floor of doorWorld with no clearance. fromDoor is stored as 0 or 1.
LkNFloor containerDeck(const CtrSpec* spec, bool fromDoor) {
    return LkNFloor{100, 200, 0, spec, static_cast<uint8_t>(fromDoor ? 1 : 0)};
}

RowExtent dvRow(int32_t jd, int count) { return dvRowExtent(DV(static_cast<uint32_t>(jd), 0, count)); }

// Throws with the case name so that the failing pinned case can be identified. Rest, x and the
// nose and door counts must all match.
void expectPinnedStep(const CtrSpec* spec, const char* name, const Profile& parent, const RowExtent& row, int16_t x,
                      bool fromDoor, int16_t rest, int nose, int door) {
    RowPlacement s;
    if (!profileAccepts(parent, row, x, containerDeck(spec, fromDoor), s))
        throw std::runtime_error(std::string(name) + ": placement should fit");
    if (s.x != x || s.rest != rest || s.annotation != rowAnnotation(nose, door))
        throw std::runtime_error(std::string(name) + ": rest and per-unit counts should match the pinned case");
}

}  // namespace

void testLkNEmbeddingRoundTrip() {
    const L2kBorder borders[] = {L2kBorder{}, L2kBorder::flat(2350, 0), L2kBorder::flat(2350, 1100),
                                 L2kBorder{1200, 900, 1150, 900}, L2kBorder{1200, 1400, 1150, 600}};
    // Protrusion goes to run 0 and the dent to run 1, with no reordering. The copy back must
    // restore all four fields.
    for (const L2kBorder& b : borders) {
        const Profile p = Profile::fromBorder(b);
        unitTestCheck(p.w0 == b.protrudeW && p.d0 == b.protrudeZ && p.w1 == b.dentW && p.d1 == b.dentZ,
                      "Embedding should preserve both legacy slots without normalizing");
        unitTestCheck(p.w2 == 0 && p.d2 == 0, "Embedding should zero the tail");
        const L2kBorder back = L2kBorder::copy(p);
        unitTestCheck(back == b, "Projection should restore all four legacy fields");
        unitTestCheck(Profile::compareRuns(Profile::fromBorder(back), p, 3),
                      "Embedding the projection should restore the two-slot value");
    }
}

void testLkNComparatorsDispatchAtK2() {
    const L2kBorder borders[] = {L2kBorder{},
                                 L2kBorder::flat(2350, 0),
                                 L2kBorder::flat(2350, 1100),
                                 L2kBorder{1200, 900, 1150, 900},
                                 L2kBorder{2350, 1100, 0, 0},
                                 L2kBorder{1200, 1400, 1150, 600},
                                 L2kBorder{1300, 1300, 1050, 700}};
    // Every ordered pair of the seven borders, 49 checks for each comparator.
    for (const L2kBorder& q : borders)
        for (const L2kBorder& p : borders) {
            const Profile Q = Profile::fromBorder(q);
            const Profile P = Profile::fromBorder(p);
            const bool same = q.protrudeZ == p.protrudeZ && q.dentZ == p.dentZ && q.dentW == p.dentW;
            unitTestCheck(Profile::compareRuns(Q, P, 2) == same, "k=2 equality should dispatch to L2k");
            unitTestCheck(Profile::keyLess(Q, P, 2) == L2kBorder::keyLess(q, p), "k=2 key order should dispatch to L2k");
            unitTestCheck(Profile::kxLess(Q, P, 2) == L2kBorder::kxLess(q, p), "k=2 KX order should dispatch to L2k");
            unitTestCheck(Profile::contains(Q, P, 2) == l2kContains(q, p),
                          "k=2 more-or-equal should dispatch to L2k");
            unitTestCheck(Profile::within(Q, P, 2) == l2kContains(p, q), "k=2 less-or-equal should dispatch to L2k");
        }

    // Widths sum to 4 and the dent is strictly shallower than the protrusion. That gives 3 widths
    // times 6 depth pairs, 18 borders and 324 ordered pairs.
    std::vector<L2kBorder> proper;
    for (int16_t w = 1; w <= 3; ++w)
        for (int16_t d1 = 1; d1 <= 3; ++d1)
            for (int16_t d2 = 0; d2 < d1; ++d2) proper.push_back(L2kBorder{w, d1, static_cast<int16_t>(4 - w), d2});
    for (const L2kBorder& s : proper)
        for (const L2kBorder& r : proper) {
            const Profile S = Profile::fromBorder(s);
            const Profile R = Profile::fromBorder(r);
            unitTestCheck(Profile::contains(S, R, 3) == l2kContains(s, r) && Profile::within(S, R, 3) == l2kContains(r, s),
                          "Sweep should match legacy containment on proper two-band profiles");
            // Containment is checked to imply area order for each contained pair.
            if (Profile::contains(S, R, 3))
                unitTestCheck(Profile::area(S) >= Profile::area(R), "Containment should imply area order");
        }

    const Profile a = profileOf({{3, 4}, {1, 1}, {2, 2}});
    const Profile b = profileOf({{3, 4}, {1, 1}, {2, 3}});
    unitTestCheck(Profile::compareRuns(a, a, 3) && !Profile::compareRuns(a, b, 3),
                  "k=3 equality should compare the third band too");
    // c and d tie at depth 4 in run 0. c sorts first because its width of 1 beats 2, even though
    // its run-1 depth of 2 exceeds d's 0.
    const Profile c = profileOf({{1, 4}, {3, 2}, {2, 0}});
    const Profile d = profileOf({{2, 4}, {1, 0}, {3, 1}});
    unitTestCheck(Profile::keyLess(c, d, 3) && !Profile::keyLess(d, c, 3),
                  "k=3 key order should compare width 0 before depth 1");
    // e has area 4 + 1 + 0 = 5 and f has 6 + 1 + 0 = 7, so e comes first in KX order even though
    // its depth of 4 is greater than f's 3.
    const Profile e = profileOf({{1, 4}, {1, 1}, {2, 0}});
    const Profile f = profileOf({{2, 3}, {1, 1}, {1, 0}});
    unitTestCheck(Profile::kxLess(e, f, 3) && !Profile::kxLess(f, e, 3),
                  "k=3 KX order should put area 5 before area 7 despite the deeper maximum");
}

void testLkNNormalizeExhaustive() {
    int sources = 0, folds = 0, empties = 0;
    // For i bands with depths 0 to 3 and distinct neighbours there are 4 times 3^(i-1) depth
    // sequences, each with 2^i width choices. That gives 8 + 48 + 288 + 1728 + 10368 = 12440
    // sources. The four- and five-band ones, 12096 in all, fold, and the one-band depth-0 sources
    // with width 1 or 2 are the two empties.
    for (int i = 1; i <= 5; ++i)
        for (int e = 0; e < (1 << (2 * i)); ++e) {
            int16_t depth[5] = {};
            bool distinct = true;
            for (int j = 0; j < i; ++j) {
                // Two bits of e give the depth of each band. Sequences with equal neighbours are
                // skipped before any width is tried.
                depth[j] = static_cast<int16_t>((e >> (2 * j)) & 3);
                distinct = distinct && (j == 0 || depth[j] != depth[j - 1]);
            }
            if (!distinct) continue;
            for (int k = 0; k < (1 << i); ++k) {
                BandList s;
                // Bit j of k makes band j two wide instead of one.
                for (int j = 0; j < i; ++j) s.add(static_cast<int16_t>((k >> j) & 1 ? 2 : 1), depth[j]);
                checkNormalisedSource(s, i, folds, empties);
                ++sources;
            }
        }
    unitTestCheck(sources == 12440 && folds == 12096 && empties == 2,
                  "Exhaustive grid should cover 12,440 profiles, 12,096 folds and two empty floors");
}

void testLkNFoldFiveBands() {
    // The source area is 2 times 400 by 800, which is 640000. Covering the middle gap gives 400 by
    // 0, 1200 by 800 and 400 by 0, with area 960000 and a loss of 320000.
    const ProfileKey r = mergeProfile(bandsOf({{400, 0}, {400, 800}, {400, 0}, {400, 800}, {400, 0}}));
    unitTestCheck(keyIs(r, profileOf({{400, 0}, {1200, 800}, {400, 0}}), false, 320000),
                  "Five-band fold should bury only the middle 400 by 800 gap");
    unitTestCheck(greatestDepth(r.profile) == 800 && Profile::width(r.profile) == 2000 &&
                      Profile::area(r.profile) == 960000,
                  "Aggregates should include the interior peak");
    unitTestCheck(keyIs(mergeProfile(bandsOf({{2000, 0}})), Profile{}, false, 0),
                  "Explicit empty width should normalize to the all-zero sentinel");
    const Profile parent = profileOf({{1200, 0}, {400, 800}, {400, 0}});
    unitTestCheck(Profile::runCount(parent) == 3 && keyIs(mergeProfile(bandsOfProfile(parent, false)), parent, false, 0),
                  "Three-band parent should remain unchanged");
}

void testLkNFoldIsNotMonotone() {
    // g is at least as deep as f in every band. Yet f folds to widths 2, 1, 1 at depths 1, 2, 0,
    // flipped, while g folds to depths 0, 3, 0 with width 2 in the middle. Back in the source
    // frame, neither contains the other.
    const BandList f = bandsOf({{1, 0}, {1, 2}, {1, 1}, {1, 0}});
    const BandList g = bandsOf({{1, 0}, {1, 3}, {1, 2}, {1, 0}});
    unitTestCheck(BandList::contains(g, f), "G should contain F before folding");
    const ProfileKey rf = mergeProfile(f);
    const ProfileKey rg = mergeProfile(g);
    unitTestCheck(keyIs(rf, profileOf({{2, 1}, {1, 2}, {1, 0}}), true, 1) &&
                      keyIs(rg, profileOf({{1, 0}, {2, 3}, {1, 0}}), false, 1),
                  "Non-monotone example should keep its specified covers and flips");
    const BandList bf = bandsOfProfile(rf.profile, rf.flipped != 0);
    const BandList bg = bandsOfProfile(rg.profile, rg.flipped != 0);
    unitTestCheck(!BandList::contains(bf, bg) && !BandList::contains(bg, bf),
                  "Folded profiles should cross in their original frame");
}

void testLkNMirrorAndTies() {
    struct Case {
        BandList source;
        Profile stored;
        bool flipped;
        int32_t loss;
        const char* message;
    };
    const char* mirror = "Mirror normalization should store the same depths and return opposite flips";
    // Depths 300, 180, 240 already compare greater than their mirror, so this input is stored as
    // it is. The mirrored input 240, 180, 300 gets the same runs and the flip flag.
    const Profile mirrored = profileOf({{80, 300}, {80, 180}, {80, 240}});
    // In the area-tie case the source has area 6 and the stored cover 2 by 3, 3 by 1, 1 by 2 has
    // area 11, a loss of 5. The last two covers have area 4 over a source of 3 and area 3 over a
    // source of 2, so each loses 1.
    const Case cases[] = {
        {bandsOfProfile(mirrored, false), mirrored, false, 0, mirror},
        {bandsOf({{80, 240}, {80, 180}, {80, 300}}), mirrored, true, 0, mirror},
        {bandsOf({{1, 200}, {2, 100}, {3, 200}}), profileOf({{3, 200}, {2, 100}, {1, 200}}), true, 0,
         "Palindromic depths should use widths to choose the mirror"},
        {bandsOf({{1, 0}, {1, 3}, {1, 1}, {2, 0}, {1, 2}}), profileOf({{2, 3}, {3, 1}, {1, 2}}), false, 5,
         "Area ties should use the cover's canonical key before the cut tuple"},
        {bandsOf({{1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}}), profileOf({{3, 1}, {1, 0}, {1, 1}}), true, 1,
         "Complete ties should use the first cut tuple in the canonical input frame"},
        {bandsOf({{1, 0}, {1, 1}, {1, 0}, {1, 1}}), profileOf({{2, 1}, {1, 0}, {1, 1}}), false, 1,
         "Equal-area covers with a depth-tuple prefix should prefer the longer tuple"},
    };
    for (const Case& c : cases) unitTestCheck(keyIs(mergeProfile(c.source), c.stored, c.flipped, c.loss), c.message);
}

void testLkNNoseDoorPacking() {
    const int lows[] = {0, 1, 31, 63};
    // Each byte is split as h * 64 + l. With h1 + h2 at most 3 and l1 + l2 below 64, the two bytes
    // never sum past 255.
    for (int h1 = 0; h1 <= 3; ++h1)
        for (int l1 : lows)
            for (int h2 = 0; h2 <= 3 - h1; ++h2)
                for (int l2 : lows) {
                    if (l1 + l2 >= 64) continue;
                    const uint8_t b1 = static_cast<uint8_t>(h1 * 64 + l1);
                    const uint8_t b2 = static_cast<uint8_t>(h2 * 64 + l2);
                    // The key holds b1 twice. For j = 0, 1 and 2, b2 is inserted before, between
                    // or after the copies, and the size field must read 3.
                    const uint64_t k = packedKey({b1, b1});
                    for (int j = 0; j <= 2; ++j) {
                        std::vector<uint8_t> expected = {b1, b1};
                        expected.insert(expected.begin() + j, b2);
                        unitTestCheck(packMemoKeyByte(k, j, b2) == packedKey(expected),
                                      "Inserting a dimension should preserve the size and the other packed slots");
                    }
                }
}


namespace {

// The second argument is 1 for the right-side anchors built here and 0 for the left-side ones.
// Kind defaults to a base anchor.
RowAnchor atRight(int16_t x, uint8_t kind = kBaseAnchor) { return RowAnchor(x, 1, kind); }
RowAnchor atLeft(int16_t x, uint8_t kind = kBaseAnchor) { return RowAnchor(x, 0, kind); }

}  // namespace

void testLkNAnchorsOrder() {
    // The valley has runs at depths 300, 0, 300, each 500 wide. A left anchor sits at a run's
    // right end minus the row width: for a 200-wide row, 1000 - 200 = 800. For a 500-wide row
    // every left anchor coincides with a right one, so only three remain.
    const Profile valley = profileOf({{500, 300}, {500, 0}, {500, 300}});
    const Profile ridge = profileOf({{500, 0}, {500, 300}, {500, 0}});
    const Profile stairs = profileOf({{1000, 500}, {400, 200}, {1000, 0}});
    const AnchorCase cases[] = {
        {valley, 1500, literalRow(500, 1), {atRight(500), atRight(0), atRight(1000)}},
        {valley, 1500, literalRow(200, 1),
         {atRight(500), atLeft(800), atRight(0), atLeft(300), atRight(1000), atLeft(1300)}},
        {ridge, 1500, literalRow(200, 1),
         {atRight(0), atLeft(300), atRight(1000), atLeft(1300), atRight(500), atLeft(800)}},
        {stairs, 2400, literalRow(300, 1),
         {atRight(1400), atLeft(2100), atRight(1000), atLeft(1100), atRight(0), atLeft(700)}},
        {stairs, 2400, literalRow(600, 1),
         {atRight(1400), atLeft(1800), atRight(1000), atRight(0), atLeft(400), atLeft(800)}},
        {stairs, 2400, literalRow(2400, 1), {atRight(0)}},
    };
    for (const AnchorCase& c : cases)
        expectAnchors(c, rectangleDeck(c.deckWidth, 10000, 0), "Base anchors should have the specified count",
                      "Anchors should follow rest, origin, right-before-left and kind order");
    // The empty profile yields the wall at 0 and the far wall minus the row, 2400 - 500 = 1900.
    expectBaseAnchors(Profile{}, 2400, 500, {atRight(0), atLeft(1900)});
}

void testLkNAnchorsInsets() {
    const DppTestWorld w = doorWorld();
    const CtrSpec* spec = &theCtrSpecMaster.at(w.jCtrSpec);
    const RowExtent a = dvRow(w.jd40x30, 1);
    const RowExtent b = RowExtent{70, 30, 70, 70, 1};
    const Profile flat = profileOf({{100, 150}});
    const Profile stepped = profileOf({{85, 150}, {15, 0}});
    struct Case {
        AnchorCase anchors;
        bool fromDoor;
    };
    // In the 100-wide doorWorld, the 40-wide row gets corner anchors at 10 and at 100 - 10 - 40 =
    // 50, and door-frame anchors at 15 and at 100 - 15 - 40 = 45. For the 70-wide row the
    // door-frame left anchor would also be 15, so it merges with the right one. The stepped
    // profile's base anchor at 85 - 70 = 15 is a different kind and stays.
    const Case cases[] = {
        {{Profile{}, 100, a, {atRight(0), atRight(10, kCornerAnchor), atLeft(50, kCornerAnchor), atLeft(60)}}, false},
        {{flat, 100, a, {atRight(0), atRight(15, kDoorFrameAnchor), atLeft(45, kDoorFrameAnchor), atLeft(60)}}, false},
        {{Profile{}, 100, a, {atRight(0), atRight(15, kDoorFrameAnchor), atLeft(45, kDoorFrameAnchor), atLeft(60)}},
         true},
        {{flat, 100, b, {atRight(0), atRight(15, kDoorFrameAnchor), atLeft(30)}}, false},
        {{stepped, 100, b, {atRight(0), atRight(15, kDoorFrameAnchor), atLeft(15), atLeft(30)}}, false},
    };
    for (const Case& c : cases)
        expectAnchors(c.anchors, containerDeck(spec, c.fromDoor), "Inset anchors should have the specified count",
                      "Applicable insets should retain the specified order and same-kind deduplication");
}

void testLkNStepRejects() {
    const Profile parent = profileOf({{1000, 500}, {1400, 0}});
    struct Case {
        RowExtent row;
        int16_t x;
        int16_t length;
        bool accepted;
        const char* message;
    };
    // The parent spans 2400. A 1500-wide row at 1000 would end at 2500, and x -10 lies before the
    // wall. A 600-deep row over the depth-0 band ends at 600, which a 500-long floor refuses and a
    // 600-long floor accepts.
    const Case cases[] = {
        {literalRow(1500, 100), 1000, 1000, false, "A row past the far wall should be rejected"},
        {literalRow(100, 100), -10, 1000, false, "A row before the near wall should be rejected"},
        {literalRow(1400, 600), 1000, 500, false, "A row past the floor length should be rejected"},
        {literalRow(1400, 600), 1000, 600, true, "A row ending exactly at the floor length should be accepted"},
    };
    for (const Case& c : cases) {
        RowPlacement s;
        unitTestCheck(profileAccepts(parent, c.row, c.x, rectangleDeck(2400, c.length, 0), s) == c.accepted, c.message);
    }
}

void testLkNStepFrame() {
    const Profile stairs = profileOf({{1000, 500}, {400, 200}, {1000, 0}});
    struct Case {
        int16_t deckWidth;
        StepCase step;
    };
    const Case cases[] = {
        {2400,
         {profileOf({{1000, 500}, {1400, 0}}), literalRow(1400, 600), 1000, profileOf({{1400, 600}, {1000, 500}}),
          true, 0, 0, 0, "The row should fill the shallower band",
          "Reversing the child should leave the row origin in the parent's frame"}},
        {2400,
         {stairs, literalRow(1000, 300), 0, profileOf({{1000, 800}, {400, 200}, {1000, 0}}), false, 500, 0, 0,
          "Back placement should fit on the deepest band",
          "Back placement should keep the frame and the 400-wide pocket at depth 200"}},
        {2400,
         {stairs, literalRow(400, 300), 1000, profileOf({{1400, 500}, {1000, 0}}), false, 200, 0, 0,
          "The interior pocket should admit its own row",
          "Equal-depth neighbors should merge without claiming extra floor"}},
        {1500,
         {profileOf({{500, 300}, {500, 0}, {500, 300}}), literalRow(200, 300), 800,
          profileOf({{700, 300}, {300, 0}, {500, 300}}), true, 0, 0, 0,
          "The left-growth row should fit at the valley's right end",
          "An X0 anchor should carry the row's low x, not its anchored cut"}},
    };
    for (const Case& c : cases) expectStep(c.step, rectangleDeck(c.deckWidth, 10000, 0));
}

void testLkNStepClearance() {
    const LkNFloor narrow = rectangleDeck(2400, 10000, 50);
    // With 50 mm strips, the row body spans 400 to 900 and the strips add 350 to 400 and 900 to
    // 950. The claimed gap is 50 by 300 plus 50 by 600, which is 45000.
    const RowPlacement first =
        expectStep({profileOf({{400, 300}, {2000, 0}}), literalRow(500, 600), 400,
                    profileOf({{350, 300}, {600, 600}, {1450, 0}}), false, 0, 45000, 0,
                    "Interior row should fit beside the existing band",
                    "Both clearance strips should be claimed without folding"},
                   narrow);
    // The bridging row rests at 600 over 100 to 400 and tops out at 1100. Its void is 250 by 300
    // plus 50 by 800 plus 50 by 500, which is 140000. Folding the 50-wide band at 300 into 1100
    // loses another 40000, and the claimed gap of 180000 includes it.
    expectStep({first.child, literalRow(300, 500), 100, profileOf({{450, 1100}, {500, 600}, {1450, 0}}), false, 600,
                180000, 40000, "Bridging row should fit behind the protected first row",
                "Bridging void and clearance should remain distinct from fold loss"},
               narrow);

    const LkNFloor wide = rectangleDeck(3000, 10000, 100);
    // Strips at 700 to 800 and 1600 to 1700 make a 1000-wide run at 600. The claimed gap is 2 by
    // 100 by 600, which is 120000. The palindromic depths favour the 1300-wide end first, so the
    // child is stored flipped.
    const RowPlacement third = expectStep({Profile{}, literalRow(800, 600), 800,
                                           profileOf({{1300, 0}, {1000, 600}, {700, 0}}), true, 0, 120000, 0,
                                           "Interior row should fit on the empty floor",
                                           "Canonical reversal should preserve both clearance strips"},
                                          wide);
    RowPlacement shared;
    // Back in the physical frame, the second row's right strip from 700 to 800 lies on the first
    // row's 600-deep strip. It still rests at 0 over its body from 200 to 700.
    unitTestCheck(profileAccepts(Profile::reversed(third.child), literalRow(500, 400), 200, wide, shared) &&
                      shared.x == 200 && shared.rest == 0,
                  "Two rows should share one 100 mm strip without pushing the second row back");
    // Only the strip from 500 to 600 is possible against the wall. 100 by 400 is 40000.
    expectStep({Profile{}, literalRow(500, 400), 0, profileOf({{600, 400}, {2400, 0}}), false, 0, 40000, 0,
                "A row should fit against the wall", "The wall should clip one clearance strip"},
               wide);

    BandList bands;
    // The body spans 400 to 900 at depth 0, with strips from 350 to 400 and from 900 to 950. The
    // band 900 to 920 at 1000 keeps its depth, and the strip resumes at 600 from 920 to 950.
    const int16_t rest = raiseUnderRow(profileOf({{900, 0}, {20, 1000}, {1480, 0}}), 2400, 400, 500, 600, 50, bands, 0);
    unitTestCheck(rest == 0 && bands.count == 5, "A tall band outside the body should not set rest or stop the strip");
    const BandList expected = bandsOf({{350, 0}, {550, 600}, {20, 1000}, {30, 600}, {1450, 0}});
    for (int i = 0; i < 5; ++i)
        unitTestCheck(bands.width[i] == expected.width[i] && bands.depth[i] == expected.depth[i],
                      "The single splice should keep raising beyond the tall band within five bands");
}

void testLkNStepTwoRowSequences() {
    struct Placement {
        int16_t x, w, d;
    };
    std::vector<Placement> grid;
    // There are 15 positions for widths 1 to 3 on a floor 6 wide, each with 3 depths, so 45
    // placements, 2025 ordered pairs and 4050 steps.
    for (int16_t w = 1; w <= 3; ++w)
        for (int16_t x = 0; x <= 6 - w; ++x)
            for (int16_t d = 1; d <= 3; ++d) grid.push_back(Placement{x, w, d});
    const LkNFloor deck = rectangleDeck(6, 100, 1);
    int folds = 0;
    const auto step = [&](const Profile& floor, const Placement& p) {
        RowPlacement s;
        unitTestCheck(profileAccepts(floor, literalRow(p.w, p.d), p.x, deck, s),
                      "Every small-grid placement should be accepted");
        BandList scratch;
        // The exact splice computed with the deck's width and clearance of 1 is the reference
        // against which the folded child is checked.
        const int16_t rest = raiseUnderRow(floor, 6, p.x, p.w, p.d, 1, scratch, 0);
        unitTestCheck(s.x == p.x && s.rest == rest && BandList::contains(bandsOfProfile(s.child, s.flipped != 0), scratch),
                      "The child mapped back should contain the scratch in the physical frame");
        unitTestCheck(s.foldLoss <= s.claimedGap, "Fold loss should be a subset of claimed gap");
        if (s.foldLoss > 0) ++folds;
        return s;
    };
    for (const Placement& p : grid)
        for (const Placement& q : grid) {
            const RowPlacement sp = step(Profile{}, p);
            // A flipped child is turned back to the physical frame before the second row is
            // placed, so q.x means the same as p.x.
            const RowPlacement sq = step(sp.flipped ? Profile::reversed(sp.child) : sp.child, q);
            // Two rows whose depth ranges overlap must keep at least the clearance of 1 unit
            // between them sideways.
            const bool depthsOverlap = sq.rest < sp.rest + p.d && sp.rest < sq.rest + q.d;
            if (depthsOverlap)
                unitTestCheck(q.x + q.w + 1 <= p.x || q.x >= p.x + p.w + 1,
                              "Z-overlapping row envelopes should retain at least one unit of lateral clearance");
        }
    unitTestCheck(folds == 54, "Two-row enumeration should fold 54 of its 4,050 steps");
}

void testLkNStepMonotone() {
    struct Cells {
        int16_t depth[4];
        Profile profile;
    };
    std::vector<Cells> cells;
    // Each of the 81 sequences of four cell depths from 0 to 2 is read as base-3 digits of
    // counter.
    for (int counter = 0; counter < 81; ++counter) {
        Cells c{};
        for (int i = 0, v = counter; i < 4; ++i, v /= 3) c.depth[i] = static_cast<int16_t>(v % 3);
        BandList runs;
        for (int i = 0; i < 4; ++i) {
            // Equal neighbouring depths widen the current run. The 24 sequences with all
            // neighbours different need four runs and are dropped, which leaves 57.
            if (runs.count > 0 && runs.depth[runs.count - 1] == c.depth[i])
                ++runs.width[runs.count - 1];
            else if (runs.count < 4)
                runs.add(1, c.depth[i]);
        }
        if (runs.count > 3) continue;
        // A single run at depth 0 is stored as the empty profile rather than as a run of width 4.
        if (runs.count == 1 && runs.depth[0] == 0) {
            c.profile = Profile{};
        } else {
            int16_t* f[6] = {&c.profile.w0, &c.profile.d0, &c.profile.w1, &c.profile.d1, &c.profile.w2, &c.profile.d2};
            for (uint32_t i = 0; i < runs.count; ++i) {
                *f[2 * i] = runs.width[i];
                *f[2 * i + 1] = runs.depth[i];
            }
        }
        cells.push_back(c);
    }
    unitTestCheck(cells.size() == 57, "Exactly 57 cell profiles should fit in three bands");
    int pairs = 0;
    for (size_t si = 0; si < cells.size(); ++si)
        for (size_t ti = 0; ti < cells.size(); ++ti) {
            if (si == ti) continue;
            const Cells& s = cells[si];
            const Cells& t = cells[ti];
            bool deeper = true;
            // t qualifies only when it is at least as deep as s in every cell. s equal to t was
            // skipped above.
            for (int i = 0; i < 4; ++i) deeper = deeper && t.depth[i] >= s.depth[i];
            if (!deeper) continue;
            ++pairs;
            // Every row of width 1 or 2, at each x that fits, depth 1 or 2, and clearance 0 or 1
            // is spliced onto both floors.
            for (int16_t w = 1; w <= 2; ++w)
                for (int16_t x = 0; x <= 4 - w; ++x)
                    for (int16_t d = 1; d <= 2; ++d)
                        for (int16_t c = 0; c <= 1; ++c) {
                            BandList bs, bt;
                            raiseUnderRow(s.profile, 4, x, w, d, c, bs, 0);
                            raiseUnderRow(t.profile, 4, x, w, d, c, bt, 0);
                            unitTestCheck(BandList::contains(bt, bs),
                                          "The exact splice should preserve pointwise containment before folding");
                        }
        }
    unitTestCheck(pairs == 703, "Monotonicity should hold over 703 containment pairs");
}

void testLkNStepDoorRules() {
    const DppTestWorld w = doorWorld();
    const CtrSpec* spec = &theCtrSpecMaster.at(w.jCtrSpec);
    const RowExtent a = dvRow(w.jd40x30, 1);
    const RowExtent d = dvRow(w.jd80x30, 1);
    const Profile back = profileOf({{100, 150}});
    const LkNFloor noseFirst = containerDeck(spec, false);
    const LkNFloor doorFirst = containerDeck(spec, true);
    RowPlacement s;

    // At x 0 the 40-wide row crosses the door frame, which is inset 15 on a 100-wide floor with a
    // 70-wide door. At x 15 it clears the frame and rests on the 150-deep band.
    unitTestCheck(!profileAccepts(back, a, 0, noseFirst, s),
                  "Nose-first wall placement crossing the rear door frame should be rejected");
    unitTestCheck(profileAccepts(back, a, 15, noseFirst, s), "The door inset should clear the frame");
    unitTestCheck(s.x == 15 && s.rest == 150 && s.annotation == rowAnnotation(0, 1),
                  "The inset row should keep its rest and count one door unit");

    const auto expectDoorFirst = [&](const RowExtent& row, int16_t x, const Profile& child, bool flipped, int16_t rest,
                                     int32_t claimed, bool compareClaimed, const char* accept, const char* fields) {
        RowPlacement t;
        unitTestCheck(profileAccepts(Profile{}, row, x, doorFirst, t), accept);
        unitTestCheck(Profile::compareRuns(t.child, child, 3) && (t.flipped != 0) == flipped && t.x == x &&
                          t.rest == rest && (!compareClaimed || t.claimedGap == claimed) &&
                          t.annotation == rowAnnotation(0, 1),
                      fields);
    };
    // The 80-wide row starts behind the 30-deep door and reaches 60. Its void is 80 by 30 and the
    // 20-wide strip beside it adds 20 by 60, which is 3600 in total.
    expectDoorFirst(d, 0, profileOf({{100, 60}}), false, 30, 3600, true,
                    "A wide door-first row should start behind the door frame",
                    "The wide empty-floor row should collapse to full width at depth 60");
    // The 40-wide row claims only its void of 40 by 30, which is 1200. The remaining 60 stay at
    // depth 0.
    expectDoorFirst(a, 0, profileOf({{40, 60}, {60, 0}}), false, 30, 1200, true,
                    "A narrow door-first wall row should also start behind the frame",
                    "The narrow restricted row should retain the unclaimed side strip");
    // At x 15 the row clears the frame and rests at 0, which gives physical runs of 15, 40 and 45.
    // These are stored reversed with the flip flag set.
    expectDoorFirst(a, 15, profileOf({{45, 0}, {40, 30}, {15, 0}}), true, 0, 0, false,
                    "The door-first inset should fit at the door",
                    "The inset should keep its physical span while the stored child reverses");

    unitTestCheck(profileAccepts(Profile{}, a, 0, noseFirst, s) && s.annotation == rowAnnotation(1, 0),
                  "The nose-first wall row should count the corner casting once");
    unitTestCheck(profileAccepts(Profile{}, a, 0, containerDeck(nullptr, false), s) && s.annotation == 0,
                  "Rectangle mode should clear the annotation");
}

void testLkNStepAnnotations() {
    const DppTestWorld w = doorWorld();
    const CtrSpec* spec = &theCtrSpecMaster.at(w.jCtrSpec);
    const RowExtent a = dvRow(w.jd40x30, 1);
    const RowExtent b2 = dvRow(w.jd40x30, 2);
    const Profile valley = profileOf({{30, 40}, {40, 0}, {30, 40}});
    expectPinnedStep(spec, "One unit spans both corners", Profile{}, RowExtent{100, 30, 100, 100, 1}, 0, false, 0, 1, 0);
    // Moving the row from x 10 to x 11 changes the nose count from 0 to 1. Rests of 110 and 111
    // change the door count the same way.
    expectPinnedStep(spec, "Far corner edge touch", Profile{}, b2, 10, false, 0, 0, 0);
    expectPinnedStep(spec, "Far corner overlap", Profile{}, b2, 11, false, 0, 1, 0);
    expectPinnedStep(spec, "Late nose strip", profileOf({{40, 0}, {30, 60}, {30, 30}}), a, 0, false, 0, 1, 0);
    expectPinnedStep(spec, "Interior zero-depth strip", valley, a, 30, false, 0, 0, 0);
    expectPinnedStep(spec, "Forklift allowance edge", profileOf({{100, 110}}), a, 15, false, 110, 0, 0);
    expectPinnedStep(spec, "Forklift allowance overlap", profileOf({{100, 111}}), a, 15, false, 111, 0, 1);
    expectPinnedStep(spec, "Door-first arrival at nose", profileOf({{100, 170}}), a, 0, true, 170, 1, 0);

    const DV rows[] = {DV(static_cast<uint32_t>(w.jd40x30), 0, 1), DV(static_cast<uint32_t>(w.jd40x30), 0, 2),
                       DV(static_cast<uint32_t>(w.jd60x40), 0, 1), DV(static_cast<uint32_t>(w.jd80x30), 0, 1)};
    // Four rows, five parents and both directions give 40 combinations. Every anchor offered is
    // tried, and each accepted step is compared with the counts read from its unit footprints.
    const Profile parents[] = {Profile::fromBorder(L2kBorder{}), profileOf({{100, 110}}), profileOf({{100, 150}}), valley,
                               profileOf({{15, 50}, {85, 0}})};
    int anchors = 0, accepted = 0;
    for (const DV& dv : rows)
        for (const Profile& parent : parents)
            for (bool fromDoor : {false, true}) {
                const RowExtent row = dvRowExtent(dv);
                const LkNFloor deck = containerDeck(spec, fromDoor);
                RowAnchor out[kMaxRowAnchors];
                const int n = rowAnchors(parent, row, deck, out);
                anchors += n;
                for (int i = 0; i < n; ++i) {
                    RowPlacement s;
                    if (!profileAccepts(parent, row, out[i].x, deck, s)) continue;
                    // When loading from the door, rest is measured from the far end, so it is
                    // mirrored through the floor length of 200 before footprintsAt is called.
                    const int16_t z = fromDoor ? static_cast<int16_t>(200 - row.rowDepth - s.rest) : s.rest;
                    const std::vector<uint32_t>& counts =
                        *spec->noseAndDoorCounts(JnList::one(dv.jd, dv.count), dv.footprintsAt(s.x, z));
                    // The annotation must equal 64 times the first count plus the second.
                    unitTestCheck(counts.size() >= 2 && s.annotation == 64 * counts[0] + counts[1],
                                  "Each accepted step should match the extracted unit footprints' annotation");
                    ++accepted;
                }
            }
    unitTestCheck(anchors == 126 && accepted == 114,
                  "The container matrix should offer 126 anchors and accept 114 steps");
}
