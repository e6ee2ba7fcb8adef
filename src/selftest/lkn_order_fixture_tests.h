#pragma once
// Bodies of the LkN self-tests (category "LkN") that compute a customer
// order of a fixture account (tests/fixtures/order_smokes): the order cut of
// a two-stop order with one seam loads whole. Each throws
// std::runtime_error with one English sentence at the first check that
// fails; the fixture finder's and the product's errors pass through.

void testLkNCutRemainingNul();
