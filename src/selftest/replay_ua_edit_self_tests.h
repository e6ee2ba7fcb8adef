#pragma once
// Bodies of the replay self-tests of unit edits (category "ReplayEdit"): a
// UaEdit record that carries only its command object, replayed on a copy of
// a one-block load whose block id the record names wrongly (found again by
// the block signature), reaching exactly one unit of an Eq member stack; the
// order rebinding a receiver or section change makes; a recorded result
// status compared with the replayed one. Also the replayed container type
// choice by the older argument name "jCtrSpc". Each throws
// std::runtime_error with one English sentence at the first failed check.

void testReplayUaEditChangeSectionEqMemberPath();
void testReplayUaEditChangeArticleEqMemberPath();
void testReplayUaEditChangeNcpEqMemberPath();
void testReplayUaEditBindOrderEqMemberPath();
void testReplayUaEditChangeSectionWithOrderContextEqMemberPath();
void testReplayUaEditChecksBlockedE8Status();
void testReplayUaEditChecksNoOpStatus();
void testReplayUaEditReportsStatusMismatch();

void testReplaySelectContainerTypeAcceptsLegacyJCtrSpcArg();
