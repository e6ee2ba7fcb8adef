/*
 * Implements the --wantbase-cands-png command: it boots an account, resolves a je from text, asks
 * the want-base query for candidate stacks on that je in container spec 0, prints counters, and
 * renders the first candidates as PNG pictures listed in a markdown file. runWantBaseCandsPng
 * wraps runCommand so that any std::exception becomes the usage text and exit code 1. runCommand
 * itself returns 2 to 7 for boot, resolve, folder or listing, no candidates, no container spec and
 * an empty filter result. The helpers read the global masters and memos (theEpMemo, theEqMemo,
 * theE8Memo, theUeMaster, theDMaster), which are filled by the boot and the queries, so they run
 * only after bootDrawingAccount.
 */
#include "runs/wantbase_cands.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/decimal_text.h"
#include "core/text.h"
#include "drawing/emf3d_page.h"
#include "drawing/emf_player.h"
#include "drawing/emf_to_png.h"
#include "drawing/viz3d_commands.h"
#include "drawing/viz3d_order.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/want_base.h"
#include "platform/console.h"
#include "platform/path_text.h"
#include "runs/emf_commands.h"
#include "solver/skeleton/flat_items.h"
#include "solver/stacks/d_master.h"
#include "workbook/zip/atomic_save.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_gen_seeds.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

WStr num(int64_t v) { return intText64(v, false, 1); }

// Flushed at once so error lines keep their place among the flushed output lines.
void err(const WStr& text) {
    console::err(text);
    console::flush();
}

void outFlushedLine(const WStr& text) {
    console::outLine(text);
    console::flush();
}

// Empty text is not a number, and a sign is not a digit, so "-1" falls through to the article
// lookup.
bool onlyDigits(const WStr& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Only ASCII A-Z are lowered; this is enough for the "auto" comparison.
WStr lowered(const WStr& text) {
    WStr out;
    for (char16_t c : text) out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    return out;
}

// The first article whose id (its name) is exactly the text; the article
// count when none is.
int32_t indexOfName(const WStr& text) {
    // Unlike findByArtNoText, deleted articles match here too.
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    for (int32_t ja = 0; ja < n; ++ja)
        if (theArtMaster.at(ja).name == text) return ja;
    return n;
}

// The article whose article number is the number the text begins with,
// else the first live article whose id is the text; the article count when
// none is.
int32_t findByArtNoText(const WStr& text) {
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    try {
        const int32_t artNo = toInt(text);
        for (int32_t ja = 0; ja < n; ++ja)
            if (theArtMaster.at(ja).nArtNo == artNo) return ja;
    } catch (const std::exception&) {
        // No number in the text: only the id can match.
    }
    for (int32_t ja = 0; ja < n; ++ja) {
        const Art& a = theArtMaster.at(ja);
        if (!a.qDeleted && a.name == text) return ja;
    }
    return n;
}

// The je a unit or grid stands for: the low 12 bits of its unit key.
int32_t unitJe(Jje jje) {
    // Any kind other than kJjeUe is read as an E8 grid index, so callers pass only those two
    // kinds.
    if (jjeKind(jje) == kJjeUe) return static_cast<int32_t>(ueKeyJe(theUeMaster.get(jjeIndex(jje)).key));
    return static_cast<int32_t>(ueKeyJe(theE8Memo.at(jjeIndex(jje)).key));
}

// The text after the last "." of the file name replaced by ext.
WStr replaceExtension(const WStr& path, const WStr& ext) {
    // A dot before the last separator belongs to a folder, so ext is appended: "out.d/cand" gives
    // "out.d/cand.emf", "a/x.png" gives "a/x.emf".
    const size_t sep = path.find_last_of(u"\\/");
    const size_t dot = path.find_last_of(u'.');
    if (dot == WStr::npos || (sep != WStr::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}

bool pathTaken(const WStr& path) {
    // An existence check that fails with an error counts as not taken.
    std::error_code ec;
    return std::filesystem::exists(pathFromText(path), ec);
}

// The rate text requirement: the leading decimal number of the text (0
// without one) in ten-thousandths, rounded half up and held to 32 bits.
int32_t rateArg(const WStr& text) {
    // Copying stops at the first NUL or non-ASCII character; strtod then reads the leading number,
    // e.g. "0.85" gives 8500.5, truncated to 8500.
    std::string narrow;
    for (char16_t c : text) {
        if (c == 0 || c >= 0x80) break;
        narrow.push_back(static_cast<char>(c));
    }
    const double rate = std::strtod(narrow.c_str(), nullptr);
    const double scaled = rate * 10000.0 + 0.5;
    // NaN fails this comparison and also yields the minimum.
    if (!(scaled > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}

int runCommand(int argc, const WStr* argv) {
    // Arguments run from argv[2] (account) to argv[13] (baseNhOnly); fewer than 5 or more than 14
    // prints usage.
    if (argc < 5 || argc > 14) {
        printEmfCommandUsage();
        return 1;
    }
    const WStr& account = argv[2];
    const WStr& jeText = argv[3];
    const WStr& folder = argv[4];
    // The last argument of each optionalIntArg call is its default, e.g. top 8 candidates drawn at
    // 450x275.
    const int32_t topN = optionalIntArg(argv, argc, 5, 8);
    const int32_t rateReq = argc >= 10 ? rateArg(argv[9]) : 0;
    const int32_t supplyPerJe = optionalIntArg(argv, argc, 10, 200);
    const int32_t pngW = optionalIntArg(argv, argc, 11, 450);
    const int32_t pngH = optionalIntArg(argv, argc, 12, 275);
    const int32_t baseNhOnly = optionalIntArg(argv, argc, 13, 0);
    // A picture past what the player draws is a bad number like any other.
    if (pngW > kEmfPictureMaxSide || pngH > kEmfPictureMaxSide) throw std::out_of_range("pngW or pngH");

    if (!bootDrawingAccount(account)) return 2;
    const int32_t je = resolveWantBaseJe(jeText);
    if (je < 0) {
        err(u"Could not resolve je/art: " + jeText + u"\n");
        return 3;
    }
    {
        // Errors are swallowed into ec and is_directory is asked again; a path that exists as a
        // file ends with code 4.
        std::error_code ec;
        const std::filesystem::path p = pathFromText(folder);
        if (!std::filesystem::is_directory(p, ec)) {
            std::filesystem::create_directories(p, ec);
            if (!std::filesystem::is_directory(p, ec)) {
                err(u"Failed to create output folder: " + folder + u"\n");
                return 4;
            }
        }
    }
    if (theCtrSpecMaster.count == 0 || theCtrSpecMaster.specs.empty()) {
        err(WStr(u"Invalid jCtrSpec=0\n"));
        return 6;
    }
    const CtrInnerSize inner = theCtrSpecMaster.at(0).innerBoxSize();
    WantBaseQuery query;
    query.supply = wantBaseSupplyList(supplyPerJe);
    // The box is passed as lx, lz, ly, weight, and the line below prints the sizes in that same
    // order.
    query.box = L3v{inner.lx, inner.lz, inner.ly, inner.weight};
    query.rateReq = rateReq;
    console::out(u"using jCtrSpec=0\tl3v=" + num(inner.lx) + u"x" + num(inner.lz) + u"x" + num(inner.ly) + u"\n");

    // The raw want-base answer, keyed by je, is only counted to compare with gCandsBased; a je
    // absent from it prints zeros.
    const EqGen::Answer raw = theEqGen.wbQuery(wantBaseRequest(query), std::nullopt);
    const auto rawIt = raw.find(static_cast<uint32_t>(je));
    int64_t rawCount = 0, rawSideGap = 0;
    if (rawIt != raw.end()) {
        rawCount = static_cast<int64_t>(rawIt->second.size());
        for (uint32_t jeq : rawIt->second)
            if (eqHasSideGap(jeq)) ++rawSideGap;
    }
    console::out(u"eq_wantbase_raw_count=" + num(rawCount) + u"\n");
    console::out(u"eq_wantbase_raw_sidegap_count=" + num(rawSideGap) + u"\n");

    std::vector<uint32_t> kept;
    // Only candidates whose second element is a unit of the requested je are kept; element 0 is
    // the base.
    for (uint32_t jep : gCandsBased(query)) {
        const Ep& ep = theEpMemo.at(jep);
        if (ep.elements.size() < 2 || jjeKind(ep.elements[1]) != kJjeUe) continue;
        if (unitJe(ep.elements[1]) == je) kept.push_back(jep);
    }
    // With baseNhOnly 0 every kept candidate is drawn. With baseNhOnly 2, E8 bases of nH 2 are
    // drawn, other E8 and all Eq bases are not, and bases of other kinds always are.
    int64_t baseE8 = 0, baseE8Nh2 = 0, baseEq = 0, baseEqSideGap = 0;
    std::vector<uint32_t> render;
    for (uint32_t jep : kept) {
        const Jje base = theEpMemo.at(jep).elements[0];
        bool take = baseNhOnly < 1;
        if (jjeKind(base) == kJjeE8) {
            const int32_t nH = theE8Memo.at(jjeIndex(base)).nlwh.nH();
            ++baseE8;
            if (nH == 2) ++baseE8Nh2;
            take = take || nH == baseNhOnly;
        } else if (jjeKind(base) == kJjeEq) {
            ++baseEq;
            if (eqHasSideGap(jjeIndex(base))) ++baseEqSideGap;
        } else {
            take = true;
        }
        if (take) render.push_back(jep);
    }
    console::out(u"q_ebgen_activated=" + num(theSettings.q_ebgen_activated ? 1 : 0) + u"\n");
    console::out(u"q_wantbase_activated=" + num(theSettings.q_wantbase_activated ? 1 : 0) + u"\n");
    console::out(u"q_ebgen_by_height=" + num(theSettings.q_ebgen_by_height ? 1 : 0) + u"\n");
    console::out(u"q_wantbase_use_eq=" + num(theSettings.q_wantbase_use_eq ? 1 : 0) + u"\n");
    console::out(u"gCandsBased jeps_count=" + num(static_cast<int64_t>(kept.size())) + u"\n");
    console::out(u"gCandsBased base_e8_count=" + num(baseE8) + u"\n");
    console::out(u"gCandsBased base_eq_count=" + num(baseEq) + u"\n");
    console::out(u"gCandsBased base_eq_with_sidegap_count=" + num(baseEqSideGap) + u"\n");
    console::out(u"gCandsBased base_e8_nh2_count=" + num(baseE8Nh2) + u"\n");
    console::flush();
    // The counters are printed before this check, so they appear even when exit code 5 follows.
    if (kept.empty()) {
        err(u"No gCandsBased candidates for je=" + num(je) + u"\n");
        return 5;
    }
    if (baseNhOnly >= 1 && render.empty()) {
        err(u"No candidates match baseNhOnly=" + num(baseNhOnly) + u"\n");
        return 7;
    }
    if (baseNhOnly >= 1)
        console::out(u"render_filter_baseNh=" + num(baseNhOnly) + u"\trender_count=" +
                     num(static_cast<int64_t>(render.size())) + u"\n");

    const int32_t boxHeight = inner.ly;
    std::vector<std::pair<uint32_t, WStr>> rendered;
    // A negative topN draws nothing; e.g. topN 8 with 3 matches draws 3.
    const size_t n = std::min(static_cast<size_t>(std::max(topN, 0)), render.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t jep = render[i];
        const Ep& ep = theEpMemo.at(jep);
        const WStr name = candidateFileName(candidateBaseName(je, ep.elements), jep);
        WStr png = folder + u"/" + name + u".png";
        // An existing picture is never overwritten: name.png, then name_d1.png, name_d2.png, and
        // so on.
        for (int64_t k = 1; pathTaken(png); ++k) png = folder + u"/" + name + u"_d" + num(k) + u".png";
        // A failed picture is skipped and left out of the markdown; the loop goes on.
        if (!renderCandidatePng(jep, png, pngW, pngH)) {
            err(u"Failed rendering jep=" + num(jep) + u" to " + png + u"\n");
            continue;
        }
        const int64_t volume = gJjeVol(makeJje(kJjeEp, jep));
        const int32_t jd = gJjeJdBase(ep.elements[0]);
        // rate = volume / (base footprint area × inner height); e.g. volume 600, area 100, height
        // 10 gives 0.6000. No base D, or an area product below 1, gives 0.
        const int64_t area = jd >= 0 ? int64_t{theDMaster.get(static_cast<uint32_t>(jd)).area} : 0;
        const double product = static_cast<double>(area) * static_cast<double>(boxHeight);
        const double rate = product < 1 ? 0.0 : static_cast<double>(volume) / product;
        outFlushedLine(png + u"\tjep=" + num(jep) + u"\tvol=" + num(volume) + u"\trate=" + decimalText(rate, 4));
        rendered.emplace_back(jep, png);
    }
    const WStr md = folder + u"/wantbase_cands.md";
    if (!writeWantbaseCandsMd(folder, rendered, je)) {
        // Reported, not passed over: a listing that is missing must not look
        // written.
        err(u"Failed to write " + md + u"\n");
        return 4;
    }
    outFlushedLine(md);
    return 0;
}

}  // namespace

// Any std::exception, including the picture-size out_of_range and toInt failures, becomes exit
// code 1 with usage.
int runWantBaseCandsPng(int argc, const WStr* argv) {
    try {
        return runCommand(argc, argv);
    } catch (const std::exception&) {
        err(WStr(u"Invalid arguments for --wantbase-cands-png\n"));
        printEmfCommandUsage();
        return 1;
    }
}

// "auto" (any case) takes the first je that wantBaseJes finds for one unit of supply per je, or -1
// if there is none. Digits are an entry index checked against theEMaster's count. Other text is
// matched to an article by exact name first, then by number or live name, and that article's je is
// returned.
int32_t resolveWantBaseJe(const WStr& text) {
    if (lowered(text) == u"auto") {
        const std::vector<int32_t> jes = wantBaseJes(wantBaseSupplyList(1));
        return jes.empty() ? -1 : jes.front();
    }
    if (onlyDigits(text)) {
        int32_t je = -1;
        try {
            je = toInt(text);
        } catch (const std::out_of_range&) {
            return -1;  // more digits than any entry count
        }
        return je < theEMaster.count() ? je : -1;
    }
    const int32_t n = static_cast<int32_t>(theArtMaster.arts.size());
    int32_t ja = indexOfName(text);
    if (ja >= n) ja = findByArtNoText(text);
    if (ja >= n) return -1;
    return theArtMaster.at(ja).je;
}

// The base D's footprints are tried in order and the first one on which placeUnits places anything
// wins. The failure reasons no_base_l2, no_s8 and no_sa8p tell which stage came up empty.
bool renderCandidatePng(uint32_t jep, const WStr& pngPath, int32_t width, int32_t height) {
    const WStr tag = u"render_debug jep=" + num(jep) + u"\treason=";
    const Ep& ep = theEpMemo.at(jep);
    std::vector<FootprintItem> footprints;
    if (ep.jdBase >= 0) footprints = theDMaster.get(static_cast<uint32_t>(ep.jdBase)).fpList;
    if (footprints.empty()) {
        err(tag + u"no_base_l2\n");
        return false;
    }
    TBoxes placed;
    for (const FootprintItem& f : footprints) {
        placed = ep.placeUnits(RectTag(Rect4::fromSize(f.extent), 0), Corner{});
        if (!placed.empty()) break;
    }
    if (placed.empty()) {
        err(tag + u"no_s8\n");
        return false;
    }
    const TBoxes boxes = flatItemsBoxes(flatItemsCopy(placed));
    if (boxes.empty()) {
        err(tag + u"no_sa8p\n");
        return false;
    }

    // Back to front for the view of the picture.
    std::vector<uint32_t> order(boxes.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    if (boxes.size() >= 2) {
        std::vector<Viz3dItem> items;
        for (uint32_t i = 0; i < boxes.size(); ++i) items.push_back(Viz3dItem{boxes[i].box, 0, i, WStr()});
        order = gViz3dSortedIs(items, ViewDir3d::fromAngles(45.0f, 25.0f));
    }
    // The union of all boxes, seeded with the first, so fitView frames the whole stack.
    Cuboid bound = boxes[0].box;
    for (const TBox& b : boxes) {
        bound.x0 = std::min(bound.x0, b.box.x0);
        bound.z0 = std::min(bound.z0, b.box.z0);
        bound.y0 = std::min(bound.y0, b.box.y0);
        bound.x1 = std::max(bound.x1, b.box.x1);
        bound.z1 = std::max(bound.z1, b.box.z1);
        bound.y1 = std::max(bound.y1, b.box.y1);
    }

    // The EMF is written beside the PNG under the same name.
    const WStr emfPath = replaceExtension(pngPath, u".emf");
    {
        Emf3dPage page(width, height);
        page.open(emfPath);
        page.fitView(bound, 45, 25);
        const Viz3dPalette palette = Viz3dPalette::defaults();
        DrawCommands commands;
        for (uint32_t i : order)
            drawCargoBlock(commands, page.proj, Viz3dCargo::fromBox(boxes[i], WStr()), palette[0], palette[1],
                           palette[2], palette[3], 1.0f, 12);
        page.drawItems(commands);
        page.drawCaption(theAccountProfile.title);
        page.close();
    }
    // The EMF is removed whether or not the conversion worked; removal errors are ignored.
    const bool ok = emfToPng(emfPath, pngPath, width, height);
    std::error_code ec;
    std::filesystem::remove(pathFromText(emfPath), ec);
    if (!ok) err(tag + u"emf2png_failed\n");
    return ok;
}

// Images are linked by file name only, so the markdown and the pictures must stay in one folder.
// The atomic save's error text is discarded; only the boolean reaches the caller.
bool writeWantbaseCandsMd(const WStr& folder, const std::vector<std::pair<uint32_t, WStr>>& rendered, int32_t je) {
    std::string text = "# WantBase Candidates\n\n";
    text += "- jeWantBase: " + std::to_string(je) + "\n";
    text += "- rendered: " + std::to_string(rendered.size()) + "\n\n";
    for (const auto& [jep, png] : rendered)
        text += "## jep " + std::to_string(jep) + "\n\n![](" + wstrToUtf8(fileNameOfPath(png)) + ")\n\n";
    std::error_code ec;
    if (!std::filesystem::is_directory(pathFromText(folder), ec)) return false;  // made by the command, not here
    WStr error;
    return saveFileAtomic(pathFromText(folder + u"/wantbase_cands.md"), text.data(), text.size(), error);
}

// A gap exists when the members' areas sum to less than their bounding rectangle, e.g. rectangles
// x 0–2 and 3–5 over z 0–3 sum to 12 against 15: true. Fewer than two members: false.
bool eqHasSideGap(uint32_t jeq) {
    const Eq& eq = theEqMemo.at(jeq);
    if (eq.members.size() < 2) return false;
    int64_t sum = 0;
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool first = true;
    for (const EqMember& m : eq.members) {
        const Rect4 r = m.rect();
        sum += int64_t{r.x1 - r.x0} * (r.z1 - r.z0);
        if (first) {
            x0 = r.x0, z0 = r.z0, x1 = r.x1, z1 = r.z1;
            first = false;
        } else {
            x0 = std::min<int32_t>(x0, r.x0);
            z0 = std::min<int32_t>(z0, r.z0);
            x1 = std::max<int32_t>(x1, r.x1);
            z1 = std::max<int32_t>(z1, r.z1);
        }
    }
    return sum < int64_t{x1 - x0} * (z1 - z0);
}

// fallback is returned only when an Ep or Eq along the way is empty.
int32_t jjeBaseJe(Jje jje, int32_t fallback) {
    // An Ep or Eq may nest another; follow the bottom down until a unit or
    // grid is reached.
    for (;;) {
        const uint32_t kind = jjeKind(jje);
        if (kind == kJjeEp) {
            const Ep& ep = theEpMemo.at(jjeIndex(jje));
            if (ep.elements.empty()) return fallback;
            jje = ep.elements.front();
        } else if (kind == kJjeEq) {
            const Eq& eq = theEqMemo.at(jjeIndex(jje));
            if (eq.members.empty()) return fallback;
            jje = eq.members.front().jje;
        } else {
            return unitJe(jje);
        }
    }
}

// Gives "je<b><suffix>_je<t>". For example, an E8 base grid of je 12 with nL 3 and nW 2 under a
// top unit of je 7 gives "je12_nlxnw3x2_je7". An Eq base of 4 members gives "_eq4", with b taken
// from its first member's chain.
WStr candidateBaseName(int32_t je, const std::vector<Jje>& elements) {
    int32_t b = je;
    WStr suffix;
    if (!elements.empty()) {
        const Jje first = elements[0];
        if (jjeKind(first) == kJjeE8) {
            const E8& e8 = theE8Memo.at(jjeIndex(first));
            b = static_cast<int32_t>(ueKeyJe(e8.key));
            suffix = u"_nlxnw" + num(e8.nlwh.nL()) + u"x" + num(e8.nlwh.nW());
        } else if (jjeKind(first) == kJjeEq) {
            suffix = u"_eq" + num(static_cast<int64_t>(theEqMemo.at(jjeIndex(first)).members.size()));
            b = jjeBaseJe(first, je);
        }
    }
    const int32_t t = elements.size() >= 2 ? jjeBaseJe(elements[1], je) : je;
    return u"je" + num(b) + suffix + u"_je" + num(t);
}

WStr candidateFileName(const WStr& name, uint32_t jep) {
    static const WStr kUnsafe = u"\"*/:<>?|\\";
    WStr out;
    for (char16_t c : name) out.push_back(c < 0x20 || kUnsafe.find(c) != WStr::npos ? u'_' : c);
    while (!out.empty() && (out.back() == u'.' || out.back() == u' ')) out.pop_back();
    if (out.empty()) return u"je" + num(jep);
    return out;
}
