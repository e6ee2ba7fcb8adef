#pragma once
// Stepping a piece count to whole pallets (the quantity buttons of an order
// row and the one-pallet-more requests of the edit tests).
#include <cstdint>

// Up: the next whole pallet above n (n + p - n mod p; a whole number of
// pallets gains one pallet). Down: the whole pallet below n (n - n mod p; a
// whole number of pallets loses one pallet), never below 0. A pallet size
// of 0 or less leaves n as it is.
int32_t stepToWholePallets(int32_t n, int32_t p, bool up);
