/*
 * Builds the section identity report of a loaded shipment. Each unit of each block is counted
 * load-wide, then either into the counters of its section, when that section read as unsigned is
 * below the section count, or into the extras buckets by cause. auditFormatVersion parses the
 * manifest's format text separately. SectionIdentityAudit reads the manifest inside the report
 * callback and passes both builders to writeShipmentAuditReport. The console callback then reads
 * sectionCount, nUa and the extras' nUa back out of the finished report.
 */
#include "audits/section_identity_audit.h"

#include <map>
#include <string>
#include <vector>

#include "audits/audit_shipment.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "core/workbook_manifest.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "runs/json_file.h"

using nlohmann::json;

namespace {

// Counters for one section; nUaOrderlessSplit, the orderless units that are not whole, is the one
// counter the load-wide set lacks.
struct StopCounters {
    int32_t nUa = 0, nUaOrderless = 0, nUaStamped = 0, nUaStampless = 0;
    int32_t nUaOrderlessStamped = 0, nUaOrderlessStampless = 0, nUaOrderlessSplit = 0;
};

struct LoadCounters {
    int32_t nUa = 0, nUaStamped = 0, nUaStampless = 0;
    int32_t nUaOrderless = 0, nUaOrderlessStamped = 0, nUaOrderlessStampless = 0;
};

// Sums out-of-range units and their ncp, both in total and per ja; the std::map keeps toJson's
// articles ascending by ja.
struct Bucket {
    int32_t nUa = 0;
    int32_t ncp = 0;
    std::map<uint32_t, int32_t> ncpByJa;

    // A unit's ncp is read once and added to both the total and its ja's entry, so the per-ja
    // values always sum to ncp.
    void add(const Ua& ua) {
        const int32_t n = ua.ncp();
        ++nUa;
        ncp += n;
        ncpByJa[static_cast<uint32_t>(ua.ja)] += n;
    }

    json toJson() const {
        json articles = json::array();
        for (const auto& [ja, n] : ncpByJa) articles.push_back(json{{"ja", ja}, {"ncp", n}});
        return json{{"articles", std::move(articles)}, {"nUa", nUa}, {"ncp", ncp}};
    }
};

// Stamped means the unit holds a receiver unit key other than kNoRcvUnitKey.
bool qStamped(const Ua& ua) { return ua.mSectionRqe != kNoRcvUnitKey; }

}  // namespace

// Parses digit by digit, checking the running value after each digit, so the uint64_t never
// overflows. "12" gives 1, then 12. "4294967295" reaches the limit on its last digit and gives -1.
// "1a" gives -1 at the 'a'.
int64_t auditFormatVersion(const WorkbookManifest& manifest) {
    const WStr text = manifest.value(u"ShipmentDataFormatVersion");
    if (text.empty()) return 1;
    uint64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value >= 4294967295u) return -1;
    }
    return static_cast<int64_t>(value);
}

json sectionIdentityReport(const CtrLoad& load, const WStr& file, const WStr& openWarning, int64_t formatVersion) {
    const int32_t count = load.sectionCount();
    // Refused before the per-section vector is sized, so a huge stored count allocates nothing.
    if (count > kAuditSectionLimit) throwSectionOutOfRange(file, count);
    // A negative count gives zero sections, and then every unit falls into the extras.
    const uint32_t n = count < 0 ? 0u : static_cast<uint32_t>(count);
    std::vector<StopCounters> stops(n);
    LoadCounters all;
    Bucket extras, bound, stamped, storedOut, unset;
    for (const auto& [iib, ba] : load.baMap) {
        for (const Ua& ua : ba.layout.uas) {
            const bool orderless = ua.qUnbound();
            const bool stamp = qStamped(ua);
            ++all.nUa;
            ++(stamp ? all.nUaStamped : all.nUaStampless);
            if (orderless) {
                ++all.nUaOrderless;
                ++(stamp ? all.nUaOrderlessStamped : all.nUaOrderlessStampless);
            }
            // The unsigned cast makes -1 ("no section") very large, so the single test s < n
            // rejects both negative and too-high sections. For example, with n = 3 a unit in
            // section -1 becomes 4294967295 and goes to the extras.
            const uint32_t s = static_cast<uint32_t>(load.sectionOfUa(ua));
            if (s < n) {
                StopCounters& c = stops[s];
                ++c.nUa;
                ++(stamp ? c.nUaStamped : c.nUaStampless);
                if (orderless) {
                    ++c.nUaOrderless;
                    ++(stamp ? c.nUaOrderlessStamped : c.nUaOrderlessStampless);
                    if (!ua.qWhole()) ++c.nUaOrderlessSplit;
                }
                // Units in range never reach the extras buckets.
                continue;
            }
            // Each out-of-range unit goes into "all" and into exactly one cause, tested in order:
            // bound, stamped, stored section other than -1, unset. The four causes therefore sum
            // to "all".
            extras.add(ua);
            if (!orderless)
                bound.add(ua);
            else if (stamp)
                stamped.add(ua);
            else if (ua.iSection != -1)
                storedOut.add(ua);
            else
                unset.add(ua);
        }
    }
    json stopsJson = json::array();
    for (uint32_t s = 0; s < n; ++s) {
        const StopCounters& c = stops[s];
        // rpLists may be shorter than the section count; a section without a list reports rpSize
        // 0.
        const int32_t rpSize = s < load.rpLists.size() ? static_cast<int32_t>(load.rpLists[s].size()) : 0;
        stopsJson.push_back(json{{"iSection", s},
                                 {"nUa", c.nUa},
                                 {"nUaOrderless", c.nUaOrderless},
                                 {"nUaOrderlessSplit", c.nUaOrderlessSplit},
                                 {"nUaOrderlessStamped", c.nUaOrderlessStamped},
                                 {"nUaOrderlessStampless", c.nUaOrderlessStampless},
                                 {"nUaStamped", c.nUaStamped},
                                 {"nUaStampless", c.nUaStampless},
                                 {"rpSize", rpSize}});
    }
    json report = json::object();
    report["schemaVersion"] = 1;
    report["account"] = toUtf8Text(theAccountProfile.code);
    report["file"] = toUtf8Text(file);
    report["sectionCount"] = n;
    report["qMultiSection"] = n > 1;
    report["qOrderCutValid"] = load.qOrderCut();
    report["nUa"] = all.nUa;
    report["afterRecovery"] = json{{"nUaOrderless", all.nUaOrderless},
                                   {"nUaOrderlessStamped", all.nUaOrderlessStamped},
                                   {"nUaOrderlessStampless", all.nUaOrderlessStampless},
                                   {"nUaStamped", all.nUaStamped},
                                   {"nUaStampless", all.nUaStampless}};
    report["stops"] = std::move(stopsJson);
    report["extrasBucket"] = json{{"all", extras.toJson()},
                                  {"byCause",
                                   json{{"boundOrderReceiverNotInGroups", bound.toJson()},
                                        {"stampedReceiverNotInGroups", stamped.toJson()},
                                        {"storedStopOutOfRange", storedOut.toJson()},
                                        {"trulyUnset", unset.toJson()}}}};
    // The -1 that auditFormatVersion returns for unreadable text becomes null.
    if (formatVersion < 0)
        report["formatVersion"] = nullptr;
    else
        report["formatVersion"] = static_cast<uint32_t>(formatVersion);
    if (!openWarning.empty()) report["openWarning"] = toUtf8Text(openWarning);
    return report;
}

bool SectionIdentityAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath) {
    return writeShipmentAuditReport(
        accountId, shipmentPath, reportPath, "[ZTest]",
        [&](const CtrLoad& load, const WStr& openWarning) {
            const int64_t version = auditFormatVersion(readWorkbookManifest(shipmentPath));
            return sectionIdentityReport(load, shipmentPath, openWarning, version);
        },
        u"[SectionIdentityAudit]",
        [](const CtrLoad&, const json& report) {
            // The report is read back with the types sectionIdentityReport wrote (sectionCount as
            // uint32_t), so the two must change together.
            return u" sectionCount=" + utf8ToWStr(std::to_string(report["sectionCount"].get<uint32_t>())) +
                   u" nUa=" + utf8ToWStr(std::to_string(report["nUa"].get<int32_t>())) + u" nExtras=" +
                   utf8ToWStr(std::to_string(report["extrasBucket"]["all"]["nUa"].get<int32_t>()));
        });
}
