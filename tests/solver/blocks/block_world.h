#pragma once
// A small world of block shapes: a 300 x 100 base, 100 x 100 tops (one whole,
// one split "1+1", one split "5+2"), two 50 x 100 tiny units, every unit
// 100 mm high; the cap-height list is {4000}. The shapes are those the
// block-model self-tests name.
#include <optional>

#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/path_edits.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/stack_fixture.h"

class BlockWorld : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        savedHeights_ = theCtrSpecMaster.heights;
        theCtrSpecMaster.heights = {4000};
        jeBase = article(300, 100, 10, 100, u"1", 1);
        jeTop = article(100, 100, 5, 40, u"1", 1);
        jeSplit = article(100, 100, 5, 40, u"1+1", 2);
        jeAsym = article(100, 100, 5, 40, u"5+2", 7);
        jeTiny = article(50, 100, 4, 20, u"1", 1);
        jeTinyAlt = article(50, 100, 6, 25, u"1", 1);
        theUeMaster.cook();
        base = unitOf(jeBase);
        top = unitOf(jeTop);
        tiny = unitOf(jeTiny);
        tinyAlt = unitOf(jeTinyAlt);
        half = variantOf(jeSplit, 1);
        asymHigh = variantOf(jeAsym, 5);
        asymLow = variantOf(jeAsym, 2);
    }
    void TearDown() override {
        theCtrSpecMaster.heights = savedHeights_;
        StackTest::TearDown();
    }

    static int32_t article(int16_t l, int16_t w, int32_t weight, int32_t capacity, const WStr& rule, int32_t ncp) {
        return theEMaster.intern(ncp, 100, weight, capacity, 0, 0, OrientedFootprint(l, w, OrientSet(3)), rule, {});
    }
    static uint32_t jueOf(Jje e) { return jjeIndex(e); }
    static Jje unitOf(int32_t je) { return ue(static_cast<uint32_t>(gDefaultJue(je))); }
    static Jje variantOf(int32_t je, uint8_t v) {
        return ue(static_cast<uint32_t>(theEMaster.get(je).jueByVariant.at(v)));
    }
    static B blockOf(const std::vector<Jje>& elements) { return B(theEpMemo.intern(elements)); }
    static uint32_t jepOf(const std::vector<Jje>& elements) { return theEpMemo.intern(elements); }
    static std::vector<Jje> elementsOf(const B& b) {
        return b.hasBase() ? theEpMemo.at(b.jep).elements : std::vector<Jje>{};
    }

    // The base with a top layer of two stacks of one top unit each, side by side.
    B topPair() const {
        const std::optional<B> b = B::withTopEqPair(jepOf({base}), jepOf({top}), jepOf({top}), Corner{0, 2});
        EXPECT_TRUE(b.has_value());
        return b.value_or(B());
    }
    // The base with three top units at x 0, 100 and 200.
    B topTriple() const { return blockOf({base, eq({at(0, 0, top), at(100, 0, top), at(200, 0, top)})}); }

public:
    // The articles and their units (public so tables may point at them).
    int32_t jeBase = -1, jeTop = -1, jeSplit = -1, jeAsym = -1, jeTiny = -1, jeTinyAlt = -1;
    Jje base = 0, top = 0, tiny = 0, tinyAlt = 0, half = 0, asymHigh = 0, asymLow = 0;

private:
    std::vector<Len> savedHeights_;
};
