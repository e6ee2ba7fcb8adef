#pragma once
// Self-tests of H7 tab-local (what-if) article rows as the solver and the
// light options see them: a load cooked after a tab-local size edit places
// the edited sizes, and re-resolving a light section within the tab keeps
// its request and light on the what-if row. Both boot the h7 account and
// leave every master empty.
void testH7WhatIfCookUsesLocalGeometry();
void testH7CtrLitRejaKeepsTabLocalQty();
