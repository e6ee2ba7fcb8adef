/*
 * Tests that each edit-logging entry point hands its record and texts to the installed sink, and
 * that they do nothing without one. setEditLogSink returns the sink it replaces, which the fixture
 * keeps so it can restore the previous sink after each test.
 */
#include "session/edit_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/edit_records.h"

namespace {

// What a sink keeps of each entry: its type, the record's text, the outcome
// and the two texts.
struct Kept {
    // The sink dereferences the entry's text pointers and serialises its record during the call,
    // so everything checked later is held by value.
    WStr type;
    WStr json;
    std::optional<EditOutcome> outcome;
    WStr en;
    WStr zh;
};

class EditLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = setEditLogSink([this](const EditLogEntry& e) {
            Kept k;
            k.type = e.type;
            // The record is a variant of pointers to the edit types; each alternative is
            // serialised through its own toJson.
            k.json = std::visit([](const auto* r) { return r->toJson(); }, e.record);
            if (e.outcome) k.outcome = *e.outcome;
            k.en = *e.textEn;
            k.zh = *e.textZh;
            kept.push_back(k);
        });
    }
    void TearDown() override { setEditLogSink(saved_); }

    std::vector<Kept> kept;

private:
    EditLogSink saved_;
};

}  // namespace

// Only logUaEdit takes an outcome, so only the third entry carries one. A deleteMark of 1 is
// written as "delete":true, and empty texts are passed through as given.
TEST_F(EditLogTest, EachDoorHandsItsRecordToTheSink) {
    CtrLoadEdit block;
    block.iibsSelect = {4};
    block.deleteMark = 1;
    BaEdit layer;
    layer.iibSelect = 4;
    UaEdit unit;
    unit.iibSelect = 4;
    unit.newSection = 1;
    logCtrLoadEdit(block, u"Delete block at [4]", u"删除托栋 [4]");
    logBaEdit(layer, u"", u"");
    logUaEdit(unit, EditOutcome{kEditBlocked, u"no room"}, u"en", u"zh");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].type, u"CtrLoadEdit");
    EXPECT_EQ(kept[0].json, u"{\"iibsSelect\":[4],\"delete\":true}");
    EXPECT_FALSE(kept[0].outcome.has_value());
    EXPECT_EQ(kept[0].en, u"Delete block at [4]");
    EXPECT_EQ(kept[0].zh, u"删除托栋 [4]");
    EXPECT_EQ(kept[1].type, u"BaEdit");
    EXPECT_EQ(kept[1].json, u"{\"iibSelect\":4,\"jpathsSelect\":[]}");
    EXPECT_FALSE(kept[1].outcome.has_value());
    EXPECT_EQ(kept[2].type, u"UaEdit");
    EXPECT_EQ(kept[2].json, u"{\"iibSelect\":4,\"jpathSelect\":null,\"newSection\":1}");
    ASSERT_TRUE(kept[2].outcome.has_value());
    EXPECT_EQ(kept[2].outcome->status, kEditBlocked);
    EXPECT_EQ(kept[2].outcome->reason, u"no room");
}

TEST_F(EditLogTest, WithoutASinkTheDoorsDoNothing) {
    // A null sink is reported as absent by qEditLogSink, and calls made meanwhile are lost rather
    // than delivered once a sink returns.
    EditLogSink mine = setEditLogSink(nullptr);
    EXPECT_FALSE(qEditLogSink());
    logCtrLoadEdit(CtrLoadEdit(), u"", u"");
    logBaEdit(BaEdit(), u"", u"");
    logUaEdit(UaEdit(), EditOutcome(), u"", u"");
    EXPECT_TRUE(kept.empty());
    setEditLogSink(mine);
    EXPECT_TRUE(qEditLogSink());
    logBaEdit(BaEdit(), u"", u"");
    EXPECT_EQ(kept.size(), 1u);
}
