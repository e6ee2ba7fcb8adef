#pragma once
// The DPP world with every master empty (the global reset, before and after),
// empty flatten tables and fronts, and a stand-in side-avoid producer.
#include <optional>
#include <stdexcept>
#include <utility>

#include "dpp_fixture.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/ue_master.h"

// A stand-in side-avoid producer: each entry's solutions are those of the
// Djk7 step of the list's D types on the key's base. A test may have it store
// a fix for the first solution, or throw once.
struct FakeSideAvoidProducer {
    static int& calls() {
        static int n = 0;
        return n;
    }
    static std::optional<StoredFix>& nextFix() {
        static std::optional<StoredFix> fix;
        return fix;
    }
    static bool& throwNext() {
        static bool t = false;
        return t;
    }
    static void produce(const FlattenKey& key, EJK7& entry) {
        ++calls();
        if (throwNext()) {
            throwNext() = false;
            throw std::runtime_error("producer failed");
        }
        JnMap m;
        const std::vector<uint32_t>& ids = *JnList::ids(key.list);
        for (size_t k = 0; k < ids.size(); ++k)
            m[static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(ids[k])).jd)] += (*JnList::counts(key.list))[k];
        const Jjk7 d = djk7(JnList::fromMap(m), key.base, theCtrSpecMaster.at(static_cast<int>(key.base >> 27)).floorArea);
        if (d == kNoJjk7) return;
        const std::vector<Profile>& sols = k7Solutions(d);
        for (size_t s = 0; s < sols.size(); ++s) entry.addSolution(sols[s], d + static_cast<uint32_t>(s));
        if (nextFix() && !sols.empty()) {
            entry.storedFixes[{d, 0}] = *nextFix();
            nextFix() = std::nullopt;
        }
    }
};

// The stand-in producer registered for the scope's life.
class FakeProducerScope {
public:
    FakeProducerScope() : saved_(sideAvoidProducer()) {
        registerSideAvoidProducer(FakeSideAvoidProducer::produce);
        FakeSideAvoidProducer::calls() = 0;
        FakeSideAvoidProducer::nextFix() = std::nullopt;
        FakeSideAvoidProducer::throwNext() = false;
    }
    ~FakeProducerScope() { registerSideAvoidProducer(saved_); }
    FakeProducerScope(const FakeProducerScope&) = delete;
    FakeProducerScope& operator=(const FakeProducerScope&) = delete;

private:
    SideAvoidProducer saved_;
};

// The units of a skeleton's blocks, each block's base stack placed on its
// footprint, checked by the layout checker in the container type's inner
// box: inside it, none overlapping, `units` in all; a unit off its block's
// footprint is a failure too.
inline testing::AssertionResult checkPlacements(const Ske& ske, int64_t units) {
    const CtrSpec& s = theCtrSpecMaster.at(ske.jCtrSpec);
    std::vector<Cuboid> boxes;
    for (const auto& [iib, head] : ske.placements) {
        if (head.jb == 0 || head.jb >= theBMemo.size()) return testing::AssertionFailure() << "a block without type";
        const Rect4 r = head.footprint.rect();
        for (const TBox& t : B::placeUnits(theBMemo.at(head.jb), RectTag(r, 0), Corner{0, 2})) {
            for (int32_t i = 0; i < t.unitCount(); ++i) {
                const Cuboid u = TBox::boxAt(t, i);
                if (u.x0 < r.x0 || u.z0 < r.z0 || u.x1 > r.x1 || u.z1 > r.z1)
                    return testing::AssertionFailure() << "a unit off its block's footprint";
                boxes.push_back(u);
            }
        }
    }
    layout::Expectation e;
    e.space = Cuboid(0, 0, 0, s.lx, s.lz, s.ly);
    e.expectedTotal = units;
    return layout::check(e, boxes);
}

class FlattenWorld : public DppWorld {
protected:
    void SetUp() override {
        DppWorld::SetUp();
        savedE_ = theEMaster;
        theEMaster.clear();
        k7FlattenReset();
        producer_.emplace();
    }
    void TearDown() override {
        producer_.reset();
        k7FlattenReset();
        theEMaster = savedE_;
        DppWorld::TearDown();
    }

    static int& producerCalls() { return FakeSideAvoidProducer::calls(); }
    static std::optional<StoredFix>& nextFix() { return FakeSideAvoidProducer::nextFix(); }
    static bool& throwNext() { return FakeSideAvoidProducer::throwNext(); }

    // One upright piece of footprint l x w, height h, weight in grams, its
    // units cooked.
    static uint32_t piece(int16_t l, int16_t w, int16_t h = 1000, int32_t weight = 10000) {
        const uint32_t je = static_cast<uint32_t>(theEMaster.internPiece(l, w, h, weight, 0));
        theUeMaster.cook();
        return je;
    }

    // The skeleton's footprints checked on the container type's floor.
    static testing::AssertionResult checkSke(const Ske& ske, int64_t units) {
        Extraction x;
        x.footprints = ske.footprints;
        return checkFloor(x, ske.jCtrSpec, units);
    }

private:
    MastersScope masters_;
    EMaster savedE_;
    std::optional<FakeProducerScope> producer_;
};
