#pragma once
// Self-tests of forking a replay bundle and of the sweep of leftover
// bundles: a fork keeps the source's steps up to the fork step with their
// inputs, state files and settings snapshot, drops a settings key whose file
// is missing, takes the session lock over from the earlier bundle, and an
// armed fork is made by the first recorded operation; the sweep packs every
// leftover "_open" bundle but the excluded one, those below a "_dev" folder
// and one whose lock a live session holds. Each runs in its own folder below
// the working folder (removed before and after) and throws
// std::runtime_error with one English sentence at the first check that
// fails.

void testZipLeftoverOpenBundles();
void testZipLeftoverSkipsLiveLockedBundle();
void testLogForkBundleSeedsPrefix();
void testLogForkBundleDropsDanglingSettings();
void testLogForkTransfersLiveLock();
void testLogArmForkConsumedOnFirstEdit();
