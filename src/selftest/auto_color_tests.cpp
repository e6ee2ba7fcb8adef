/*
 * Checks the automatic cargo colours: the finish-family classifier of article texts, fixed tints
 * per family and article number, the stroke and 2D fill derived from a colour, properties of the
 * number mixer, that a stamped tint reaches the 3D polygon commands, the guards that keep
 * applyAutoColour from stamping, and the JSON round trip of two colour settings. Failures either
 * throw runtime_error, with an ASCII form of the input, or go through unitTestCheck. Colours are
 * compared as the text rgbaText gives, so each expected value is a fixed hex string.
 */
#include "selftest/auto_color_tests.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/cargo_colours.h"
#include "drawing/finish_family.h"
#include "drawing/proj.h"
#include "drawing/viz3d_commands.h"
#include "drawing/viz3d_drawables.h"
#include "drawing/viz3d_scene.h"
#include "masters/art_master.h"
#include "selftest/unit_test_check.h"

namespace {

// Widening each char works as to_string yields only ASCII digits and a minus sign.
WStr wideDigits(int64_t n) {
    const std::string t = std::to_string(n);
    return WStr(t.begin(), t.end());
}

// Tint of family for number n as text, so tints can be collected in a set of strings.
std::string tintText(uint32_t family, int64_t n) { return rgbaText(autoColor(family, wideDigits(n))); }

// UTF-16 units below 128 as they are, every other one as "?".
std::string asciiOf(const WStr& text) {
    // Used only to build error messages.
    std::string out;
    for (char16_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace

void testAutoColorClassifier() {
    // Product-line words of the catalogue lead every text but the last; only
    // the bed frame's word is itself a finish word (its line is white).
    const std::pair<const char16_t*, uint32_t> rows[] = {
        {u"KALDA drawer ut 36x70 wh stnd/oak effect", 10},
        {u"KALDA drawer 100x35 wso eff AP", 10},
        {u"TORVA p-out tray 50x58 wh st oak eff SCA", 10},
        {u"KALDA drawer 100x58 bsa eff", 6},
        {u"SELJE chest/3 drw 90x83 black-brown", 5},
        {u"KALDA drawer ut 36x70 black/brown", 5},
        {u"LUNDA bookcs 40x28x106 brown walnut eff", 8},
        {u"LUNDA bookcs 40x28x106 birch effect AP", 11},
        {u"LUNDA bookcs 80x28x202 oak effect SCA", 9},
        {u"FJELL gls dr 40x192 black oak effect", 9},
        {u"LUNDA bookcs 80x28x106 dark brown oak effect", 9},
        {u"MOSSA desk 100x48 grey-turquoise AP", 13},
        {u"KALDA drawer 100x35 dark grey", 3},
        {u"FJELL door 60x64 light grey-beige", 1},
        {u"TORVA bds table 40x36 grey AP", 2},
        {u"SELJE chest/3 drw w shlf 70x116 beige", 12},
        {u"SELJE chest/3 drw 78x95 black/frosted glass AP", 4},
        {u"SELJE chest/3 drw 82x81 brown AP", 7},
        {u"FJELL door/drawer front 60x38 dbrn/popl wov", 7},
        {u"MOSSA desk 100x48 white AP", 0},
        {u"SELJE chest/4 drw 78x124 white/frosted glass SCA", 0},
        {u"SELJE chest/4 drw 70x47x90 whi/anc/unlock-func AP", 0},
        {u"NORDVIK bed frm 90x200 AP", 0},
        {u"SELJE chest/4 drw 80x100 yellow AP", 14},
        {u"TORVA cabinet 60x40 lilac", 15},
        {u"", 15},
    };
    // Each text must map to its listed family; the empty text expects family 15.
    for (const auto& [text, family] : rows)
        if (finishFamilyOf(text) != family)
            throw std::runtime_error("classifier family mismatch for: " + asciiOf(text));
}

void testAutoColorVectors() {
    const struct {
        uint32_t family;
        const char16_t* art;
        const char* colour;
    } rows[] = {
        {0, u"30473559", "#EDE9DF"}, {0, u"50361754", "#E5E0CF"}, {0, u"90298124", "#E7DFD3"},
        {1, u"50490850", "#BDC1C4"}, {2, u"40502617", "#AAAFB4"}, {3, u"509197", "#8A8F96"},
        {4, u"30351685", "#88898E"}, {5, u"80481118", "#8F7E6E"}, {6, u"70395970", "#827C73"},
        {7, u"30378680", "#A17558"}, {8, u"90508626", "#99785C"}, {9, u"90565952", "#C39261"},
        {10, u"90355020", "#D5C5A8"}, {11, u"10524625", "#DFC8A1"}, {12, u"40495725", "#CFC2AC"},
        {13, u"483809", "#8BA69F"}, {13, u"10554090", "#7C9A99"}, {14, u"30565417", "#B5995C"},
        {15, u"11223344", "#A6978A"},
    };
    // A single mismatch throws, naming the article number, the expected and the actual text.
    for (const auto& r : rows) {
        const std::string got = rgbaText(autoColor(r.family, r.art));
        if (got != r.colour)
            throw std::runtime_error("autoColor vector mismatch for artno " + asciiOf(r.art) + ": expected " +
                                     r.colour + " got " + got);
    }
    // Two numbers in family 13 must give different tints.
    unitTestCheck(autoColor(13, u"10554090") != autoColor(13, u"483809"),
                  "region-variant artnos should get distinct tints");
}

void testAutoColorDerivations() {
    // The messages give the factors behind the expected values: stroke is the base times 0.58, 2D
    // fill a white premix with k = 0.55.
    const Rgba def = defaultCargoColour();
    unitTestCheck(rgbaText(def) == "#CDB68B", "default cargo color should be pale oak #CDB68B");
    unitTestCheck(rgbaText(strokeColour(def)) == "#776A51", "default stroke should be base x 0.58 = #776A51");
    unitTestCheck(rgbaText(fill2dColour(def)) == "#E4D7BF",
                  "default 2D fill should be white premix k=0.55 = #E4D7BF");
    const Rgba white = familyBaseColour(0);
    unitTestCheck(rgbaText(strokeColour(white)) == "#87847D", "white base stroke should be #87847D");
    unitTestCheck(rgbaText(fill2dColour(white)) == "#F3F0E9", "white base 2D fill should be #F3F0E9");
    // A tint derives its own stroke and fill, which differ from those of the white base.
    const Rgba tint = autoColor(0, u"30473559");
    unitTestCheck(rgbaText(strokeColour(tint)) == "#898781",
                  "tinted stroke should derive from the tint, not the family base");
    unitTestCheck(rgbaText(fill2dColour(tint)) == "#F5F3ED",
                  "tinted 2D fill should derive from the tint, not the family base");
}

void testAutoColorMixerProperties() {
    // Only digits count and leading zeros drop out, so all three texts give one colour.
    unitTestCheck(autoColor(3, u"00509197") == autoColor(3, u"509197"), "leading zeros must not change the color");
    unitTestCheck(autoColor(3, u" 509197 ") == autoColor(3, u"509197"), "non-digit characters must be ignored");
    for (int64_t n = 10000000; n < 10000200; ++n) {
        const Rgba c = autoColor(6, wideDigits(n));
        // max + min of r, g, b, twice the HSL lightness, must stay at 242 or more for 200
        // consecutive family 6 numbers.
        if (std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b}) < 242)
            throw std::runtime_error("dark-family tint fell below the lightness floor: " + rgbaText(c));
    }
    std::set<std::string> distinct;
    // 200 consecutive white numbers must give at least 110 distinct tint texts.
    for (int64_t n = 30470000; n < 30470200; ++n) distinct.insert(tintText(0, n));
    if (distinct.size() < 110)
        throw std::runtime_error("expected >=110 distinct tints across 200 consecutive white artnos, got " +
                                 std::to_string(distinct.size()));
    // Windows of 15 start at 30470000 and step by 15; the loop ends after the first window with
    // start + 15 >= 30470400, so 27 windows are checked, the last from 30470390 to 30470404.
    for (int64_t start = 30470000;; start += 15) {
        std::set<std::string> window;
        for (int64_t n = start; n < start + 15; ++n) window.insert(tintText(0, n));
        if (window.size() < 12)
            throw std::runtime_error("a 15-artno window collapsed below 12 distinct tints at start " +
                                     std::to_string(start));
        if (start + 15 >= 30470400) break;
    }
}

namespace {

// One block (0, 0, 0)-(1000, 800, 900) of one unit, label "seam", opaque
// black and not stamped, no group.
Viz3dDrawable seamBlock() {
    Viz3dDrawable d;
    d.box = Cuboid(0, 0, 0, 1000, 800, 900);
    // The render test takes palette[0] as the style fill for this kind.
    d.kind = kViz3dS8;
    d.cargo.box = d.box;
    d.cargo.orientation = 0;
    d.cargo.unit = Xzy(1000, 800, 900);
    d.cargo.count = Xzy(1, 1, 1);
    d.cargo.label = u"seam";
    // -1 puts the block in no group.
    d.groupIndex = -1;
    return d;
}

bool sameRgb(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The polygon commands of the block's view at yaw 45 and pitch 25.
std::vector<DrawCommand> seamFaces(const Viz3dDrawable& d, const Viz3dPalette& palette) {
    // An 800 x 600 view fitted to a 1200 x 1000 x 1100 box that encloses the block; only
    // kDrawPolygon commands, the faces, are kept.
    const Proj3d proj = Proj3d::fit(800, 600, Cuboid(0, 0, 0, 1200, 1000, 1100), 45, 25);
    const Viz3dScene scene = sortViz3dDrawables({d}, 45, 25);
    DrawCommands out;
    drawViz3dScene(out, proj, scene, palette);
    std::vector<DrawCommand> faces;
    for (const DrawCommand& c : out)
        if (c.type == kDrawPolygon) faces.push_back(c);
    return faces;
}

// Puts qAutoColor back when the test ends.
class AutoColorSettingGuard {
public:
    AutoColorSettingGuard() : saved_(theSettings.ui.qAutoColor.value) {}
    ~AutoColorSettingGuard() { theSettings.ui.qAutoColor.value = saved_; }
    AutoColorSettingGuard(const AutoColorSettingGuard&) = delete;
    AutoColorSettingGuard& operator=(const AutoColorSettingGuard&) = delete;

private:
    // qAutoColor as it was at construction, written back by the destructor.
    bool saved_;
};

// True when applyAutoColour left the block alone: no colour flag, fill and edge still opaque
// black.
bool unstamped(const Viz3dDrawable& d) {
    return !d.cargo.hasColour && d.cargo.fill == Rgba(0, 0, 0, 255) && d.cargo.edge == Rgba(0, 0, 0, 255);
}

}  // namespace

void testAutoColorRenderSeam() {
    const Viz3dPalette palette = Viz3dPalette::defaults();
    const Rgba s8Fill = palette[0];
    Viz3dDrawable block = seamBlock();
    bool styleFill = false;
    // Without a stamp at least one face must use the style fill.
    for (const DrawCommand& c : seamFaces(block, palette)) styleFill = styleFill || sameRgb(c.fill, s8Fill);
    unitTestCheck(styleFill, "unstamped block should render with the style s8Fill");

    const Rgba tint = autoColor(8, u"90508626");
    block.cargo.fill = tint;
    block.cargo.edge = strokeColour(tint);
    block.cargo.hasColour = true;
    bool stamped = false;
    bool keptStyle = false;
    for (const DrawCommand& c : seamFaces(block, palette)) {
        stamped = stamped || sameRgb(c.fill, tint);
        keptStyle = keptStyle || sameRgb(c.fill, s8Fill);
    }
    unitTestCheck(stamped, "stamped block fill should reach the draw commands");
    // Once stamped, no face may keep the style fill.
    unitTestCheck(!keptStyle, "no cargo face should keep the style fill when the block is stamped");
}

void testAutoColorStampGuards() {
    // The guard restores qAutoColor even if a check throws.
    AutoColorSettingGuard guard;
    Viz3dDrawable d = seamBlock();
    // A name the test expects findByName not to find.
    const int32_t unknown = theArtMaster.findByName(u"NOSUCH_AUTOCOLOR_ART");

    theSettings.ui.qAutoColor.value = false;
    d.cargo.applyAutoColour(unknown);
    unitTestCheck(unstamped(d), "autoColor off must not stamp");

    theSettings.ui.qAutoColor.value = true;
    d.cargo.applyAutoColour(unknown);
    unitTestCheck(unstamped(d), "unknown article id must not stamp");

    // -1 is checked as well as the unknown name.
    d.cargo.applyAutoColour(-1);
    unitTestCheck(unstamped(d), "invalid ja must not stamp");
}

void testAutoColorSettingsRoundTrip() {
    ZxtEmfSettings zxt = ZxtEmfSettings::accountDefaults();
    // Account defaults must have qAllCargoWhite on; it is turned off and then round-tripped
    // through a JSON object into a default-built settings object.
    unitTestCheck(zxt.qAllCargoWhite.value, "qAllCargoWhite must default ON (D3f)");
    zxt.qAllCargoWhite.value = false;
    nlohmann::json root = nlohmann::json::object();
    zxt.writeJson(root);
    ZxtEmfSettings back;
    back.readJson(root);
    unitTestCheck(!back.qAllCargoWhite.value, "qAllCargoWhite=false must roundtrip");
    UiSettings ui = UiSettings::accountDefaults();
    // The qAutoColor default must equal the unit-load flag; it is flipped before the round trip so
    // a value that merely stayed at its default cannot pass.
    unitTestCheck(ui.qAutoColor.value == theAccountProfile.isUnitLoad,
                  "qAutoColor account default must follow qVAMO");
    ui.qAutoColor.value = !ui.qAutoColor.value;
    nlohmann::json uiRoot = nlohmann::json::object();
    ui.writeJson(uiRoot);
    UiSettings uiBack;
    uiBack.readJson(uiRoot);
    unitTestCheck(uiBack.qAutoColor.value == ui.qAutoColor.value, "qAutoColor must roundtrip through json");
}
