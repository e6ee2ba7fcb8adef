/*
 * Draws 2-D plans into one metafile page in the working folder, parses that page's records back
 * into pen colours, font weights, texts and counts of lines and clip exclusions, and checks one
 * drawing rule per test against them. Each test builds a Plan2dWorld, whose StateGuard snapshots
 * the account profile and settings and puts them back, then changes a flag and draws either one
 * label group through openPage or the whole plan through drawWholePlan. Every test ends its
 * canvas, by scope or reset, before calling readPage, which reads the page file and then removes
 * it. Anything a test needs from the canvas itself, such as labelRects or callouts, is copied out
 * before the reset.
 */
#include "selftest/plan2d_tests.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan2d.h"
#include "drawing/plan_bridges.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "drawing/plan_labels.h"
#include "drawing/zxt_groups.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// The profile and the settings as they were before the test.
struct StateGuard {
    // Copied when the guard is built, so the snapshot is the state from before the test changed
    // anything.
    AccountProfile profile = theAccountProfile;
    Settings settings = theSettings;
    // Runs during stack unwinding as well, so a check that throws still undoes the test's profile
    // and setting changes.
    ~StateGuard() {
        theAccountProfile = profile;
        theSettings = settings;
    }
};

// The single file name that every drawing in this file writes to and that readPage reads. Each
// draw overwrites it and readPage removes it, so only one page is ever in use at a time.
const char* const kPage = "viz2d_selftest.emf";

// What a page drew, read back from its records.
struct DrawnText {
    // Page position exactly as written in the text record.
    int32_t x = 0, y = 0;
    WStr text;
    uint32_t colour = 0;
    // These come from the font selected most recently before the text record, not from the text
    // record itself.
    int32_t height = 0, escapement = 0, weight = 0;
    // Set from bit value 4 of the record's option word. The rectangle in clip is copied whether or
    // not this flag is set.
    bool clipped = false;
    PageRect clip;
};
struct Drawn {
    std::vector<uint32_t> penColours;
    std::vector<int32_t> fontWeights;
    std::vector<DrawnText> texts;
    // Only counts are kept for these two record kinds, not their positions.
    size_t lines = 0;
    size_t excludedClips = 0;

    // Returns pointers into texts, so the result is valid only while this Drawn lives and texts is
    // left unchanged.
    std::vector<const DrawnText*> withColour(uint32_t colour) const {
        std::vector<const DrawnText*> out;
        for (const DrawnText& t : texts)
            if (t.colour == colour) out.push_back(&t);
        return out;
    }
};

// Reads a little-endian 32-bit value without any bounds check, so callers must keep at + 3 inside
// b. For example, the bytes 01 02 00 00 give 0x0201.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// Walks the page as a chain of records, each beginning with a type word and a byte size. It tracks
// the current font and text colour so that each text record is stamped with the state in force
// when it was written.
Drawn readPage() {
    std::ifstream in(kPage, std::ios::binary);
    // If the file is missing, b is empty, the loop never runs and an empty Drawn is returned.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Drawn d;
    struct Font {
        int32_t height = 0, escapement = 0, weight = 0;
    };
    // Fonts are keyed by the handle given when they are defined. font holds the current selection
    // and colour holds the current text colour, and both persist across records until they are
    // changed.
    std::map<uint32_t, Font> fonts;
    Font font;
    uint32_t colour = 0;
    size_t at = 0;
    while (at + 8 <= b.size()) {
        const uint32_t type = u32(b, at);
        const uint32_t size = u32(b, at + 4);
        // A size below 8 would stop at from advancing and loop forever, and a size running past
        // the end would read beyond b, so parsing stops at either.
        if (size < 8 || at + size > b.size()) break;
        switch (type) {
            // Two record kinds each add a pen colour, taken from different offsets.
            case 38: d.penColours.push_back(u32(b, at + 24)); break;
            case 95: d.penColours.push_back(u32(b, at + 40)); break;
            // A font definition is stored under its handle. Its weight is logged when the font is
            // created, not when it is used.
            case 82: {
                const Font f{static_cast<int32_t>(u32(b, at + 12)), static_cast<int32_t>(u32(b, at + 20)),
                             static_cast<int32_t>(u32(b, at + 28))};
                fonts[u32(b, at + 8)] = f;
                d.fontWeights.push_back(f.weight);
                break;
            }
            // Selecting a handle that is not in fonts, pens included, leaves the current font as
            // it was.
            case 37:
                if (auto it = fonts.find(u32(b, at + 8)); it != fonts.end()) font = it->second;
                break;
            case 24: colour = u32(b, at + 8); break;
            case 29: ++d.excludedClips; break;
            case 54: ++d.lines; break;
            // The characters are n UTF-16 units found at offset off from the start of the record.
            case 84: {
                DrawnText t;
                t.x = static_cast<int32_t>(u32(b, at + 36));
                t.y = static_cast<int32_t>(u32(b, at + 40));
                const uint32_t n = u32(b, at + 44);
                const uint32_t off = u32(b, at + 48);
                // The loop stops at the end of the file, so a truncated record yields a shorter
                // string instead of reading past b.
                for (uint32_t i = 0; i < n && at + off + 2 * i + 1 < b.size(); ++i)
                    t.text.push_back(static_cast<char16_t>(b[at + off + 2 * i] | b[at + off + 2 * i + 1] << 8));
                t.colour = colour;
                t.height = font.height;
                t.escapement = font.escapement;
                t.weight = font.weight;
                t.clipped = (u32(b, at + 52) & 4u) != 0;
                t.clip = PageRect{static_cast<int32_t>(u32(b, at + 56)), static_cast<int32_t>(u32(b, at + 60)),
                                  static_cast<int32_t>(u32(b, at + 64)), static_cast<int32_t>(u32(b, at + 68))};
                d.texts.push_back(t);
                break;
            }
            default: break;
        }
        at += size;
    }
    // The error_code overload is used so that a missing file does not throw. Removing the page
    // keeps a later test from reading a stale one.
    std::error_code ec;
    std::filesystem::remove(kPage, ec);
    return d;
}

// The block-model world under a fresh guard; blocks of its shapes.
struct Plan2dWorld {
    // Declared before f, so the snapshot is taken before the world is built, and the guard is
    // destroyed, restoring state, after f.
    StateGuard guard;
    BTopologyFixture f = makeBModelTestWorld();

    // Builds a block of shape b with article 0 and every unit in section 0, moved to (x, z) and
    // raised to height y. Tests pass y = 100 to stand a block on top of a 100-high one.
    Ba blockOf(const B& b, int16_t x, int16_t z, int16_t y = 0) const {
        Ba ba = makeTestBaFromB(b);
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = 0;
        ba.moveBy(Xz(x, z));
        ba.pos().y = y;
        return ba;
    }
    // A shape made of one unit of the given entry, interned so that equal shapes share one memo
    // entry.
    B single(int32_t jue) const { return B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(jue))})); }
    // Returns the block's iib, which tests pass to drawGroup or use to look the block up again.
    static uint32_t add(CtrLoad& load, const Ba& ba) {
        load.baMap.emplace(ba.iib, ba);
        return ba.iib;
    }
};

// A page on the plain transform ((x, z) to page (z, x)) or a given one.
std::unique_ptr<PlanCanvas> openPage(CtrLoad* load, int32_t w = 800, int32_t h = 800,
                                     Proj2d transform = Proj2d(1.0f, Xz(0, 0), false)) {
    // The default transform has scale 1, origin (0, 0) and no flip. With Proj2d(1.0f, Xz(400, 0),
    // true), x values 0..300 land on page x 400..100.
    auto canvas = std::make_unique<PlanCanvas>(w, h);
    canvas->transform = transform;
    // The canvas only keeps a pointer to load, so load must outlive the canvas.
    canvas->load = load;
    canvas->open(utf8ToWStr(kPage));
    return canvas;
}

// A load of a floor block, an upper block on it and one by the far wall,
// with stops on both sides, drawn whole on a 1015 x 2500 page.
Drawn drawWholePlan(Plan2dWorld& w, CtrLoad& load, const GapFillResult* view = nullptr) {
    // The two single-unit blocks share one footprint, the second at y = 100, which makes them one
    // stack.
    Plan2dWorld::add(load, w.blockOf(w.single(w.f.jueBase), 0, 0));
    Plan2dWorld::add(load, w.blockOf(w.single(w.f.jueBase), 0, 0, 100));
    Plan2dWorld::add(load, w.blockOf(w.f.doubleBaseB(), 11700, 11000));
    // Side 0 gets six stops and side 1 gets two, for eight scale labels in total. These are the
    // counts checked in the stop-label tests.
    load.wallEdges0 = {0, 100, 11240, 11246, 11260, 11300};
    load.wallEdges1 = {11000, 11100};
    {
        // Scoped so the canvas is destroyed before readPage reads the page.
        PlanCanvas canvas(1015, 2500);
        canvas.open(utf8ToWStr(kPage));
        drawLoadPlan2d(canvas, load, false, false, view != nullptr, view);
    }
    return readPage();
}

// Edges are inclusive, so a rectangle equal to outer counts as inside.
bool inside(const PageRect& r, const PageRect& outer) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

}  // namespace

// Each pass builds its own world, so the guard resets qBlackLines between passes.
void testEmf2dBlackLineSettingControlsStrokes() {
    for (const bool black : {false, true}) {
        Plan2dWorld w;
        theSettings.zxtEmf.qBlackLines.value = black;
        CtrLoad load;
        const Drawn d = drawWholePlan(w, load);
        unitTestCheck(!d.penColours.empty(), "the plan should draw outlines");
        // all_of is true for an empty range, which is why the non-empty check above comes first.
        const bool allBlack = std::all_of(d.penColours.begin(), d.penColours.end(), [](uint32_t c) { return c == 0; });
        unitTestCheck(allBlack == black, "every outline pen should be black exactly when qBlackLines is on");
        // In these tests 0x808080 is the colour read as the scale labels, and 0xDCDCDC is the
        // other colour named in the message as the footer's.
        unitTestCheck(!d.withColour(0x808080).empty() && !d.withColour(0xDCDCDC).empty(),
                      "scale labels and the footer should keep their text colours under either setting");
    }
}

void testEmf2dUnitOrientationVisualLanguage() {
    for (const bool words : {false, true}) {
        Plan2dWorld w;
        // The Chinese UI is switched on so that the searched words appear in the label when text
        // replaces the lines.
        theAccountProfile.chineseUi = true;
        theSettings.zxtEmf.qUnitOrientText.value = words;
        CtrLoad load;
        const uint32_t id = Plan2dWorld::add(load, w.blockOf(w.single(w.f.jueBase), 0, 0));
        // At scale 2 the 100-unit block covers 200 page units.
        openPage(&load, 800, 800, Proj2d(2.0f, Xz(0, 0), false))->drawGroup({id}, false, 24, 0);
        const Drawn d = readPage();
        unitTestCheck(d.lines == (words ? 0u : 5u), "a block should show its carton-top flap lines unless the "
                                                    "orientation is written as text");
        const bool hasWord = std::any_of(d.texts.begin(), d.texts.end(), [](const DrawnText& t) {
            return t.text.find(u"横") != WStr::npos || t.text.find(u"纵") != WStr::npos;
        });
        unitTestCheck(hasWord == words, "the label should carry the Long/Cross word exactly when it replaces the "
                                        "flap lines");
    }
}

void testEmf2dConsolidatesRepeatedLabels() {
    // Filled in the first pass, where consolidate is false, and read in the second, so the order
    // {false, true} matters.
    WStr single;  // the label of one unit, as drawn without consolidation
    for (const bool consolidate : {false, true}) {
        Plan2dWorld w;
        theSettings.zxtEmf.consolidateUnitText.value = consolidate;
        CtrLoad load;
        // Two single-unit blocks, one on the other: one label group.
        Plan2dWorld::add(load, w.blockOf(w.single(w.f.jueBase), 0, 0));
        Plan2dWorld::add(load, w.blockOf(w.single(w.f.jueBase), 0, 0, 100));
        const std::vector<ZxtGroup> groups = baZxtGroups(load.baMap);
        unitTestCheck(groups.size() == 1 && groups[0].size() == 2, "a plain stack should form one label group");
        // Twice the size: the block is 200 units wide on the page.
        openPage(&load, 800, 800, Proj2d(2.0f, Xz(0, 0), false))->drawGroup(groups[0], false, 24, 0);
        const Drawn d = readPage();
        if (!consolidate) {
            unitTestCheck(d.texts.size() == 2 && d.texts[0].text == d.texts[1].text && !d.texts[0].text.empty() &&
                              d.texts[0].text.back() == u';',
                          "without consolidation each unit should keep its own label");
            single = d.texts[0].text;
        } else {
            // The trailing ';' is replaced with " x2;". For example, a single label "A;" becomes
            // "A x2;".
            const WStr merged = single.substr(0, single.size() - 1) + u" x2;";
            unitTestCheck(d.texts.size() == 1 && d.texts[0].text == merged,
                          "two equal stacked units should be drawn as one consolidated label");
        }
    }
}

void testEmf2dQuavPlacesUpperStacksInThreeRows() {
    Plan2dWorld w;
    theAccountProfile.isQuav = true;
    CtrLoad load;
    // UTBASE carrying two UTTOP side by side, one UTTINY on the first: three
    // layers, the middle one of two units. Across the page (x 0..300 is page
    // x 400..100), 100 high.
    const uint32_t id = Plan2dWorld::add(load, w.blockOf(w.f.topEqMemberStackB(), 0, 0));
    // Uses the flipped transform described above, with origin x 400.
    auto canvas = openPage(&load, 800, 800, Proj2d(1.0f, Xz(400, 0), true));
    canvas->drawGroup({id}, false, 24, 0);
    // Copied before the reset below destroys the canvas.
    const std::vector<PageRect> rows = canvas->labelRects;
    canvas.reset();
    const Drawn d = readPage();
    unitTestCheck(rows.size() == 3, "the layer layout should give one label row per unit layer");
    unitTestCheck(d.texts.size() == 4, "every unit of the block should get its own text");
    std::set<int32_t> ys;
    for (const DrawnText& t : d.texts) ys.insert(t.y);
    // Four texts fall into three distinct y values, one for each layer, so the two middle units
    // share a row.
    unitTestCheck(ys.size() == 3, "the texts should stand in three rows");
    // PageRect{100, 0, 400, 100} is the block's page footprint: x 0..300 flipped onto page
    // 400..100, and 100 units high.
    for (const PageRect& r : rows)
        unitTestCheck(inside(r, PageRect{100, 0, 400, 100}), "each label row should lie inside the block");
}

void testEmf2dQuavBridgeLabelsStayInsideTheirFootprints() {
    Plan2dWorld w;
    theAccountProfile.isQuav = true;
    theAccountProfile.chineseUi = true;
    CtrLoad load;
    const B one = w.single(w.f.jueBase);
    // Two floor blocks 400 apart, with the upper block at x 200 and y = 100 bridging them.
    const uint32_t a = Plan2dWorld::add(load, w.blockOf(one, 0, 23750));
    const uint32_t b = Plan2dWorld::add(load, w.blockOf(one, 400, 23750));
    const uint32_t u = Plan2dWorld::add(load, w.blockOf(one, 200, 23750, 100));
    auto canvas = openPage(&load, 900, 400, Proj2d(1.0f, Xz(800, 23500), true));
    const std::vector<Callout> callouts = bridgeCallouts(*canvas, baZxtGroups(load.baMap), false, 24);
    canvas.reset();
    // Called only to remove the page, since the callouts were already computed.
    readPage();
    unitTestCheck(callouts.size() == 1, "a bridge of two floor blocks should get one callout");
    const std::array<uint32_t, 3> ids{a, b, u};
    // Never opened. It only shares the transform so that pageRect gives each block's page
    // footprint.
    PlanCanvas probe(900, 400);
    probe.transform = Proj2d(1.0f, Xz(800, 23500), true);
    for (size_t k = 0; k < 3; ++k) {
        // The labels are in the order a, b, u: the two floor blocks first, then the upper one.
        unitTestCheck(callouts[0].labels[k].block == ids[k], "the callout should name the lower blocks, then the upper");
        const PageRect block = probe.pageRect(load.baMap.at(ids[k]).cPos().rect(), 0.0f);
        unitTestCheck(inside(callouts[0].labels[k].box, block), "each bridge label should stay inside its block");
    }
    // rfind with position 0 only matches at the very start, so this is a starts-with check.
    unitTestCheck(callouts[0].labels[2].text.rfind(u"上 ", 0) == 0, "the upper label should begin with 上");
}

void testEmf2dQuavKeepsUaIdReadableWhenLabelShrinks() {
    Plan2dWorld w;
    theAccountProfile.isQuav = true;
    theArtMaster.addCatalogArt(u"SOFA1234", 100, 100, 100, 1000, 1000);
    CtrLoad load;
    auto canvas = openPage(&load);
    // A box 120 units wide for a label too wide at the full height.
    canvas->drawTextInBox(Rect4(0, 0, 60, 120), u"1234 ABCDEFGHIJ", 0, 24, false);
    canvas.reset();
    const Drawn d = readPage();
    // The label is split into two text records, the first holding "1234".
    unitTestCheck(d.texts.size() == 2, "the article code and the rest should be drawn as two runs");
    unitTestCheck(d.texts[0].text == u"1234" && d.texts[0].height == labelFontHeight(24),
                  "the article code should keep the full label height");
    unitTestCheck(d.texts[1].height < d.texts[0].height, "the rest of the label should shrink");
}

void testEmf2dUsesAccountTextFontWeight() {
    // A fresh world in each pass puts isForp back between passes.
    for (const bool forp : {false, true}) {
        Plan2dWorld w;
        theAccountProfile.isForp = forp;
        CtrLoad load;
        const Drawn d = drawWholePlan(w, load);
        unitTestCheck(!d.fontWeights.empty(), "the plan should write its fonts");
        for (int32_t weight : d.fontWeights)
            unitTestCheck(weight == (forp ? 700 : 400), "every plan font should be bold for forp and regular otherwise");
    }
}

void testEmf2dRotatesTallBaTextWhenEnabled() {
    for (const bool rotate : {false, true}) {
        Plan2dWorld w;
        theSettings.zxtEmf.qRotateTallBaText.value = rotate;
        CtrLoad load;
        // 300 along x is 300 page units tall, 100 wide.
        const uint32_t id = Plan2dWorld::add(load, w.blockOf(w.f.doubleBaseB(), 0, 0));
        openPage(&load)->drawGroup({id}, false, 24, 0);
        const Drawn d = readPage();
        unitTestCheck(d.texts.size() == 2, "both unit labels should be drawn");
        for (const DrawnText& t : d.texts)
            unitTestCheck(t.escapement == (rotate ? 900 : 0), "a tall block's text should turn exactly when enabled");
    }
}

void testEmf2dZStopLabelsStayInsideFrame() {
    Plan2dWorld w;
    CtrLoad load;
    const Drawn d = drawWholePlan(w, load);
    // The margins: x = 0 at page x 983 to the page edge 1015, x = 12000 at 31 to 0.
    const auto labels = d.withColour(0x808080);
    // Eight is the six stops of wallEdges0 plus the two of wallEdges1.
    unitTestCheck(labels.size() == 8, "every stop of both sides should be labelled");
    for (const DrawnText* t : labels) {
        // The clip rectangle, not the text position, decides the side.
        const bool right = t->clip.left >= 983 && t->clip.right <= 1015;
        const bool left = t->clip.left >= 0 && t->clip.right <= 32;
        unitTestCheck(t->clipped && (left || right), "scale labels should lie inside the side margins");
    }
}

void testEmf2dZStopLabelsDoNotOverlap() {
    Plan2dWorld w;
    CtrLoad load;
    const Drawn d = drawWholePlan(w, load);
    std::vector<const DrawnText*> side;
    for (const DrawnText* t : d.withColour(0x808080))
        if (t->clip.left >= 983) side.push_back(t);
    unitTestCheck(side.size() == 6, "the crowded side should label all six stops");
    // Each text's cell (from its top, as many units as its font is high)
    // ends where the next one begins at the latest.
    for (size_t i = 1; i < side.size(); ++i)
        unitTestCheck(side[i]->y >= side[i - 1]->y + side[i - 1]->height, "crowded scale labels should not overlap");
    // The two stops are 6 apart. The check reads 40.0f as the least distance between the two label
    // centres, and the first centre must fall below 11240.
    const std::vector<float> centres = placeScaleLabels({11240, 11246}, 10.0f, 40.0f, 20000.0f);
    unitTestCheck(centres[0] < 11240 && centres[1] > 11246 && centres[1] - centres[0] >= 40.0f,
                  "of two close stops the first label should go before its tick and both stay apart");
}

void testEmf2dQuavFillSheetKeepsTextReadable() {
    Plan2dWorld w;
    theAccountProfile.isQuav = true;
    CtrLoad load;
    GapFillResult view;
    // A honeycomb stack beside the lower floor block.
    view.honeycombs[1] = {{HoneycombPlacement{0, 3, 2, Cuboid(0, 100, 0, 300, 160, 500)}}};
    const Drawn d = drawWholePlan(w, load, &view);
    size_t white = 0, coloured = 0;
    for (const DrawnText& t : d.texts) {
        if (t.text != u"3 蜂窝块") continue;
        (t.colour == 0xFFFFFF ? white : coloured) += 1;
    }
    // Nine texts share the string: eight in white and one in colour.
    unitTestCheck(white == 8 && coloured == 1, "the honeycomb label should be drawn on an eight-fold white halo");
    // Counts clip-exclusion records, so outlines drawn after the fill must exclude it.
    unitTestCheck(d.excludedClips > 0, "outlines drawn after the fill materials should be kept off them");
}

void testEmf2dWorkbookSaveCooksZStops() {
    Plan2dWorld w;
    theAccountProfile.tmpDir = u"";
    theAccountProfile.chineseUi = true;
    theAccountProfile.isUnitLoad = true;
    theSettings.gapFill.enabled = false;
    theSettings.zxtEmf.qFullPage.value = false;
    Shipment s;
    // This name yields kPage as the plan file, so readPage reads the saved plan.
    s.shipmentName = u"viz2d_selftest";  // the plan file is kPage
    // Two blocks by the wall x = 0 (100 long each), one by the far wall.
    Plan2dWorld::add(s.load, w.blockOf(w.single(w.f.jueBase), 0, 0));
    Plan2dWorld::add(s.load, w.blockOf(w.single(w.f.jueBase), 0, 11240));
    const uint32_t far = Plan2dWorld::add(s.load, w.blockOf(w.f.doubleBaseB(), 11700, 11000));
    unitTestCheck(s.load.wallEdges0.empty() && s.load.wallEdges1.empty(), "a new load should have no z stops");
    // makeEmfs fills in the wall stops and marks as a side effect, and the checks below read them.
    const double ratio = makeEmfs(s);
    unitTestCheck(ratio == 1.0, "without a gap-filled drawing the ratio should be 1");
    // Blocks 100 long at z 0 and z 11240 give the stops 0, 100, 11240 and 11340.
    unitTestCheck(s.load.wallEdges0 == std::vector<int16_t>{0, 100, 11240, 11340},
                  "the drawing files should cook the stops of the wall x = 0");
    const BlockPos& p = s.load.baMap.at(far).cPos();
    unitTestCheck(s.load.wallEdges1 == std::vector<int16_t>{p.z0, p.z1},
                  "the drawing files should cook the stops of the far wall");
    // Each pair of consecutive stops becomes one mark.
    unitTestCheck(s.load.wallMarks0 == std::vector<LRange>{LRange(0, 100), LRange(11240, 11340)},
                  "the rows should follow the cooked stops");
    const Drawn d = readPage();
    // Six is the four stops of wallEdges0 plus the two of wallEdges1.
    unitTestCheck(d.withColour(0x808080).size() == 6, "the plan should label every cooked stop");
}
