/*
 * Lists the workbooks the tool generates, each under the path key it is stored by. A built-in
 * entry either owns a builder, meaning a std::function that builds the WorkbookSpec only when
 * called, or stores the 0-based index of an earlier entry whose payload it reuses, with no builder
 * of its own. The sample-data list pairs files below the project folder with builders. Where a
 * sample file is also a built-in workbook, it calls the same builder with the same arguments, so
 * both give equal bytes. The small helpers bind an account and options into lambdas, which capture
 * by value so that the arguments outlive the call that made them.
 */
#include "builtin_list.h"

#include "masterdata_workbooks.h"
#include "sample_orders.h"
#include "template_workbooks.h"

namespace {

BuiltinWorkbookSource own(WStr key, std::function<WorkbookSpec()> describe) {
    // -1 in sameAs marks an entry that builds its own workbook. The builder is kept as given and
    // not called here.
    return {std::move(key), -1, std::move(describe)};
}

// entry is 1-based, as the table is numbered.
BuiltinWorkbookSource sharing(WStr key, int entry) { return {std::move(key), entry - 1, {}}; }

std::function<WorkbookSpec()> masterdata(const WStr& account) {
    // Nothing is built until the returned function is called. The account is copied into the
    // lambda because the reference argument may be gone by then.
    return [account] { return unitLoadMasterdata(account); };
}

std::function<WorkbookSpec()> shipmentTemplate(const WStr& account, bool english = false) {
    // Only the quav "LoadPlan.xlsx" entry passes english as true. Every other shipment template
    // uses the default.
    return [account, english] { return unitLoadShipmentTemplate(account, english); };
}

std::function<WorkbookSpec()> dispatchPlan(const WStr& account, const WStr& title = u"发货计划") {
    // Accounts share the default title. wadu's tplan.xlsx passes a title of its own.
    return [account, title] { return shipmentPlanTemplate(account, title); };
}

}  // namespace

std::vector<BuiltinWorkbookSource> builtinWorkbookSources() {
    // Order matters: sharing() numbers count entries in this list from 1 and are stored as 0-based
    // indexes. So pelv's 29 and 30 reuse nirk's entries 23 and 24, and j7's 38 reuses h7's 35.
    // Inserting or removing a line above one of those numbers shifts the positions and silently
    // points a sharing entry at the wrong workbook, so the trailing numbers and the sharing
    // arguments must be kept in step. Plain functions such as gortArticleMaster convert directly
    // to the builder type.
    return {
        own(u"data/forp/masterdata.xlsx", masterdata(u"forp")),                       // 1
        own(u"data/forp/cn.qp.xlsx", shipmentTemplate(u"forp")),                      // 2
        own(u"data/forp/DispatchPlan.xlsx", dispatchPlan(u"forp")),                   // 3
        own(u"data/gort/masterdata.xlsx", masterdata(u"gort")),                       // 4
        own(u"data/gort/pmsGORT.xlsx", gortArticleMaster),                            // 5
        own(u"data/gort/cn.qp.xlsx", shipmentTemplate(u"gort")),                      // 6
        own(u"data/gort/DispatchPlan.xlsx", dispatchPlan(u"gort")),                   // 7
        own(u"data/vost/masterdata.xlsx", masterdata(u"vost")),                       // 8
        own(u"data/vost/cn.qp.xlsx", shipmentTemplate(u"vost")),                      // 9
        own(u"data/rupa/masterdata.xlsx", masterdata(u"rupa")),                       // 10
        own(u"data/rupa/cn.qp.xlsx", shipmentTemplate(u"rupa")),                      // 11
        own(u"data/vamo0/masterdata.xlsx", masterdata(u"vamo0")),                     // 12
        own(u"data/vamo0/cn.qp.xlsx", shipmentTemplate(u"vamo0")),                    // 13
        own(u"data/vamo0/DispatchPlan.xlsx", dispatchPlan(u"vamo0")),                 // 14
        own(u"data/quav/masterdata.xlsx", masterdata(u"quav")),                       // 15
        own(u"data/quav/DispatchPlan.xlsx", dispatchPlan(u"quav")),                   // 16
        own(u"data/quav/LoadPlan.xlsx", shipmentTemplate(u"quav", true)),             // 17
        own(u"data/quav/\u88c5\u7bb1\u56fe.xlsx", shipmentTemplate(u"quav")),         // 18 装箱图.xlsx
        own(u"data/wadu/masterdata.xlsx", masterdata(u"wadu")),                       // 19
        own(u"data/wadu/cn.qp.xlsx", shipmentTemplate(u"wadu")),                      // 20
        own(u"data/wadu/tplan.xlsx", dispatchPlan(u"wadu", u"发运计划")),                 // 21
        own(u"data/nirk/masterdata.xlsx", masterdata(u"nirk")),                       // 22
        own(u"data/nirk/cn.qp.xlsx", shipmentTemplate(u"nirk")),                      // 23
        own(u"data/nirk/DispatchPlan.xlsx", dispatchPlan(u"nirk")),                   // 24
        own(u"data/benk/masterdata.xlsx", masterdata(u"benk")),                       // 25
        own(u"data/benk/cn.qp.xlsx", shipmentTemplate(u"benk")),                      // 26
        own(u"data/benk/DispatchPlan.xlsx", dispatchPlan(u"benk")),                   // 27
        own(u"data/pelv/masterdata.xlsx", masterdata(u"pelv")),                       // 28
        sharing(u"data/pelv/cn.qp.xlsx", 23),                                         // 29
        sharing(u"data/pelv/DispatchPlan.xlsx", 24),                                  // 30
        own(u"data/gwem/masterdata.xlsx", masterdata(u"gwem")),                       // 31
        own(u"data/gwem/cn.qp.xlsx", shipmentTemplate(u"gwem")),                      // 32
        own(u"data/g7/masterdata.xlsx", g7Masterdata),                                // 33
        own(u"data/h7/masterdata.xlsx", h7Masterdata),                                // 34
        own(u"data/h7/template.mrwd.xlsx", h7ShipmentTemplate),                       // 35
        own(u"data/j7/cargos.xlsx", j7Cargos),                                        // 36
        own(u"data/j7/pallets.xlsx", j7Pallets),                                      // 37
        sharing(u"data/j7/template.j7.xlsx", 35),                                     // 38
    };
}

std::vector<SampleDataSource> sampleDataSources() {
    // Paths are relative to the project folder and may lie outside data/, in input/ or
    // tests/fixtures/. Several fixture folders get their master data from the same account builder
    // as the built-in file, such as masterdata(u"benk"). The forp legacy-shift orders wrap
    // forpLegacyShiftOrder in lambdas so that each path passes its own order letter.
    return {
        {u"data/h7/masterdata.xlsx", h7Masterdata},
        {u"data/h7/en/masterdata.xlsx", h7EnglishMasterdata},
        {u"data/g7/masterdata.xlsx", g7Masterdata},
        {u"data/vamo0/masterdata.xlsx", masterdata(u"vamo0")},
        {u"data/quav/masterdata.xlsx", masterdata(u"quav")},
        {u"data/quav/orders/sample-order.xlsx", quavSampleOrder},
        {u"data/quav/orders/cp-order.xlsx", quavCpOrder},
        {u"data/quav/orders/open-pallet-order.xlsx", quavOpenPalletOrder},
        {u"data/quav/orders/one-container.xlsx", quavOneContainerOrder},
        {u"input/WO0530.xlsx", quavZPlanWorkbook},
        {u"data/quav/orders/two-stop.xlsx", quavTwoStopOrder},
        {u"data/forp/masterdata.xlsx", masterdata(u"forp")},
        {u"data/gort/masterdata.xlsx", masterdata(u"gort")},
        {u"data/gort/pmsGORT.xlsx", gortArticleMaster},
        {u"data/benk/masterdata.xlsx", masterdata(u"benk")},
        {u"data/wadu/masterdata.xlsx", masterdata(u"wadu")},
        {u"tests/fixtures/length_units/h7_legacy_mm_pre_imperial.xlsx", h7LegacyMmMasterdata},
        {u"tests/fixtures/order_smokes/forp_legacy_shift_20260626/data/forp/masterdata.xlsx",
         forpLegacyShiftMasterdata},
        {u"tests/fixtures/order_smokes/forp_legacy_shift_20260626/orders/FP-260626-A.xlsx",
         [] { return forpLegacyShiftOrder('A'); }},
        {u"tests/fixtures/order_smokes/forp_legacy_shift_20260626/orders/FP-260626-B.xlsx",
         [] { return forpLegacyShiftOrder('B'); }},
        {u"tests/fixtures/order_smokes/benk_transition_multi_stop_one_seam/data/benk/masterdata.xlsx",
         masterdata(u"benk")},
        {u"tests/fixtures/order_smokes/benk_transition_multi_stop_one_seam/order.xlsx", benkOneSeamOrder},
        {u"tests/fixtures/order_smokes/benk_t108_door_frame_20260925/data/benk/masterdata.xlsx",
         benkT108DoorFrameMasterdata},
        {u"tests/fixtures/order_smokes/benk_t108_door_frame_20260925/orders/benk_418703_order.xlsx",
         benkT108DoorFrameOrder},
        {u"tests/fixtures/b_model/quav_simple_stack_add_20260626/data/quav/masterdata.xlsx",
         quavSimpleStackMasterdata},
        {u"tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260626.xlsx", quavSimpleStackOrder},
        {u"tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260627.xlsx", quavSecondAttemptOrder},
        {u"tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260628.xlsx", quavCartonOrder},
        {u"tests/fixtures/order_smokes/benk_door_frame_20260626/data/benk/masterdata.xlsx",
         masterdata(u"benk")},
        {u"tests/fixtures/order_smokes/benk_door_frame_20260626/orders/4600260626.xlsx", benkDoorFrameOrder},
        {u"tests/fixtures/order_smokes/benk_t108_door_frame_20260925/orders/benk_260921_order.xlsx",
         benkImportCheckOrder},
        {u"tests/fixtures/replay_smoke/gort_cp_receiver_scroll/inputs/masterdata.xlsx", gortReceiverScrollMasterdata},
        {u"tests/fixtures/replay_smoke/gort_cp_receiver_scroll/inputs/pmsGORT.xlsx",
         gortReceiverScrollArticleMaster},
        {u"tests/fixtures/replay_smoke/gort_cp_receiver_scroll/inputs/orders.xlsx", gortReceiverScrollOrder},
        {u"tests/fixtures/debug/benk/4600251212.xlsx", benkSecondAttemptOrder},
    };
}
