#pragma once
// The block-model world of the edit tests: a default load in the world's
// 12,000 wide, 24,000 long, 4,000 high container, the debug log captured and
// every record the edits hand to the replay log kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "session/edit_log.h"
#include "selftest/test_worlds.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/world_state_scope.h"

// One record handed to the replay log.
struct KeptEdit {
    std::string type;
    std::string json;
    std::optional<EditOutcome> outcome;
    std::string textEn;
    std::string textZh;
};

class EditWorld : public testing::Test {
public:
    // May run again inside a test (one case of a table each); every run
    // starts a fresh world, load, debug log and record list.
    void SetUp() override {
        f = makeBModelTestWorld();
        load = CtrLoad();
        kept.clear();
        log.reset();
        log.emplace();
        if (installed_) return;
        installed_ = true;
        saved_ = setEditLogSink([this](const EditLogEntry& e) {
            KeptEdit k;
            k.type = wstrToUtf8(e.type);
            std::visit([&](auto* r) { k.json = wstrToUtf8(r->toJson()); }, e.record);
            if (e.outcome != nullptr) k.outcome = *e.outcome;
            k.textEn = wstrToUtf8(*e.textEn);
            k.textZh = wstrToUtf8(*e.textZh);
            kept.push_back(k);
        });
    }
    void TearDown() override {
        if (installed_) setEditLogSink(saved_);
        installed_ = false;
        log.reset();
    }

    static Cuboid space() { return Cuboid(0, 0, 0, 12000, 24000, 4000); }
    bool logged(const std::string& line) {
        const std::vector<std::string> m = log->messages();
        return std::find(m.begin(), m.end(), line) != m.end();
    }
    // The debug-log lines that start with the text.
    std::vector<std::string> linesStarting(const std::string& head) {
        std::vector<std::string> out;
        for (const std::string& m : log->messages())
            if (m.rfind(head, 0) == 0) out.push_back(m);
        return out;
    }

    BTopologyFixture f;
    CtrLoad load;
    std::optional<DebugLogCapture> log;
    std::vector<KeptEdit> kept;

private:
    // The world's masters, settings and container rows go with the test.
    MastersScope masters_;
    WorldStateScope worldState_;
    EditLogSink saved_;
    bool installed_ = false;
};
