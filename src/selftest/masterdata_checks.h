#pragma once
// Shared checks of the masterdata, shipment, saved-order and section-model
// self-tests: each runs one scenario or one group of expectations on the
// caller's data and throws std::runtime_error at the first that fails.
//
// Checks that take a label fail with the label followed directly by their
// sentence, which begins with a blank ("FORP" + " should boot from committed
// masterdata fixture"). The checks restore no process-wide state: the
// calling test or its guards put back the profile, the settings and the
// masters (only expectCustomerMasterdataSaveAs removes what it made, its
// scratch folder). File-system errors and errors of the booted operations
// pass through unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "core/wstr.h"
#include "masters/art_master.h"

struct Shipment;

// The two articles of one import in an article-number edition: "nArtNo
// mirror import should load two rows", "legacy nArtNo should be assigned",
// "nArtKey should mirror nArtNo for artno editions".
void expectArtNoMirrorKeys(const std::vector<Art>& articles);

// The two articles of one import in an edition that generates keys:
// "generated-key import should load two rows", "generated nArtKey should be
// assigned", "non-VAMO import should not synthesize legacy nArtNo",
// "generated nArtKey should be unique".
void expectGeneratedArtKeys(const std::vector<Art>& articles);

// The articles become the article master (refreshed); each is then found
// by its name in the catalog and in a tab scope without articles of its
// own, by its catalog tab key, by the plain name lookup and, when it has
// one, by its number.
void expectCatalogScopedArtLookups(const std::vector<Art>& articles);

// Boots the account from the master data committed in its data folder,
// from default profile and settings: the unit-load family, the three master
// workbooks on disk, at least one article and one container, a masterdata
// workbook that reopens and, when asked, holds a "_mrwd_meta" sheet.
void expectCommittedMasterdataBoot(uint32_t accountId, const std::string& label, bool expectManifestSheet);

// Saves a copy of the account's single masterdata workbook under a new
// name in a scratch folder of the system temporary folder and checks the
// profile, the source and the copy afterwards; the folder is removed on
// success and on failure.
void expectCustomerMasterdataSaveAs(uint32_t accountId, const std::string& label);

// Boots the account, then opens the data folder's legacy shipment file with
// the orders saved in it: it opens and holds its saved blocks.
void expectLegacyShipmentFixtureOpens(uint32_t accountId, const WStr& accountCode, const WStr& fixtureFile,
                                      const std::string& label);

// A unit of `jue` (article `placed`, section 1, no order row) put 3000 mm
// across into the shipment's load, then the lights applied with a request
// of two units of `requested` only: the apply reports exactly one warning
// (kind 0, `placed`, one unit of pieces), else the sentence is thrown, and
// nothing more ("P1b R3 warning lifecycle: the next apply's warning must
// remain consume-once").
void expectStopWarningConsumedOnce(Shipment& shipment, uint32_t jue, int32_t placed, int32_t requested,
                                   const std::string& sentence);

// The workbook's manifest value of the key equals the expected text
// exactly, else the sentence is thrown (a workbook that does not open and
// an absent key read as empty text).
void expectWorkbookMetaValue(const WStr& path, const WStr& key, const WStr& expected, const std::string& sentence);
