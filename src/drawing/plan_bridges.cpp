/*
 * Finds the bridge blocks of account quav, lays out their three-label callouts, moves or drops
 * callouts that would cover fill materials in the gap-filled plan, and draws the blocks and
 * callouts. bridgeCallouts runs first and gives each callout its font height and label boxes.
 * relocateCallouts then checks that list against the air-bag and honeycomb boxes of a
 * GapFillResult, and for a callout it moves it routes two leaders with routeLeader.
 * drawBridgeBlocks and drawCallout paint a finished callout, and drawCallout adds its boxes to the
 * canvas's labelRects. Every step reads the canvas's load, and all positions are page units from
 * PlanCanvas::pageRect.
 */
#include "drawing/plan_bridges.h"

#include <algorithm>
#include <optional>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/std_errors.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "drawing/plan_labels.h"
#include "edit/gap_view.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"

namespace {

// The x and z extents of a box, its footprint on the floor plan; used below for the air-bag and
// honeycomb boxes.
Rect4 footprintOf(const Cuboid& c) { return Rect4(c.x0, c.z0, c.x1, c.z1); }

// Edges may coincide, so a text box exactly the size of its slot still counts as inside.
bool insidePage(const PageRect& inner, const PageRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Strict: two rectangles that only share an edge, such as right 100 and left 100, do not overlap.
bool xOverlap(const PageRect& a, const PageRect& b) { return a.left < b.right && b.left < a.right; }

void moveBy(PageRect& r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

bool hitsAny(const PageRect& r, const std::vector<PageRect>& obstacles) {
    for (const PageRect& o : obstacles)
        if (intersectPageRects(r, o)) return true;
    return false;
}

// An upper block on exactly two supports with nothing above it, where each support sits at y 0,
// rests on nothing and carries exactly one block.
bool isBridge(const BaMap& map, const Ba& upper) {
    if (upper.below.size() != 2 || !upper.above.empty()) return false;
    for (uint32_t id : upper.below) {
        const Ba& lower = mapAt(map, id);
        if (lower.cPos().y != 0 || !lower.below.empty() || lower.above.size() != 1) return false;
    }
    return true;
}

// The leader of one moved label, or none when no free corridor is wide
// enough or a segment would cross an obstacle.
std::optional<std::array<PagePoint, 4>> routeLeader(const PlanCanvas& canvas, uint32_t ownBlock,
                                                    const PageRect& blockRect, int32_t corridorLo,
                                                    int32_t corridorHi, const PageRect& labelBox,
                                                    const PageRect& stayingBox,
                                                    const std::vector<PageRect>& fillObstacles, int32_t f,
                                                    int32_t g) {
    const CtrLoad& load = *canvas.load;
    // The obstacles are every block but the leader's own, every flat list, the other lower label's
    // box, and the nose and door recess of both sides; the same list later tests each segment.
    std::vector<PageRect> obstacles;
    for (const auto& [iib, ba] : load.baMap)
        if (iib != ownBlock) obstacles.push_back(canvas.pageRect(ba.cPos().rect(), 0.0f));
    for (const FlatItems& items : load.flatLists) obstacles.push_back(canvas.pageRect(flatItemsFootprint(items), 0.0f));
    obstacles.push_back(stayingBox);
    const CtrSpec& spec = load.ctrSpec();
    for (int side = 0; side < 2; ++side) {
        obstacles.push_back(canvas.pageRect(spec.noseRect(side), 0.0f));
        obstacles.push_back(canvas.pageRect(spec.doorRecessRect(side), 0.0f));
    }
    // The leader starts one unit inside the block's bottom edge, so its dot sits on the block.
    const int32_t startY = blockRect.bottom - 1;
    std::vector<std::pair<int32_t, int32_t>> blocked;
    for (const PageRect& o : obstacles) {
        // Empty or inverted rectangles block nothing.
        if (o.left >= o.right || o.top >= o.bottom) continue;
        const PageRect grown = inflatePageRect(o, 3, 3);
        // Only obstacles that reach into the band from startY to f, which holds the first vertical
        // run, can block the drop; each is grown by 3 so the line keeps that margin.
        if (grown.bottom > startY && grown.top < f) blocked.emplace_back(grown.left, grown.right);
    }
    // With the intervals sorted by left edge, the sweep below can track the right end of the
    // blocked prefix in cursor.
    std::stable_sort(blocked.begin(), blocked.end());
    // The widest free gap of [corridorLo, corridorHi] between the intervals.
    int32_t bestLo = 0, bestHi = -1;
    int32_t cursor = corridorLo;
    // The best width starts at -1, so the first offer of width 0 or more is taken; a later gap
    // replaces it only when it is strictly wider, so ties keep the leftmost gap.
    auto offer = [&](int32_t lo, int32_t hi) {
        lo = std::max(lo, corridorLo);
        hi = std::min(hi, corridorHi);
        if (hi - lo > bestHi - bestLo) {
            bestLo = lo;
            bestHi = hi;
        }
    };
    // For corridor 100..200 and blocked (90,120) and (150,160): cursor moves to 120, the gap
    // 120..150 (30) is offered, cursor moves to 160, and the tail 160..200 (40) wins, so c is 180.
    for (const auto& [lo, hi] : blocked) {
        if (lo > cursor) offer(cursor, lo);
        cursor = std::max(cursor, hi);
    }
    offer(cursor, corridorHi);
    // A gap narrower than 6 gives no leader; this includes a fully blocked or inverted corridor,
    // whose width is negative.
    if (bestHi - bestLo < 6) return std::nullopt;
    // The leader drops from the gap's middle to f, runs across to the label's centre x, and drops
    // again to g, the label's top after relocateCallouts moves it.
    const int32_t c = (bestLo + bestHi) / 2;
    const int32_t m = (labelBox.left + labelBox.right) / 2;
    const std::array<PagePoint, 4> leader{PagePoint{c, startY}, PagePoint{c, f}, PagePoint{m, f}, PagePoint{m, g}};
    // Each segment, taken as a 1-unit-wide rectangle grown by 2, must miss every obstacle,
    // including those outside the drop band.
    for (size_t i = 0; i + 1 < leader.size(); ++i) {
        const PagePoint& a = leader[i];
        const PagePoint& b = leader[i + 1];
        const PageRect seg = inflatePageRect(
            PageRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1}, 2, 2);
        if (hitsAny(seg, obstacles)) return std::nullopt;
    }
    // The label box itself must also stay off the fill materials.
    if (hitsAny(labelBox, fillObstacles)) return std::nullopt;
    return leader;
}

}  // namespace

std::vector<Callout> bridgeCallouts(PlanCanvas& canvas, const std::vector<ZxtGroup>& groups, bool wide, int32_t fs) {
    std::vector<Callout> out;
    if (!theAccountProfile.isQuav || !canvas.load) return out;
    const CtrLoad& load = *canvas.load;
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    for (const ZxtGroup& group : groups) {
        // Only a group holding a single block can be a bridge; that block is the upper one.
        if (group.size() != 1) continue;
        const Ba& upper = mapAt(load.baMap, group.front());
        if (!isBridge(load.baMap, upper)) continue;
        Callout callout;
        std::array<PageRect, 3> rects;
        const std::array<uint32_t, 3> ids{upper.below[0], upper.below[1], upper.iib};
        bool ok = true;
        for (size_t k = 0; k < 3 && ok; ++k) {
            const std::vector<ZxtLabel> labels =
                zxtGroupLabels(ZxtGroup{ids[k]}, load.baMap, canvas.multiSection, wide, z.consolidateUnitText.value, &load);
            // Each of the three blocks must label as one entry of one unit; otherwise the whole
            // bridge gets no callout.
            if (labels.size() != 1 || !labels.front().single) {
                ok = false;
                break;
            }
            callout.labels[k].block = ids[k];
            callout.labels[k].text = labels.front().text;
            rects[k] = canvas.pageRect(mapAt(load.baMap, ids[k]).cPos().rect(), 0.0f);
            if (z.qRotateTallBaText.value && rects[k].bottom - rects[k].top > rects[k].right - rects[k].left) ok = false;
        }
        // Lower blocks sharing page x would put their labels in the same column of the lower half.
        if (!ok || xOverlap(rects[0], rects[1])) continue;
        WStr& upperText = callout.labels[2].text;
        // Texts under 3 characters lose their first character, and an empty text stays empty;
        // longer texts lose the first character and the last two, so a 6-character abcdef becomes
        // bcd and is shown as Upper bcd;.
        upperText = upperText.size() < 3 ? upperText.substr(std::min<size_t>(1, upperText.size()))
                                         : upperText.substr(1, upperText.size() - 3);
        upperText = (theAccountProfile.chineseUi ? WStr(u"上 ") : WStr(u"Upper ")) + upperText + u";";
        // The callout spans the vertical union of the three page rectangles. For top 100 and
        // bottom 161, mid is 130, and after the 2-unit shrink the lower boxes run from 132 to 159.
        const int32_t top = std::min({rects[0].top, rects[1].top, rects[2].top});
        const int32_t bottom = std::max({rects[0].bottom, rects[1].bottom, rects[2].bottom});
        const int32_t mid = top + (bottom - top) / 2;
        std::array<PageRect, 3> boxes{PageRect{rects[0].left, mid, rects[0].right, bottom},
                                      PageRect{rects[1].left, mid, rects[1].right, bottom},
                                      PageRect{rects[2].left, top, rects[2].right, mid}};
        for (PageRect& b : boxes) b = inflatePageRect(b, -2, -2);
        bool placed = false;
        // Font heights are tried downward from labelFontHeight(fs) to fs, and the first that fits
        // wins, so the callout gets the largest fitting font.
        for (int32_t h = labelFontHeight(fs); h >= fs && !placed; --h) {
            const LogFontW font = planLogFont(h, 0, 0);
            std::array<PageRect, 3> texts;
            bool fits = true;
            for (size_t k = 0; k < 3 && fits; ++k) {
                const TextSize ext = textExtent(font, callout.labels[k].text);
                const PageRect& b = boxes[k];
                // Each text is centred in its box, and its extent grown by 2 must stay inside; the
                // 2 units match the offset at which drawCallout writes the text.
                const int32_t left = b.left + (b.right - b.left - ext.cx) / 2;
                const int32_t topT = b.top + (b.bottom - b.top - ext.cy) / 2;
                texts[k] = inflatePageRect(PageRect{left, topT, left + ext.cx, topT + ext.cy}, 2, 2);
                fits = insidePage(texts[k], b);
            }
            if (!fits) continue;
            if (intersectPageRects(texts[0], texts[1]) || intersectPageRects(texts[0], texts[2]) ||
                intersectPageRects(texts[1], texts[2]))
                continue;
            callout.fontHeight = h;
            for (size_t k = 0; k < 3; ++k) callout.labels[k].box = texts[k];
            placed = true;
        }
        // A bridge whose texts fit no height is left out.
        if (placed) out.push_back(std::move(callout));
    }
    return out;
}

void relocateCallouts(PlanCanvas& canvas, std::vector<Callout>& callouts, const GapFillResult& view) {
    if (!canvas.load) return;
    const CtrLoad& load = *canvas.load;
    // Fill boxes are grown by 2.0 before conversion, so a label within about 2 units of a bag or
    // panel counts as covering it.
    std::vector<PageRect> fills;
    for (const auto& [key, bags] : view.airBags)
        for (const DunnagePlacement& bag : bags) fills.push_back(canvas.pageRect(footprintOf(bag.box), 2.0f));
    for (const auto& [key, perUnit] : view.honeycombs)
        for (const auto& stacks : perUnit)
            for (const HoneycombPlacement& stack : stacks) fills.push_back(canvas.pageRect(footprintOf(stack.box), 2.0f));
    auto touches = [&](const Callout& c) {
        for (const CalloutLabel& l : c.labels)
            if (hitsAny(l.box, fills)) return true;
        return false;
    };
    // The number of callouts covering a fill decides below whether any of them may move.
    int32_t hits = 0;
    for (const Callout& c : callouts)
        if (touches(c)) ++hits;

    std::vector<Callout> kept;
    const int32_t H = canvas.height;
    const int32_t W = canvas.width;
    // g, 3 units above the page height, becomes the moved labels' top; f, 8 units above g, is the
    // row where the leaders run across.
    const int32_t g = H - 3;
    const int32_t f = H - 11;
    // c is a copy, so its boxes and leaders change only in the kept list, which replaces callouts
    // at the end.
    for (Callout c : callouts) {
        if (!touches(c)) {
            kept.push_back(std::move(c));
            continue;
        }
        // A covering callout moves only when it is the sole one; with two or more, every covering
        // callout is dropped.
        if (hits != 1) continue;
        const bool hit0 = hitsAny(c.labels[0].box, fills);
        const bool hit1 = hitsAny(c.labels[1].box, fills);
        // Exactly one lower label must be hit; whether the upper label is hit does not matter
        // here, since it moves in every case.
        if (hit0 == hit1) continue;
        const size_t moved = hit0 ? 0 : 1;
        const size_t staying = 1 - moved;
        const Ba& movedBa = mapAt(load.baMap, c.labels[moved].block);
        const Ba& stayingBa = mapAt(load.baMap, c.labels[staying].block);
        if (!load.clearToDoor(movedBa) || !load.clearToDoor(stayingBa)) continue;
        // Block rectangles shrunk by 1 match the ones drawBridgeBlocks draws; the upper one,
        // shrunk 3 more, is its dashed outline, from which its leader starts.
        const PageRect movedRect = canvas.pageRect(movedBa.cPos().rect(), -1.0f);
        const PageRect stayingRect = canvas.pageRect(stayingBa.cPos().rect(), -1.0f);
        const PageRect upperRect =
            inflatePageRect(canvas.pageRect(mapAt(load.baMap, c.labels[2].block).cPos().rect(), -1.0f), -3, -3);
        // A block qualifies when its bottom lies within 80 units above g and above f; with H 600
        // (g 597, f 589) that means bottoms from 517 to 588.
        auto nearBottom = [&](const PageRect& r) { return g - r.bottom <= 80 && r.bottom < f; };
        if (!nearBottom(movedRect) || !nearBottom(upperRect)) continue;
        PageRect& movedBox = c.labels[moved].box;
        PageRect& upperBox = c.labels[2].box;
        // Both boxes keep their size and x and get their top at g, below the drawing.
        moveBy(movedBox, 0, g - movedBox.top);
        moveBy(upperBox, 0, g - upperBox.top);
        // The moved label goes on its own block's side, and the upper label goes on the other
        // side.
        const bool movedLeft = movedRect.left < stayingRect.left;
        PageRect& leftBox = movedLeft ? movedBox : upperBox;
        PageRect& rightBox = movedLeft ? upperBox : movedBox;
        // A gap under 12 units pushes the right box over: if the left box ends at 300 and the
        // right starts at 290, push is 22 and the right box then starts at 312.
        const int32_t push = leftBox.right - rightBox.left + 12;
        if (push > 0) moveBy(rightBox, push, 0);
        // A right box past W - 2 shifts both boxes left together, which keeps their gap.
        const int32_t over = rightBox.right - (W - 2);
        if (over > 0) {
            moveBy(leftBox, -over, 0);
            moveBy(rightBox, -over, 0);
        }
        // With the top at H - 3, a box more than 53 units tall ends over 50 below the page and is
        // dropped; so is a pair pushed to the left page edge.
        if (leftBox.left <= 1 || leftBox.bottom - H > 50 || rightBox.bottom - H > 50) continue;
        // Leaders: the moved lower label, then the upper one.
        const PageRect& leftLower = movedRect.left <= stayingRect.left ? movedRect : stayingRect;
        const PageRect& rightLower = movedRect.left <= stayingRect.left ? stayingRect : movedRect;
        // The lower leader drops within the moved block, 3 units in from each side.
        const auto lowerLeader = routeLeader(canvas, c.labels[moved].block, movedRect, movedRect.left + 3,
                                             movedRect.right - 3, movedBox, c.labels[staying].box, fills, f, g);
        if (!lowerLeader) continue;
        // The upper leader must drop through the part of the upper block between the two lower
        // blocks, 3 units in from their edges; with no room there, routeLeader finds no gap.
        const auto upperLeader = routeLeader(
            canvas, c.labels[2].block, upperRect, std::max(upperRect.left, leftLower.right) + 3,
            std::min(rightLower.left, upperRect.right) - 3, upperBox, c.labels[staying].box, fills, f, g);
        if (!upperLeader) continue;
        c.leaders = {*lowerLeader, *upperLeader};
        auto span = [](const std::array<PagePoint, 4>& l) {
            int32_t lo = l[0].x, hi = l[0].x;
            for (const PagePoint& p : l) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            return std::pair<int32_t, int32_t>(lo, hi);
        };
        const auto [aLo, aHi] = span(c.leaders[0]);
        const auto [bLo, bHi] = span(c.leaders[1]);
        // For spans 100..120 and 123..140 the test holds and the callout is dropped; with 124..140
        // it fails and the callout stays.
        if (aLo - 4 < bHi && bLo - 4 < aHi) continue;  // within 4 units of each other
        kept.push_back(std::move(c));
    }
    callouts = std::move(kept);
}

void PlanCanvas::drawBridgeBlocks(const Callout& callout) {
    if (!load || !dc) return;
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    // The lower blocks are white with the slate outline; their flap marks are left out when
    // qUnitOrientText is on.
    for (size_t k = 0; k < 2; ++k)
        drawRect(mapAt(load->baMap, callout.labels[k].block).cPos().rect(), -1.0f, 0xFFFFFF, 0x908070,
                 !z.qUnitOrientText.value, false);
    const Rect4 upper = mapAt(load->baMap, callout.labels[2].block).cPos().rect();
    // This is 3 units inside the page rectangle less 1, the same rectangle from which
    // relocateCallouts starts the upper leader.
    const PageRect shrunk = inflatePageRect(pageRect(upper, -1.0f), -3, -3);
    const int32_t oldMode = dc->setBkMode(kTransparent);
    // The null brush keeps the upper rectangle unfilled, so the lower blocks drawn before it stay
    // visible.
    const uint32_t oldBrush = dc->selectObject(kStockNullBrush);
    const uint32_t dashed = dc->extCreatePen(kPsGeometric | kPsDash, 2, 0x000000);
    const uint32_t oldPen = dc->selectObject(dashed);
    dc->rectangle(shrunk);
    if (!z.qUnitOrientText.value) {
        const uint32_t thin = dc->createPen(kPsSolid, 1, z.qBlackLines.value ? 0u : 0xC3B9B0u);
        dc->selectObject(thin);
        for (const auto& seg : flapLines(upper)) drawLine(seg[0], seg[1]);
        // The dashed pen goes back in before thin is deleted, so no selected pen is ever deleted.
        dc->selectObject(dashed);
        dc->deleteObject(thin);
    }
    dc->selectObject(oldPen);
    dc->selectObject(oldBrush);
    dc->setBkMode(oldMode);
    // dashed is deleted only after oldPen has replaced it.
    dc->deleteObject(dashed);
}

void PlanCanvas::drawCallout(const Callout& callout) {
    if (!dc) return;
    // Only relocated callouts have leaders.
    if (!callout.leaders.empty()) {
        const uint32_t pen = dc->createPen(kPsSolid, 1, 0x000000);
        const uint32_t oldPen = dc->selectObject(pen);
        const uint32_t oldBrush = dc->selectObject(kStockBlackBrush);
        for (const auto& leader : callout.leaders) {
            dc->polyline(std::vector<PagePoint>(leader.begin(), leader.end()));
            const PagePoint& p = leader.front();
            // A 5 × 5 black dot marks the leader's start, inside its block.
            dc->ellipse(PageRect{p.x - 2, p.y - 2, p.x + 3, p.y + 3});
        }
        dc->selectObject(oldBrush);
        dc->selectObject(oldPen);
        dc->deleteObject(pen);
    }
    const uint32_t font = makePlanFont(dc.get(), callout.fontHeight, 0, 0);
    const uint32_t oldFont = dc->selectObject(font);
    const uint32_t oldColour = dc->setTextColor(0x000000);
    const int32_t oldMode = dc->setBkMode(kTransparent);
    const uint32_t oldAlign = dc->setTextAlign(kTaLeft | kTaTop);
    for (const CalloutLabel& label : callout.labels) {
        // Leaders are drawn first, so these white boxes cover their ends at the labels' tops.
        fillPageRect(dc.get(), label.box, kStockWhiteBrush);
        drawPlanText(dc.get(), label.box.left + 2, label.box.top + 2, label.text);
        // Later passes see the callout's boxes as taken.
        labelRects.push_back(label.box);
    }
    dc->setTextAlign(oldAlign);
    dc->setBkMode(oldMode);
    dc->setTextColor(oldColour);
    dc->selectObject(oldFont);
    dc->deleteObject(font);
}
