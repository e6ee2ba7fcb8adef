// Fixed answers of multi-row furniture loads: a change to how floors are
// planned that alters any of these answers shows here, and each answer still
// passes the independent answer check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "cli/g7/g7_answer_checker.h"
#include "cli/g7/g7_solve_state.h"
#include "support/time_limit_bound.h"

namespace {

// Adjacent string literals join at compile time, so the splits that cut through keys and numbers
// do not change the text.
struct GoldenCase {
    const char* request;
    const char* answer;
};

// A case lists by the size of its request, so CTest names stay the same from
// build to build.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << "request of " << std::strlen(c.request) << " bytes"; }

// Two to five furniture rows each, in a 40-foot high cube, a 40-foot
// standard and a 20-foot container.
const GoldenCase kGolden[] = {
    {
        R"({"container":{"length":12032,"width":2352,"height":2698},"rows":[{"cargo":"SOFA","length":2000,"widt)"
        R"(h":900,"height":850,"upright_only":true,"quantity":8},{"cargo":"CHAIR","length":800,"width":700,"hei)"
        R"(ght":900,"upright_only":false,"quantity":20}]})",
        R"({"state":"complete","rows":[{"cargo":"SOFA","requested":8,"loaded":8},{"cargo":"CHAIR","requested":2)"
        R"(0,"loaded":20}],"blocks":[{"section":0,"spc":[0,0,0,2000,1800,2550],"orient":0,"unit":[2000,900,850])"
        R"(,"n":[1,2,3],"cargo":"SOFA"},{"section":0,"spc":[0,1800,0,2000,2700,1700],"orient":0,"unit":[2000,90)"
        R"(0,850],"n":[1,1,2],"cargo":"SOFA"},{"section":1,"spc":[0,2700,0,1400,4500,2400],"orient":4,"unit":[7)"
        R"(00,900,800],"n":[2,2,3],"cargo":"CHAIR"},{"section":1,"spc":[1452,2700,0,2352,4100,2400],"orient":5,)"
        R"("unit":[900,700,800],"n":[1,2,3],"cargo":"CHAIR"},{"section":1,"spc":[1452,4100,0,2352,4800,1600],"o)"
        R"(rient":5,"unit":[900,700,800],"n":[1,1,2],"cargo":"CHAIR"}]})"},
    {
        R"({"container":{"length":12032,"width":2352,"height":2698},"rows":[{"cargo":"WARDROBE","length":1900,")"
        R"(width":600,"height":2000,"upright_only":true,"quantity":6},{"cargo":"TABLE","length":1600,"width":90)"
        R"(0,"height":200,"upright_only":false,"quantity":10},{"cargo":"BOX","length":600,"width":400,"height":)"
        R"(400,"upright_only":false,"quantity":40}]})",
        R"({"state":"complete","rows":[{"cargo":"WARDROBE","requested":6,"loaded":6},{"cargo":"TABLE","requeste)"
        R"(d":10,"loaded":10},{"cargo":"BOX","requested":40,"loaded":40}],"blocks":[{"section":0,"spc":[0,0,0,1)"
        R"(900,3600,2000],"orient":0,"unit":[1900,600,2000],"n":[1,6,1],"cargo":"WARDROBE"},{"section":1,"spc":)"
        R"([0,3600,0,1800,4400,1600],"orient":4,"unit":[900,200,1600],"n":[2,4,1],"cargo":"TABLE"},{"section":1)"
        R"(,"spc":[0,3600,1600,1600,4000,2500],"orient":2,"unit":[1600,200,900],"n":[1,2,1],"cargo":"TABLE"},{")"
        R"(section":2,"spc":[0,4400,0,1600,5200,2400],"orient":4,"unit":[400,400,600],"n":[4,2,4],"cargo":"BOX")"
        R"(},{"section":2,"spc":[1752,4400,0,2352,4800,2400],"orient":0,"unit":[600,400,400],"n":[1,1,6],"cargo)"
        R"(":"BOX"},{"section":2,"spc":[1752,4800,0,2352,5200,800],"orient":0,"unit":[600,400,400],"n":[1,1,2],)"
        R"("cargo":"BOX"}]})"},
    {
        R"({"container":{"length":5898,"width":2352,"height":2393},"rows":[{"cargo":"BED","length":2100,"width")"
        R"(:1000,"height":300,"upright_only":true,"quantity":5},{"cargo":"DRAWER","length":800,"width":500,"hei)"
        R"(ght":1100,"upright_only":true,"quantity":8},{"cargo":"LAMP","length":500,"width":500,"height":700,"u)"
        R"(pright_only":false,"quantity":15},{"cargo":"CABINET","length":1200,"width":450,"height":900,"upright)"
        R"(_only":true,"quantity":6}]})",
        R"({"state":"complete","rows":[{"cargo":"BED","requested":5,"loaded":5},{"cargo":"DRAWER","requested":8)"
        R"(,"loaded":8},{"cargo":"LAMP","requested":15,"loaded":15},{"cargo":"CABINET","requested":6,"loaded":6)"
        R"(}],"blocks":[{"section":0,"spc":[0,0,0,2100,1000,1500],"orient":0,"unit":[2100,1000,300],"n":[1,1,5])"
        R"(,"cargo":"BED"},{"section":1,"spc":[0,1000,0,2000,1800,2200],"orient":1,"unit":[500,800,1100],"n":[4)"
        R"(,1,2],"cargo":"DRAWER"},{"section":2,"spc":[0,1800,0,1500,2500,2000],"orient":2,"unit":[500,700,500])"
        R"(,"n":[3,1,4],"cargo":"LAMP"},{"section":2,"spc":[1500,1800,0,2000,2500,1500],"orient":2,"unit":[500,)"
        R"(700,500],"n":[1,1,3],"cargo":"LAMP"},{"section":3,"spc":[0,2500,0,1350,3700,1800],"orient":1,"unit":)"
        R"([450,1200,900],"n":[3,1,2],"cargo":"CABINET"}]})"},
    {
        R"({"container":{"length":12032,"width":2352,"height":2393},"rows":[{"cargo":"DESK","length":1400,"widt)"
        R"(h":700,"height":750,"upright_only":true,"quantity":12},{"cargo":"SHELF","length":1800,"width":400,"h)"
        R"(eight":1800,"upright_only":true,"quantity":7},{"cargo":"STOOL","length":450,"width":450,"height":500)"
        R"(,"upright_only":false,"quantity":30},{"cargo":"MIRROR","length":1200,"width":100,"height":900,"uprig)"
        R"(ht_only":false,"quantity":9},{"cargo":"RUG","length":2000,"width":300,"height":300,"upright_only":fa)"
        R"(lse,"quantity":10}]})",
        R"({"state":"complete","rows":[{"cargo":"DESK","requested":12,"loaded":12},{"cargo":"SHELF","requested")"
        R"(:7,"loaded":7},{"cargo":"STOOL","requested":30,"loaded":30},{"cargo":"MIRROR","requested":9,"loaded")"
        R"(:9},{"cargo":"RUG","requested":10,"loaded":10}],"blocks":[{"section":0,"spc":[0,0,0,700,1400,2250],")"
        R"(orient":1,"unit":[700,1400,750],"n":[1,1,3],"cargo":"DESK"},{"section":0,"spc":[952,0,0,2352,2100,22)"
        R"(50],"orient":0,"unit":[1400,700,750],"n":[1,3,3],"cargo":"DESK"},{"section":1,"spc":[0,2100,0,400,39)"
        R"(00,1800],"orient":1,"unit":[400,1800,1800],"n":[1,1,1],"cargo":"SHELF"},{"section":1,"spc":[552,2100)"
        R"(,0,2352,4500,1800],"orient":0,"unit":[1800,400,1800],"n":[1,6,1],"cargo":"SHELF"},{"section":2,"spc")"
        R"(:[0,4500,0,1350,5400,2000],"orient":0,"unit":[450,450,500],"n":[3,2,4],"cargo":"STOOL"},{"section":2)"
        R"(,"spc":[1352,4500,0,1852,4950,2250],"orient":3,"unit":[500,450,450],"n":[1,1,5],"cargo":"STOOL"},{"s)"
        R"(ection":2,"spc":[1852,4500,0,2352,4950,450],"orient":3,"unit":[500,450,450],"n":[1,1,1],"cargo":"STO)"
        R"(OL"},{"section":3,"spc":[0,5400,0,900,5700,1200],"orient":5,"unit":[900,100,1200],"n":[1,3,1],"cargo)"
        R"(":"MIRROR"},{"section":3,"spc":[1152,5400,0,2352,5700,1800],"orient":0,"unit":[1200,100,900],"n":[1,)"
        R"(3,2],"cargo":"MIRROR"},{"section":4,"spc":[0,5700,0,300,6300,2000],"orient":4,"unit":[300,300,2000],)"
        R"("n":[1,2,1],"cargo":"RUG"},{"section":4,"spc":[352,5700,0,2352,6000,2100],"orient":0,"unit":[2000,30)"
        R"(0,300],"n":[1,1,7],"cargo":"RUG"},{"section":4,"spc":[352,6000,0,2352,6300,300],"orient":0,"unit":[2)"
        R"(000,300,300],"n":[1,1,1],"cargo":"RUG"}]})"},
};

// The only member is constructed before each case's body and destroyed after it, so it brackets
// every callG7Pack call.
class G7GoldenTest : public testing::TestWithParam<GoldenCase> {
private:
    G7SolveStateRestore restore_;
};

TEST_P(G7GoldenTest, AnswerIsUnchangedAndChecks) {
    // The checker verifies the pinned answer itself. A solver change that breaks the last
    // comparison therefore cannot also hide a pinned answer that fails the check.
    const GoldenCase& c = GetParam();
    // Sent with a time limit no load reaches: without one the search has a
    // second, and on a busy machine the answer would be "time_limit".
    const std::string request = withG7TimeLimit(c.request, vuzi_test::kLimitNoLoadReachesMs);
    // The code starts at -1 so that a call that never sets it fails the check below.
    int32_t code = -1;
    const std::string got = callG7Pack(request, &code);
    EXPECT_EQ(code, 0);
    // The request carries the added time limit, but the checker reads only "container" and "rows",
    // so the extra field does not change the check.
    EXPECT_EQ(checkG7PackAnswer(request, c.answer), "");
    EXPECT_EQ(got, c.answer);
}

// PrintTo names each case by its request's byte length, and the four requests differ in length.
INSTANTIATE_TEST_SUITE_P(FurnitureRows, G7GoldenTest, testing::ValuesIn(kGolden));

}  // namespace
