#pragma once
// Self-test of the fill-material summary over two quav shipment workbooks:
// the heading row, the airbag and honeycomb rows in their order, the counts
// per shipment (blank when none) and the sums.
void testQuavFillMaterialSummary();
