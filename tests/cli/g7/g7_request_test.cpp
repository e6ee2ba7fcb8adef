/*
 * Tests parseG7Request with a table of malformed requests, each of which must yield the message of
 * the first check it fails, followed by valid requests whose fields are read back from G7Request.
 * As the table shows, the checks run in order: JSON syntax, being an object, the container and its
 * length, width and height, the rows, each row's fields, and lastly the time limit. A request that
 * fails two checks therefore reports the earlier one. The readWholeNumber and wholeNumberMessage
 * helpers are tested directly at the end.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/g7/g7_request.h"

namespace {

// A container with every side within its limits; kRow is a row that passes every row check.
const std::string kContainer = R"("container":{"length":12032,"width":2352,"height":2698})";
const std::string kRow = R"({"cargo":"A","length":600,"width":400,"height":300,"upright_only":true,"quantity":100})";

std::string request(const std::string& body) { return "{" + body + "}"; }
std::string withRows(const std::string& rows) { return request(kContainer + ",\"rows\":[" + rows + "]"); }
// The container holds only the given members, next to one valid row, so only the container can
// fail.
std::string containerOf(const std::string& members) {
    return request("\"container\":{" + members + "},\"rows\":[" + kRow + "]");
}

// name labels the case, text is the request, and error is the exact message expected.
struct RejectCase {
    const char* name;
    std::string text;
    std::string error;
};

// The case's name stands for it in test listings (CTest names stay the same
// from build to build).
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class G7RequestRejects : public testing::TestWithParam<RejectCase> {};

// Only the returned message is compared; whatever r holds afterwards is not checked.
TEST_P(G7RequestRejects, WithTheFirstFailingChecksMessage) {
    G7Request r;
    EXPECT_EQ(parseG7Request(GetParam().text.c_str(), r), GetParam().error);
}

// The upper bounds differ by side: 17300 for length, 2650 for width and 3200 for height, with 1 as
// the lowest on each.
const std::string kLen = "The container length must be a whole number from 1 to 17300.";
const std::string kWid = "The container width must be a whole number from 1 to 2650.";
const std::string kHei = "The container height must be a whole number from 1 to 3200.";
const std::string kRows = "The request needs at least one row.";

// Comments, a second value after the first, and invalid UTF-8 all fail parsing. 1.5, 1e3, 2650.0,
// "100", true and a value too large for a signed 64-bit integer are all refused as whole numbers,
// even where the value is in range. A bad row is reported before a bad time limit, and row 2's
// zero quantity before row 3 failing to be an object. The lambda uses each case's name as its test
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, G7RequestRejects,
    testing::Values(
        RejectCase{"Empty", "", "The request is not valid JSON."},
        RejectCase{"Comment", request("/*c*/" + kContainer), "The request is not valid JSON."},
        RejectCase{"TwoTexts", "{} {}", "The request is not valid JSON."},
        RejectCase{"BadUtf8", "{\"a\":\"\xff\"}", "The request is not valid JSON."},
        RejectCase{"Array", "[]", "The request must be a JSON object."},
        RejectCase{"Number", "42", "The request must be a JSON object."},
        RejectCase{"ContainerBeforeRows", R"({"rows":[]})", "The request needs a container object."},
        RejectCase{"ContainerArray", R"({"container":[1]})", "The request needs a container object."},
        RejectCase{"LengthMissing", containerOf(R"("width":2352,"height":2698)"), kLen},
        RejectCase{"Length17301", containerOf(R"("length":17301,"width":2352,"height":2698)"), kLen},
        RejectCase{"LengthZero", containerOf(R"("length":0,"width":2352,"height":2698)"), kLen},
        RejectCase{"LengthNegative", containerOf(R"("length":-5,"width":2352,"height":2698)"), kLen},
        RejectCase{"LengthFraction", containerOf(R"("length":1.5,"width":2352,"height":2698)"), kLen},
        RejectCase{"LengthExponent", containerOf(R"("length":1e3,"width":2352,"height":2698)"), kLen},
        RejectCase{"LengthString", containerOf(R"("length":"100","width":2352,"height":2698)"), kLen},
        RejectCase{"LengthHuge", containerOf(R"("length":18446744073709551615,"width":2352,"height":2698)"), kLen},
        RejectCase{"WidthPointZero", containerOf(R"("length":12032,"width":2650.0,"height":2698)"), kWid},
        RejectCase{"Width2651", containerOf(R"("length":12032,"width":2651,"height":2698)"), kWid},
        RejectCase{"Height3201", containerOf(R"("length":12032,"width":2352,"height":3201)"), kHei},
        RejectCase{"RowsMissing", request(kContainer), kRows},
        RejectCase{"RowsObject", request(kContainer + R"(,"rows":{})"), kRows},
        RejectCase{"RowsNumber", request(kContainer + R"(,"rows":3)"), kRows},
        RejectCase{"RowsEmpty", withRows(""), kRows},
        RejectCase{"RowNotObject", withRows("7"), "Row 1 must be a JSON object."},
        RejectCase{"CargoNumber",
                   withRows(R"({"cargo":42,"length":6,"width":4,"height":3,"upright_only":true,"quantity":1})"),
                   "Row 1 needs its cargo number as text."},
        RejectCase{"CargoMissing", withRows(R"({"length":6})"), "Row 1 needs its cargo number as text."},
        RejectCase{"RowLength", withRows(kRow + R"(,{"cargo":"B","length":32768})"),
                   "The length of row 2 must be a whole number from 1 to 32767."},
        RejectCase{"RowWidth", withRows(kRow + R"(,{"cargo":"B","length":5,"width":0})"),
                   "The width of row 2 must be a whole number from 1 to 32767."},
        RejectCase{"RowHeight", withRows(R"({"cargo":"B","length":5,"width":5,"height":true})"),
                   "The height of row 1 must be a whole number from 1 to 32767."},
        RejectCase{"UprightMissing", withRows(R"({"cargo":"B","length":5,"width":5,"height":5,"quantity":1})"),
                   "Row 1 needs upright_only as true or false."},
        RejectCase{"UprightNumber",
                   withRows(R"({"cargo":"B","length":5,"width":5,"height":5,"upright_only":1,"quantity":1})"),
                   "Row 1 needs upright_only as true or false."},
        RejectCase{"SecondRowQuantityBeforeThird",
                   withRows(kRow + R"(,{"cargo":"B","length":5,"width":5,"height":5,"upright_only":false,"quantity":0},7)"),
                   "The quantity of row 2 must be a whole number from 1 to 1073741823."},
        RejectCase{"QuantityTooLarge",
                   withRows(R"({"cargo":"B","length":5,"width":5,"height":5,"upright_only":false,"quantity":1073741824})"),
                   "The quantity of row 1 must be a whole number from 1 to 1073741823."},
        RejectCase{"RowsBeforeTimeLimit", request(kContainer + R"(,"rows":[7],"time_limit_ms":0)"),
                   "Row 1 must be a JSON object."},
        RejectCase{"TimeLimitZero", request(kContainer + ",\"rows\":[" + kRow + R"(],"time_limit_ms":0)"),
                   "The time limit in milliseconds must be a whole number from 1 to 1073741823."},
        RejectCase{"TimeLimitNull", request(kContainer + ",\"rows\":[" + kRow + R"(],"time_limit_ms":null)"),
                   "The time limit in milliseconds must be a whole number from 1 to 1073741823."}),
    [](const testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

TEST(G7Request, NullTextIsMissing) {
    G7Request r;
    // A null text is reported before any parsing.
    EXPECT_EQ(parseG7Request(nullptr, r), "The request is missing.");
}

TEST(G7Request, ValidRequestIsReadWholeWithDefaultTimeLimit) {
    // Members the parser does not know ("extra", "note") are ignored, and each limit is accepted
    // at its upper bound. With no time_limit_ms, the limit becomes 1000.
    const std::string text = request(R"("container":{"length":17300,"width":2650,"height":3200},"extra":1,"rows":[)" +
                                     kRow +
                                     R"(,{"cargo":"B-2","length":32767,"width":1,"height":2,"upright_only":false,)"
                                     R"("quantity":1073741823,"note":"x"}])");
    G7Request r;
    ASSERT_EQ(parseG7Request(text.c_str(), r), "");
    EXPECT_EQ(r.length, 17300);
    EXPECT_EQ(r.width, 2650);
    EXPECT_EQ(r.height, 3200);
    EXPECT_EQ(r.timeLimitMs, 1000);
    ASSERT_EQ(r.rows.size(), 2u);
    // The cargo is kept as JSON text, quotes included.
    EXPECT_EQ(r.rows[0].cargo, "\"A\"");
    EXPECT_EQ(r.rows[0].length, 600);
    EXPECT_EQ(r.rows[0].width, 400);
    EXPECT_EQ(r.rows[0].height, 300);
    EXPECT_TRUE(r.rows[0].uprightOnly);
    EXPECT_EQ(r.rows[0].quantity, 100);
    EXPECT_EQ(r.rows[1].cargo, "\"B-2\"");
    EXPECT_EQ(r.rows[1].length, 32767);
    EXPECT_FALSE(r.rows[1].uprightOnly);
    EXPECT_EQ(r.rows[1].quantity, 1073741823);
}

TEST(G7Request, TimeLimitAndCarriageReturnAreRead) {
    const std::string text = withRows(kRow);
    // The substr drops the closing brace, then the member, the brace and a trailing \r are
    // appended. The largest allowed limit is read back.
    const std::string withLimit = text.substr(0, text.size() - 1) + R"(,"time_limit_ms":1073741823})" + "\r";
    G7Request r;
    ASSERT_EQ(parseG7Request(withLimit.c_str(), r), "");
    EXPECT_EQ(r.timeLimitMs, 1073741823);
}

TEST(G7Request, CargoIsKeptAsCompactJsonWithUtf8) {
    G7Request r;
    const std::string text =
        withRows(R"({"cargo":"\u00e9t\u00e9 \"q\"\\","length":5,"width":5,"height":5,"upright_only":true,"quantity":1})");
    ASSERT_EQ(parseG7Request(text.c_str(), r), "");
    EXPECT_EQ(r.rows[0].cargo, "\"\xc3\xa9t\xc3\xa9 \\\"q\\\"\\\\\"");
}

TEST(G7Request, FailingRowIsNotAppended) {
    G7Request r;
    // Row 2 fails for lack of a length, so r keeps only row 1.
    parseG7Request(withRows(kRow + R"(,{"cargo":"B"})").c_str(), r);
    EXPECT_EQ(r.rows.size(), 1u);
}

TEST(G7Request, WholeNumbersAcceptOnlyIntegersInRange) {
    const nlohmann::json o = nlohmann::json::parse(R"({"a":5,"b":5.0,"c":0,"d":6,"e":"5","f":-1})");
    int32_t v = -7;
    // With an upper bound of 5, only the integer 5 is accepted. 5.0, 0, 6, "5", -1 and a missing
    // key are all refused, and each refusal leaves v unchanged.
    EXPECT_TRUE(readWholeNumber(o, "a", 5, v));
    EXPECT_EQ(v, 5);
    v = -7;
    for (const char* key : {"b", "c", "d", "e", "f", "zz"}) {
        EXPECT_FALSE(readWholeNumber(o, key, 5, v)) << key;
        EXPECT_EQ(v, -7) << key;
    }
    EXPECT_EQ(wholeNumberMessage("The width of row 2", 32767), "The width of row 2 must be a whole number from 1 to 32767.");
}

}  // namespace
