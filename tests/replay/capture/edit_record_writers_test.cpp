/*
 * Tests the replay-capture record writers for the three edit kinds and the log entry points that
 * reach them. Once a session has begun, each writer adds a note line to replay_log.txt. With
 * recording on, it also adds a JSON record line, takes the next step id, writes a state file, adds
 * an input-trace line and updates the manifest. Without a session nothing is written. readLog
 * splits the log into parsed records and raw notes so each can be checked on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "session/edit_log.h"
#include "session/replay_session_fixture.h"
#include "replay/capture/capture.h"

using nlohmann::json;

namespace {

// Record lines (those beginning with "{") and note lines of a log.
struct LogLines {
    std::vector<json> records;
    std::vector<std::string> notes;
};

// Any line starting with "{" is parsed as a record; every other line counts as a note.
LogLines readLog(const std::filesystem::path& file) {
    LogLines out;
    for (const std::string& line : ReplaySessionTest::lines(file)) {
        if (line.rfind("{", 0) == 0) {
            out.records.push_back(json::parse(line));  // strict JSON, or the test fails here
        } else {
            out.notes.push_back(line);
        }
    }
    return out;
}

// An edit that marks one block for deletion.
CtrLoadEdit deleteOf(int32_t iib) {
    CtrLoadEdit e;
    e.iibsSelect = {iib};
    e.deleteMark = 1;
    return e;
}

class EditRecordWriterTest : public ReplaySessionTest {};

}  // namespace

TEST_F(EditRecordWriterTest, WithoutASessionNothingIsWrittenAndNoStepTaken) {
    // The counter is set to 7 beforehand; it is still 7 afterwards, showing that no step was
    // taken.
    gReplayStepCounter = 7;
    writeCtrLoadEditRecord(u"CtrLoadEdit", deleteOf(1), u"Delete", u"删除");
    writeBaEditRecord(u"BaEdit", BaEdit(), u"a", u"b");
    writeUaEditRecord(UaEdit(), EditOutcome(), u"a", u"b");
    EXPECT_EQ(gReplayStepCounter, 7u);
    // Nothing at all is created in the test folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(EditRecordWriterTest, WithRecordingOffOnlyTheNotesAreWritten) {
    const auto dir = begin();
    // Recording is turned off after the session has begun, so only the note lines are expected.
    theSettings.ui.qReplayLog.value = false;
    writeCtrLoadEditRecord(u"CtrLoadEdit", deleteOf(1), u"Delete block", u"删除");
    writeUaEditRecord(UaEdit(), EditOutcome{kEditNoOp, u""}, u"Set count", u"改数");
    const LogLines log = readLog(dir / "replay_log.txt");
    EXPECT_TRUE(log.records.empty());
    ASSERT_EQ(log.notes.size(), 2u);
    // Only the tail is compared because the note starts with a timestamp; 14 is the length of ":
    // Delete block".
    EXPECT_EQ(log.notes[0].substr(log.notes[0].size() - 14), ": Delete block");
    // The no-op outcome is appended as " [no_op]", so the tail ": Set count [no_op]" is 19
    // characters.
    EXPECT_EQ(log.notes[1].substr(log.notes[1].size() - 19), ": Set count [no_op]");
    EXPECT_EQ(gReplayStepCounter, 0u);
    // Without records the manifest keeps stepCount 0, no trace file is made, and the state folder
    // stays empty.
    EXPECT_EQ(manifestOnDisk().at("stepCount"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "input_trace.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "state"));
}

// Two edits in a row take steps n and n+1; the manifest follows each, and
// each record holds the request's text verbatim and the builder's command.
TEST_F(EditRecordWriterTest, EditsTakeRisingStepsAndTheManifestFollows) {
    const auto dir = begin();
    BaEdit layer;
    layer.iibSelect = 4;
    layer.jpathsSelect = {SlotPath::of(2, 0)};
    writeCtrLoadEditRecord(u"CtrLoadEdit", deleteOf(3), u"Delete block at [3]", u"删除托栋 [3]");
    // The manifest is updated after each record, not only at the end of the session.
    EXPECT_EQ(manifestOnDisk().at("lastStepId"), 1);
    EXPECT_EQ(manifestOnDisk().at("lastRecordType"), "CtrLoadEdit");
    writeBaEditRecord(u"BaEdit", layer, u"Delete layer", u"删除层");
    const LogLines log = readLog(dir / "replay_log.txt");
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].at("stepId"), 1);
    EXPECT_EQ(log.records[0].at("type"), "CtrLoadEdit");
    // "edit" holds the request's own toJson text, and "cmd" holds the command builder's output for
    // the same edit.
    EXPECT_EQ(log.records[0].at("edit"), json::parse(wstrToUtf8(deleteOf(3).toJson())));
    EXPECT_EQ(log.records[0].at("cmd"), ctrLoadEditCommandJson(deleteOf(3)));
    EXPECT_EQ(log.records[0].at("summary_zh"), "删除托栋 [3]");
    EXPECT_EQ(log.records[1].at("stepId"), 2);
    EXPECT_EQ(log.records[1].at("type"), "BaEdit");
    EXPECT_EQ(log.records[1].at("cmd").at("verb"), "layout.layer.delete");
    const json manifest = manifestOnDisk();
    EXPECT_EQ(manifest.at("stepCount"), 2);
    EXPECT_EQ(manifest.at("lastStepId"), 2);
    EXPECT_EQ(manifest.at("lastRecordType"), "BaEdit");
    // State snapshots are named by the four-digit step id followed by the record type.
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "0001_CtrLoadEdit.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "state" / "0002_BaEdit.json"));
    const std::string trace = readText(dir / "input_trace.txt");
    EXPECT_NE(trace.find("rec 2 BaEdit - "), std::string::npos) << trace;

    // The record line itself: the members in their order after the head.
    const std::string raw = lines(dir / "replay_log.txt")[1];
    const std::string expectedTail = ",\"type\":\"CtrLoadEdit\",\"edit\":" + wstrToUtf8(deleteOf(3).toJson()) +
                                     ",\"cmd\":" + wstrToUtf8(commandJsonText(ctrLoadEditCommandJson(deleteOf(3)))) +
                                     ",\"summary_en\":\"Delete block at [3]\",\"summary_zh\":\"删除托栋 [3]\"}";
    EXPECT_EQ(raw.substr(raw.size() - expectedTail.size()), expectedTail);
}

TEST_F(EditRecordWriterTest, ATwoLineSummaryGivesTwoNoteLinesAndAnEscapedRecord) {
    const auto dir = begin();
    // A summary containing a line end should give two note lines and one record line.
    writeCtrLoadEditRecord(u"CtrLoadEdit", deleteOf(1), u"first\nsecond", u"一\n二");
    const std::vector<std::string> all = lines(dir / "replay_log.txt");
    ASSERT_EQ(all.size(), 3u);
    // The note's timestamp is read from the record, which shows both carry the same stamp.
    const std::string stamp = json::parse(all[2]).at("timestamp").get<std::string>();
    EXPECT_EQ(all[0], "# " + stamp + ": first");
    // The continuation line keeps the "# " prefix but has no timestamp.
    EXPECT_EQ(all[1], "# second");
    // Inside the record, the line end is escaped as \n.
    EXPECT_NE(all[2].find("\"summary_en\":\"first\\nsecond\""), std::string::npos);
    EXPECT_NE(all[2].find("\"summary_zh\":\"一\\n二\""), std::string::npos);
}

TEST_F(EditRecordWriterTest, AChineseProfileNotesTheChineseSummary) {
    const auto dir = begin();
    // With a Chinese profile the notes use the Chinese summary and status text, while records
    // still keep both summaries.
    theAccountProfile.chineseUi = true;
    writeBaEditRecord(u"BaEdit", BaEdit(), u"Delete layer", u"删除层");
    writeUaEditRecord(UaEdit(), EditOutcome{kEditBlocked, u"no room"}, u"Set", u"设置");
    const LogLines log = readLog(dir / "replay_log.txt");
    ASSERT_EQ(log.notes.size(), 2u);
    // Lengths are counted in UTF-8 bytes: ": " plus three 3-byte characters makes 11.
    EXPECT_EQ(log.notes[0].substr(log.notes[0].size() - 11), ": 删除层");
    // 20 bytes: ": " (2), two 3-byte characters (6), " [" (2), three 3-byte characters (9) and "]"
    // (1).
    EXPECT_EQ(log.notes[1].substr(log.notes[1].size() - 20), ": 设置 [已拦截]");
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].at("summary_en"), "Delete layer");
    EXPECT_EQ(log.records[0].at("summary_zh"), "删除层");
}

// The result of a unit edit: "status", then "reason" only when there is one.
TEST_F(EditRecordWriterTest, AUnitEditRecordCarriesItsResult) {
    const auto dir = begin();
    UaEdit count;
    count.iibSelect = 2;
    count.jpathSelect = SlotPath::of(2, 0);
    count.newNcp = 20;
    writeUaEditRecord(count, EditOutcome{kEditApplied, u""}, u"Set count", u"改数");
    writeUaEditRecord(count, EditOutcome{kEditBlocked, u"too \"high\""}, u"", u"");
    const std::vector<std::string> all = lines(dir / "replay_log.txt");
    // Four lines: a note and a record for each of the two edits.
    ASSERT_EQ(all.size(), 4u);
    const std::string edit = wstrToUtf8(count.toJson());
    const std::string cmd = wstrToUtf8(commandJsonText(uaEditCommandJson(count)));
    // 21 is the length of ": Set count [applied]".
    EXPECT_EQ(all[0].substr(all[0].size() - 21), ": Set count [applied]");
    // The result sits between edit and cmd; an applied edit has a status but no reason.
    EXPECT_NE(all[1].find(",\"type\":\"UaEdit\",\"edit\":" + edit + ",\"result\":{\"status\":\"applied\"},\"cmd\":" + cmd +
                          ",\"summary_en\":\"Set count\",\"summary_zh\":\"改数\"}"),
              std::string::npos)
        << all[1];
    // Quotes in the reason are escaped inside the record.
    EXPECT_NE(all[3].find(",\"result\":{\"status\":\"blocked\",\"reason\":\"too \\\"high\\\"\"},\"cmd\":" + cmd +
                          ",\"summary_en\":\"\",\"summary_zh\":\"\"}"),
              std::string::npos)
        << all[3];
    const json last = json::parse(all[3]);
    EXPECT_EQ(last.at("result"), json::parse(R"({"status":"blocked","reason":"too \"high\""})"));
    EXPECT_EQ(manifestOnDisk().at("lastRecordType"), "UaEdit");
}

// The doors reach the writers once capture has started.
TEST_F(EditRecordWriterTest, TheEditDoorsWriteThroughTheRegisteredWriters) {
    const EditLogSink saved = setEditLogSink(nullptr);
    replayCaptureStartUp();
    // Starting up twice still gives one record per entry point (three in total), so the second
    // call registers no second writer.
    replayCaptureStartUp();
    const auto dir = begin();
    logCtrLoadEdit(deleteOf(1), u"a", u"b");
    logBaEdit(BaEdit(), u"a", u"b");
    logUaEdit(UaEdit(), EditOutcome{kEditNoOp, u""}, u"a", u"b");
    setEditLogSink(saved);
    const LogLines log = readLog(dir / "replay_log.txt");
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].at("type"), "CtrLoadEdit");
    EXPECT_EQ(log.records[1].at("type"), "BaEdit");
    EXPECT_EQ(log.records[2].at("type"), "UaEdit");
    EXPECT_EQ(log.records[2].at("result").at("status"), "no_op");
    // Step ids keep rising across edit kinds, so the third record is step 3.
    EXPECT_EQ(log.records[2].at("stepId"), 3);
}
