#pragma once
// A customer account booted from a fixture data root for the length of one
// self-test body: the order-level regressions compute real orders inside it.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/wstr.h"
#include "shipment/shipment.h"

// Runs body; afterwards, also when it throws (the exception passes on), the
// data-root override is cleared and theAccountProfile and theSettings are
// what they were before body.
void withAccountStateRestored(const std::function<void()>& body);

// Under withAccountStateRestored: points the data root at dataRoot
// and boots the account (a boot that fails or throws ends in
// std::runtime_error "the fixture's account failed to initialize"); makes a
// fresh folder below the system temporary folder named tempPrefix followed by
// the steady clock's tick count (removed first with its contents when it
// exists; a file-system error names "create_directories") and makes it the
// profile's output folder; runs body. After body returns the folder is
// removed; when body throws, its exception passes on and the folder stays
// for a look. The boot's masters and memos stay.
void withTestAccount(uint32_t accountId, const WStr& dataRoot, const std::string& tempPrefix,
                     const std::function<void()>& body);

// What a second-attempt compute left: its attempt records in the shipment's
// order and the kSteps mode it kept.
struct SecondAttemptOutcome {
    std::vector<FloorPlanAttempt> attempts;
    uint8_t keptMode = 2;
};

// Under withTestAccount (accountId, dataRoot, temp prefix
// "qx5_second_attempt_"): runs the calling test's check with the order
// workbook, an empty outcome (no records, kept mode 2) and mode, and returns
// the outcome the check filled. The check's failures pass through.
SecondAttemptOutcome runSecondAttemptScenario(
    uint32_t accountId, const WStr& dataRoot, const WStr& order, uint8_t mode,
    const std::function<void(const WStr& order, SecondAttemptOutcome& outcome, uint8_t mode)>& check);
