#pragma once
// Body of the block-model self-test (category "BModel") that runs a benk
// customer order in the T108 box body of its fixture
// (tests/fixtures/order_smokes/benk_t108_door_frame_20260925): stacks taller
// than the door end before the door frame, and the row next to the frame is
// still three high. Throws std::runtime_error with one English sentence at
// the first check that fails; the fixture finder's, file-system and product
// errors pass through. The profile, settings and data-root override come back
// in every case; the masters keep the fixture account.

inline constexpr const char16_t* kBenkT108DoorFrameFixture = u"order_smokes/benk_t108_door_frame_20260925";

void testBenkT108DoorFrameOrderRegression();
