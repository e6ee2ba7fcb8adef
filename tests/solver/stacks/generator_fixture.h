#pragma once
// Stack-generator tests: articles by their je, requests and spaces.
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/ep_gen.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/stack_fixture.h"
#include "solver/stacks/stack_req.h"

class GeneratorTest : public StackTest {
public:
    // The je of a new article of one whole unit (see StackTest::unit).
    static uint32_t article(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity, uint8_t turns = 3) {
        return ueKeyJe(theUeMaster.get(unit(l, w, h, weight, capacity, turns)).key);
    }
    // An article of two pieces that splits into halves (steps 1 and 2).
    static uint32_t halvingArticle(int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity) {
        const int32_t je = theEMaster.intern(2, h, weight, capacity, 0, 0, OrientedFootprint(l, w, OrientSet(3)),
                                             u"2", {});
        theUeMaster.cook();
        return static_cast<uint32_t>(je);
    }
    static S8 whole(uint32_t je, int32_t n) {
        S8 s;
        s.je = je;
        s.whole = n;
        return s;
    }
    static StackReq request(std::vector<S8> items, L3v box, int32_t minFill = 0) {
        StackReq r;
        r.items = std::move(items);
        r.box = box;
        r.minFill = minFill;
        return r;
    }
    static const E8& grid(uint32_t je8) { return theE8Memo.at(je8); }
    static uint32_t jeOf(uint32_t je8) { return ueKeyJe(grid(je8).key); }
};
