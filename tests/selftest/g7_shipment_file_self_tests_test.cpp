// The G7 shipment workbook self-tests run as the program runs them: the save
// and reopen round trip and the refusal of files the G7 open did not save.
#include <gtest/gtest.h>

#include "support/self_test_run.h"

namespace {

TEST(G7ShipmentFileSelfTests, SaveRoundTripPasses) {
    expectSelfTestsPassInOrder(u"G7ShipmentSaveRoundTrip", "Shipment", {"G7ShipmentSaveRoundTrip"});
}

TEST(G7ShipmentFileSelfTests, OpenRefusesOtherFilesPasses) {
    expectSelfTestsPassInOrder(u"G7ShipmentOpenRefusesOtherFiles", "Shipment", {"G7ShipmentOpenRefusesOtherFiles"});
}

}  // namespace
