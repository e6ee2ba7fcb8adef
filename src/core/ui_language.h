#pragma once
// The UI language as the ground's bilingual messages see it. The account
// profile holds the language; at start-up it points this flag at its own, so
// that the ground follows every change of it without reading the profile.
// Until then the ground speaks English.

// The flag in force: set = Chinese, clear = English.
extern const bool* theChineseUiFlag;

inline bool chineseUiInForce() { return *theChineseUiFlag; }
