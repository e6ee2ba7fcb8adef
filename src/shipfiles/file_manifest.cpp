/*
 * Builds the key/value manifests that the four shipment families write into their files, and
 * parses one manifest value back. Each pairs function fills a ManifestHead and a key list for
 * manifestPairs. Each write wrapper first checks its account family flag and then passes the pairs
 * to writeFileManifest. Sheet names and some values are picked by the UI language at the moment of
 * the call. The file also holds the order-sheet detector and the JSON form of the saved
 * route-point lists.
 */
#include "shipfiles/file_manifest.h"

#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

WStr pick(const char16_t* zh, const char16_t* en) { return theAccountProfile.chineseUi ? WStr(zh) : WStr(en); }

}  // namespace

// Reports 1 when the key is missing or empty. Otherwise the text must be an ASCII decimal that is
// used in full. A refused text returns false and leaves version at 1. For example, "4" gives 4,
// while "0" and "-1" are refused. "-4294967295" reduces modulo 2^32 to 1 and is accepted.
bool WorkbookManifest::shipmentDataFormatVersion(uint32_t& version) const {
    version = 1;
    const WStr text = value(u"ShipmentDataFormatVersion");
    if (text.empty()) return true;
    // strtoul's own rule: leading white space, one sign, a "-" negating the
    // number modulo 2^32; the whole text must be used.
    std::string narrow;
    for (char16_t c : text) {
        // Once every char16_t is at most 0x7F, narrowing to char is exact.
        if (c > 0x7F) return false;  // nothing beyond ASCII is part of a number
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.c_str();
    char* end = nullptr;
    // errno is cleared so that ERANGE can only come from this strtoull call.
    errno = 0;
    const unsigned long long parsed = std::strtoull(begin, &end, 10);
    // Refuses text with no digits, a value beyond 64 bits, and anything left after the number,
    // including trailing spaces.
    if (end == begin || errno == ERANGE || *end != '\0') return false;
    // The magnitude must stay below 2^32 before the sign is applied.
    size_t digits = 0;
    while (begin[digits] == ' ' || (begin[digits] >= '\t' && begin[digits] <= '\r')) ++digits;
    // The same C-locale white space that strtoull skipped is skipped here to find the sign.
    const bool negative = begin[digits] == '-';
    // strtoull returned a negated value for "-". Negating again recovers the magnitude: "-5"
    // parses as 2^64 − 5, so the magnitude is 5.
    const unsigned long long magnitude = negative ? (0ULL - parsed) : parsed;
    if (magnitude > 0xFFFFFFFFULL) return false;
    // The sign is applied modulo 2^32, so "-5" becomes 4294967291.
    const uint32_t number = static_cast<uint32_t>(negative ? (0ULL - magnitude) : magnitude);
    // 0 and 0xFFFFFFFF are refused, so "-1" is refused as well.
    if (number == 0 || number == 0xFFFFFFFFu) return false;
    version = number;
    return true;
}

bool isOrderSheet(const Exl& book) {
    const std::vector<std::vector<WStr>> groups = {
        {u"Art_No", u"ART_NO", u"art_no", u"货号"},
        {u"Bal_Qty", u"QTY", u"Qty", u"数量"},
        {u"Rcv", u"RCV", u"收货人"},
    };
    // Every group needs one of its headers. The first group without one makes the answer false.
    for (const std::vector<WStr>& names : groups)
        if (!book.findColumnAny(names)) return false;
    return true;
}

WStr orderRPsToJson(const std::vector<std::vector<RcvUnitKey>>& lists) {
    nlohmann::json doc = {{"v", 1}, {"rps", nlohmann::json::array()}};
    for (const std::vector<RcvUnitKey>& list : lists) {
        nlohmann::json points = nlohmann::json::array();
        for (RcvUnitKey key : list)
            points.push_back({{"rcv", wstrToUtf8(RcvUnitKeys::rcvName(key))}, {"state", RcvUnitKeys::qE(key)}});
        doc["rps"].push_back(std::move(points));
    }
    // dump() without an indent gives the compact one-line form.
    return utf8ToWStr(doc.dump());
}

WStr manifestShipmentId(const WStr& name) { return name.empty() ? WStr(u"temp") : name; }

// Index 1 is the second sheet.
WStr manifestDataSheetName(const Exl& book) { return book.sheetCount() < 2 ? WStr(u"data") : book.sheetName(1); }

ManifestPairs vamoShipmentManifestPairs(const Exl& book, const Shipment& shipment, const WStr& articlesSheetName) {
    const CtrLoad& load = shipment.load;
    // Route points are saved only when order cut is on and lists exist. Otherwise
    // SavedOrderContext is 0 and OrderRPs is {"rps":[],"v":1}.
    const bool savedContext = load.qOrderCut() && !load.rpLists.empty();
    const ManifestHead head{.fileKind = u"Shipment", .cargoKind = u"VAMO", .packingModel = u"UnitLoad",
                            .sourceAccount = theAccountProfile.code};
    ManifestPairs pairs = manifestPairs(head, {
        {u"ShipmentId", manifestShipmentId(shipment.name())},
        {u"DataSheet", manifestDataSheetName(book)},
        {u"ArticlesSheet", articlesSheetName},
        {u"ArticleIdentity", u"Art.id"},
        {u"BaMapFormatVersion", u"1"},
        {u"SavedOrderContext", savedContext ? u"1" : u"0"},
        {u"OrderRPsFormatVersion", u"1"},
        {u"OrderRPs", orderRPsToJson(savedContext ? load.rpLists : std::vector<std::vector<RcvUnitKey>>())},
        {u"SavedCargoSpecs", u"1"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
        {u"SavedEffectiveContainerSpec", u"0"},
    });
    // The unit-load shipment names its data format right after the schema.
    pairs.insert(pairs.begin() + 1, {u"ShipmentDataFormatVersion", u"4"});
    return pairs;
}

ManifestPairs h7ShipmentManifestPairs(const Exl& book, const WStr& shipmentName, const WStr& containersSheetName) {
    const ManifestHead head{.fileKind = u"Shipment", .cargoKind = u"H7", .packingModel = u"UnitLoad",
                            .sourceAccount = std::nullopt};
    return manifestPairs(head, {
        {u"ShipmentId", manifestShipmentId(shipmentName)},
        {u"DataSheet", manifestDataSheetName(book)},
        {u"ArticlesSheet", pick(u"货物规格", u"artnos")},
        {u"ContainersSheet", containersSheetName},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"SavedEffectiveCargoSpecs", u"1"},
        {u"SavedEffectiveContainerSpec", containersSheetName.empty() ? u"0" : u"1"},
    });
}

// The G7 data sheet name comes from the UI language, not from the workbook's sheets.
ManifestPairs g7ShipmentManifestPairs(const Shipment& shipment) {
    const ManifestHead head{.fileKind = u"Shipment", .cargoKind = u"G7", .packingModel = u"LooseCargo",
                            .sourceAccount = theAccountProfile.code};
    return manifestPairs(head, {
        {u"ShipmentId", manifestShipmentId(shipment.name())},
        {u"DataSheet", pick(u"数据", u"data")},
        {u"ArticlesSheet", pick(u"货物规格", u"artnos")},
        {u"ArticleIdentity", u"Art.id"},
        {u"ShipmentDataFormatVersion", u"2"},
        {u"PlacementPayload", u"G7JsonV2"},
        {u"SavedCargoSpecs", u"1"},
        {u"SavedPlacementCargoSpecs", u"1"},
        {u"SavedEffectiveCargoSpecs", u"1"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"SavedEffectiveContainerSpec", u"1"},
    });
}

ManifestPairs j7PltLoadPlanManifestPairs(const Shipment& shipment) {
    const ManifestHead head{.fileKind = u"PltLoadPlan", .cargoKind = u"J7", .packingModel = u"PalletLayerSeq",
                            .sourceAccount = theAccountProfile.code};
    return manifestPairs(head, {
        {u"PlanId", manifestShipmentId(shipment.name())},
        {u"DataSheet", pick(u"数据", u"data")},
        {u"PltLoadPlanDataFormatVersion", u"1"},
        {u"PlacementPayload", u"J7PltLoadPlanRowsV1"},
        {u"SavedPalletSpecs", u"1"},
        {u"SavedPlacementCargoSpecs", u"1"},
    });
}

void writeVamoShipmentManifest(Exl& book, const Shipment& shipment, const WStr& articlesSheetName) {
    // Each writer does nothing for accounts outside its family; the other three follow the same
    // pattern.
    if (!theAccountProfile.isUnitLoad) return;
    writeFileManifest(book, vamoShipmentManifestPairs(book, shipment, articlesSheetName));
}

void writeH7ShipmentManifest(Exl& book, const WStr& shipmentName, const WStr& containersSheetName) {
    if (!theAccountProfile.isH7) return;
    writeFileManifest(book, h7ShipmentManifestPairs(book, shipmentName, containersSheetName));
}

void writeG7ShipmentManifest(Exl& book, const Shipment& shipment) {
    if (!theAccountProfile.isG7) return;
    writeFileManifest(book, g7ShipmentManifestPairs(shipment));
}

void writeJ7PltLoadPlanManifest(Exl& book, const Shipment& shipment) {
    if (!theAccountProfile.isJ7) return;
    writeFileManifest(book, j7PltLoadPlanManifestPairs(shipment));
}
