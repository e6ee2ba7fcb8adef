#pragma once
// A world for the DPP and Djk7 cooks: default settings (K7 mode 2, beam
// width 10), a plain 20' container (2350 wide, 5900 long) as container type 0 with a
// small container of corner castings and a door frame as container type 1, an empty
// footprint master and empty K7 tables and DPP memo; all put back after the
// test. Layouts the cooks make are checked by the one layout checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "platform/console_log.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/rows/n0_extraction.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/layout_checker.h"

class DppWorld : public DMasterFixture {
protected:
    void SetUp() override {
        DMasterFixture::SetUp();
        savedLatch_ = theK7Latch;
        savedOverride_ = theK7Override;
        savedTotals_ = tlsSolverState.geometryTotals;
        setK7Override(0, 0);
        theK7Latch = K7ModePair{2, 10};
        CtrRow plain = ctrRow(u"20GP", 5900, 2350, 2390);
        setCtrRows({plain, smallCtrRow()});
        clearK7();
        tlsSolverState.geometryTotals = GeometryTotals();
    }
    void TearDown() override {
        theCacheFamilies.enabled = false;
        theDjk7FaultTask.store(-1);
        clearK7();
        theK7Latch = savedLatch_;
        theK7Override = savedOverride_;
        tlsSolverState.geometryTotals = savedTotals_;
        DMasterFixture::TearDown();
    }
    static void clearK7() {
        theK7SeedTable.clear();
        theDppMemo.reset();
    }
    // Switches the K7 mode (and width) in force and latches it without the
    // console line of a reset.
    static void useMode(uint8_t mode, int8_t beam = 10) {
        theSettings.dpp.kSteps.value = mode;
        theSettings.dpp.beamWidth.value = beam;
        theK7Latch = K7ModePair{mode, static_cast<uint8_t>(beam)};
        clearK7();
    }
    static uint32_t carton(int16_t l, int16_t w, uint8_t set = 3) { return plain(l, w, set); }
    static const JnList* list(std::vector<uint32_t> ids, std::vector<int32_t> counts) {
        return JnList::fromVectors(ids, counts);
    }
    static const CtrSpec& spec(int j = 0) { return theCtrSpecMaster.at(j); }
    // What f writes to the console log.
    template <class F>
    static std::string console(F f) {
        // What the world's set-up wrote is still buffered when an earlier
        // command took standard output out of step with stdio: out with it
        // first.
        theConsoleLog.flush();
        testing::internal::CaptureStdout();
        f();
        theConsoleLog.flush();
        return testing::internal::GetCapturedStdout();
    }

    // The footprints of an extraction checked on the container type's floor (the
    // checker's floor view): inside it, no two overlapping, each lying in an
    // allowed orientation of its D, and `units` of them in all.
    static testing::AssertionResult checkFloor(const Extraction& x, int jCtrSpec, int64_t units) {
        const CtrSpec& s = spec(jCtrSpec);
        std::vector<uint32_t> jds;
        std::vector<layout::Kind> kinds;
        std::vector<layout::Box> boxes;
        for (const DvFootprint& f : x.footprints) {
            size_t kind = 0;
            while (kind < jds.size() && jds[kind] != f.jd) ++kind;
            if (kind == jds.size()) {
                jds.push_back(f.jd);
                const D& d = theDMaster.get(f.jd);
                kinds.push_back(layout::floorKind(d.l, d.w, OrientSet(static_cast<uint8_t>(d.orients.bits & 3))));
            }
            boxes.push_back(layout::floorBox(f.rect(), static_cast<int>(kind)));
        }
        return layout::checkFloor(Xz(s.lx, s.lz), boxes, units, kinds);
    }

private:
    CtrMastersScope ctrScope_;
    K7ModePair savedLatch_;
    K7ModePair savedOverride_;
    GeometryTotals savedTotals_;
};
