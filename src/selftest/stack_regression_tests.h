#pragma once
// Bodies of the stack and placement-point self-tests whose subject is built:
// the two-space split of a placement point (category "Geometry"), and the
// weight and centre of stacked units and the want-base layers that must never
// load a bottom pallet past what it carries (category "BModel"). Each throws
// std::runtime_error with one English sentence at the first check that
// fails.

void testSpc2sOffersBothOrders();
void testStackedUeYwtAbsoluteY0();
void testWantBaseColumnsStayWithinBottomPalletLoad();
void testWantBaseE8BlocksStayWithinBottomPalletLoad();
