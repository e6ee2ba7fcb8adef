#pragma once
// Descriptions of the sample order workbooks below data/<account>/orders/.
#include "workbook_spec.h"

// The quav sample order ("data/quav/orders/sample-order.xlsx"): one week of
// order lines of three stores (one also as its E twin), about three 40HQ
// containers of pallets.
WorkbookSpec quavSampleOrder();

// A CP order of quav ("data/quav/orders/cp-order.xlsx"): the stores 236-STO,
// 610-STO and 689-STO, which no milk-run sequence serves together, with
// about 31, 22 and 11 m3 of net volume.
WorkbookSpec quavCpOrder();

// One quav store's week ("data/quav/orders/open-pallet-order.xlsx"): 21
// pallets of four articles, one article a day, more than its 40HQ takes; the
// chosen pack leaves one single bed frame open that still fits after it.
WorkbookSpec quavOpenPalletOrder();

// One quav store's small week ("data/quav/orders/one-container.xlsx"): ten
// pallets that all fit one 40HQ.
WorkbookSpec quavOneContainerOrder();
// Two stores of one milk run, about two thirds of a 40HQ.
WorkbookSpec quavTwoStopOrder();

// The two forp orders of the legacy-shift fixture ('A' "FP-260626-A", 'B'
// "FP-260626-B"): 72 and 74 low pallets for one receiver each.
WorkbookSpec forpLegacyShiftOrder(char which);

// The benk order of the one-seam fixture
// ("tests/fixtures/order_smokes/benk_transition_multi_stop_one_seam/order.xlsx"):
// six pallets for two stores that one 40HQ takes whole.
WorkbookSpec benkOneSeamOrder();

// The benk order of the door-frame fixture
// ("tests/fixtures/order_smokes/benk_t108_door_frame_20260925/orders/benk_418703_order.xlsx"):
// 88 tall pallets for one depot, enough to fill the T108 body to its door.
WorkbookSpec benkT108DoorFrameOrder();
// The order of the quav simple-stack fixture ("4500260626.xlsx"): 32 heavy
// low pallets of one store, more than 20 t, that fit one 40HQ two high.
WorkbookSpec quavSimpleStackOrder();

// The order of the benk door-frame fixture ("4600260626.xlsx"): eight pallets
// of one DT depot.
WorkbookSpec benkDoorFrameOrder();
// The benk order of the import-warning fixture
// ("tests/fixtures/order_smokes/benk_t108_door_frame_20260925/orders/benk_260921_order.xlsx"):
// five whole-pallet lines for one depot, Art_No in column 0 and Bkd_Qty in
// column 8.
WorkbookSpec benkImportCheckOrder();

// The fixed order workbook of the multi-day plan benchmark
// ("input/WO0530.xlsx", planning date 30 May 2025): sheet 0 the orders of
// three quav stores of 55 to 80 m3 each, sheet 1 the warehouse's pre-plan
// sheet with the first-day stock (about half of the ordered pallets) and two
// days of its own shipments (3 and 6 June).
WorkbookSpec quavZPlanWorkbook();
// The gort order of the order-worksheet replacement fixture
// ("tests/fixtures/replay_smoke/gort_cp_receiver_scroll/inputs/orders.xlsx"):
// 72 one-pallet lines of the 174-piece box pallet for two receivers.
WorkbookSpec gortReceiverScrollOrder();
// The benk order of the second-attempt fixture
// ("tests/fixtures/debug/benk/4600251212.xlsx"): 60 tall pallets of one
// depot, far more than one container takes.
WorkbookSpec benkSecondAttemptOrder();
// The second-attempt order of the quav simple-stack fixture
// ("tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260627.xlsx"):
// four one-pallet lines of the store served in the short box, which kSteps 2
// loads with 649 pieces and kSteps 3 with all 661.
WorkbookSpec quavSecondAttemptOrder();
// The carton order of the quav simple-stack fixture
// ("tests/fixtures/b_model/quav_simple_stack_add_20260626/orders/4500260628.xlsx"):
// one-pallet lines of the fixture's carton pallet for one store, more than
// a 40HQ takes.
inline constexpr int kQuavCartonOrderPallets = 44;
WorkbookSpec quavCartonOrder();
