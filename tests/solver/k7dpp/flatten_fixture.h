#pragma once
// The DPP world with every master empty (the global reset, before and after),
// empty flatten tables and fronts, and a stand-in side-avoid producer: each entry's solutions are those of the
// Djk7 step of the list's D types on the key's base. A test may have it store
// a fix for the first solution, or throw once.
#include <optional>
#include <stdexcept>
#include <utility>

#include "dpp_fixture.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/stacks/ue_master.h"

class FlattenWorld : public DppWorld {
protected:
    void SetUp() override {
        DppWorld::SetUp();
        savedE_ = theEMaster;
        theEMaster.clear();
        k7FlattenReset();
        savedProducer_ = sideAvoidProducer();
        registerSideAvoidProducer(produce);
        producerCalls() = 0;
        nextFix() = std::nullopt;
        throwNext() = false;
    }
    void TearDown() override {
        registerSideAvoidProducer(savedProducer_);
        k7FlattenReset();
        theEMaster = savedE_;
        DppWorld::TearDown();
    }

    static int& producerCalls() {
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

    // One upright piece of footprint l x w, height h, weight in grams, its
    // units cooked.
    static uint32_t piece(int16_t l, int16_t w, int16_t h = 1000, int32_t weight = 10000) {
        const uint32_t je = static_cast<uint32_t>(theEMaster.internPiece(l, w, h, weight, 0));
        theUeMaster.cook();
        return je;
    }

    static void produce(const FlattenKey& key, EJK7& entry) {
        ++producerCalls();
        if (throwNext()) {
            throwNext() = false;
            throw std::runtime_error("producer failed");
        }
        JnMap m;
        const std::vector<uint32_t>& ids = *JnList::ids(key.list);
        for (size_t k = 0; k < ids.size(); ++k)
            m[static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(ids[k])).jd)] += (*JnList::counts(key.list))[k];
        const Jjk7 d = djk7(JnList::fromMap(m), key.base, spec(static_cast<int>(key.base >> 27)).floorArea);
        if (d == kNoJjk7) return;
        const std::vector<Profile>& sols = k7Solutions(d);
        for (size_t s = 0; s < sols.size(); ++s) entry.addSolution(sols[s], d + static_cast<uint32_t>(s));
        if (nextFix() && !sols.empty()) {
            entry.storedFixes[{d, 0}] = *nextFix();
            nextFix() = std::nullopt;
        }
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
    SideAvoidProducer savedProducer_ = nullptr;
};
