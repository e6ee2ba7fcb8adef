/*
 * Turns a block map into Long/Cross label groups and their label entries. baZxtGroups relinks the
 * map and walks each connected part of the stacking links. It keeps a part as one bottom-up group
 * when qBaStackChain accepts it, and otherwise splits it into single blocks. zxtGroupLabels
 * gathers one row per unit layer from each block's Ba::zxtRows, and zxtFinishRows can merge runs
 * of rows before zxtLabelOf adds the markup. Language and orientation settings are read on every
 * call.
 */
#include "drawing/zxt_groups.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "edit/block_sides.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/stacks/ep_memo.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

WStr plainNumber(int32_t n) { return intText(n, false, 1); }

// The part of the link graph reached from `start` through both link lists,
// depth first; every id reached is taken out of `open`.
std::vector<uint32_t> connectedPart(const BaMap& map, uint32_t start, BaIdSet& open) {
    // Each id is erased from open before it is pushed, so it enters the stack at most once even
    // when links form cycles; start is erased first for the same reason. Linked ids already gone
    // from open, because an earlier part took them, are skipped.
    std::vector<uint32_t> part;
    std::vector<uint32_t> stack{start};
    open.erase(start);
    while (!stack.empty()) {
        const uint32_t id = stack.back();
        stack.pop_back();
        part.push_back(id);
        const Ba& ba = map.at(id);
        // Following both the below and the above lists gives the same part whichever of its blocks
        // the walk starts from.
        for (const std::vector<uint32_t>* links : {&ba.below, &ba.above})
            for (uint32_t next : *links)
                if (open.erase(next) != 0) stack.push_back(next);
    }
    return part;
}

// The base stack is a grid or a paired layer with one unit on top.
bool qTopSingle(const B& b) {
    if (!b.hasBase()) return false;
    const std::vector<Jje>& elements = B::baseEp(b).elements;
    if (elements.size() != 2) return false;
    const uint32_t lower = jjeKind(elements[0]);
    return (lower == kJjeE8 || lower == kJjeEq) && jjeKind(elements[1]) == kJjeUe;
}

// The rows may merge: they share one y, or y rises strictly along them.
bool qMergeableHeights(const std::vector<ZxtRow>& rows, size_t first, size_t end) {
    // Both flags start true and are cleared by the first row that breaks them. Example: y 0,0,0
    // stays level and 0,100,200 stays rising, but 0,100,100 is neither. A run of one row is
    // trivially mergeable.
    bool level = true;
    bool rising = true;
    for (size_t k = first + 1; k < end; ++k) {
        level = level && rows[k].y == rows[first].y;
        rising = rising && rows[k].y > rows[k - 1].y;
    }
    return level || rising;
}

}  // namespace

std::vector<ZxtGroup> baZxtGroups(BaMap& map) {
    baMapRelink(map);
    BaIdSet open = baMapIds(map);
    std::vector<ZxtGroup> groups;
    while (!open.empty()) {
        std::vector<uint32_t> part = connectedPart(map, *open.begin(), open);
        std::sort(part.begin(), part.end(), [&](uint32_t a, uint32_t b) { return baIdBottomUpLess(map, a, b); });
        if (qBaStackChain(map, part)) {
            groups.push_back(std::move(part));
        } else {
            for (uint32_t id : part) groups.push_back({id});
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const ZxtGroup& a, const ZxtGroup& b) {
        return baIdBottomUpLess(map, a.front(), b.front());
    });
    return groups;
}

std::vector<ZxtLabel> zxtGroupLabels(const ZxtGroup& group, const BaMap& map, bool withSection, bool withName,
                                     bool consolidate, const CtrLoad* load) {
    // Only a group of one id passes alone=true, so only a raised block labelled by itself gets the
    // raised cue on every layer.
    std::vector<ZxtRow> rows;
    for (uint32_t id : group) {
        const auto it = map.find(id);
        if (it == map.end()) throw std::out_of_range("invalid map<K, T> key");
        const Ba& ba = it->second;
        const std::vector<ZxtRow> more =
            ba.zxtRows(zxtSideFlags(ba, load), withSection, withName, load, group.size() == 1);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return zxtFinishRows(rows, consolidate);
}

std::vector<ZxtRow> Ba::zxtRows(Corner sideFlags, bool withSection, bool withName, const CtrLoad* load,
                                bool alone) const {
    std::vector<ZxtRow> rows;
    const B& block = b();
    const std::vector<FlatLayer> layers = B::layerFlats(block);
    const std::vector<TBox> records = B::placeUnits(block, RectTag(cPos().rect(), cPos().y), sideFlags);
    const bool raisedAlone = alone && cPos().y > 0;
    const bool topSingle = qTopSingle(block);
    const auto units = static_cast<int64_t>(layout.uas.size());
    for (size_t i = 0; i < layers.size() && i < records.size(); ++i) {
        const FlatLayer& layer = layers[i];
        const TBox& record = records[i];
        // A layer whose units the layout does not hold gets no row.
        if (layer.nUa < 1 || layer.iUa0 < 0 || int64_t{layer.iUa0} + layer.nUa > units) continue;
        // The cue goes on every layer of a raised lone block, but only on the last layer when the
        // base is a kJjeE8 or kJjeEq element topped by one kJjeUe.
        const bool raised = raisedAlone || (topSingle && i + 1 == layers.size());
        const auto y = static_cast<int16_t>(cPos().y + layer.y);
        const bool isLong = zxtIsLong(record);
        // A Ue layer names only its first unit and keeps the placed box, which the entry carries
        // because single is set.
        if (jjeKind(layer.jje) == kJjeUe) {
            ZxtRow row;
            row.text = unitLabel(layer.iUa0, withSection, withName, load) + zxtOrientText(isLong);
            row.y = y;
            row.raised = raised;
            row.box = record.box;
            row.single = true;
            rows.push_back(std::move(row));
            continue;
        }
        std::vector<WStr> labels;
        labels.reserve(static_cast<size_t>(layer.nUa));
        for (int32_t j = 0; j < layer.nUa; ++j) labels.push_back(unitLabel(layer.iUa0 + j, withSection, withName, load));
        const TPlacement& p = record.placement;
        rows.push_back(zxtSummaryRow(labels, isLong, p.nx, p.nz, p.ny, y, raised));
    }
    return rows;
}

std::vector<ZxtLabel> zxtFinishRows(const std::vector<ZxtRow>& rows, bool consolidate) {
    const std::vector<ZxtRow> kept = consolidate ? zxtConsolidateRows(rows) : rows;
    std::vector<ZxtLabel> labels;
    labels.reserve(kept.size());
    for (const ZxtRow& row : kept) labels.push_back(zxtLabelOf(row));
    return labels;
}

std::vector<ZxtRow> zxtConsolidateRows(const std::vector<ZxtRow>& rows) {
    std::vector<ZxtRow> out;
    size_t i = 0;
    while (i < rows.size()) {
        const ZxtRow& first = rows[i];
        if (first.summary || (theAccountProfile.isQuav && first.text.find(u'/') != WStr::npos)) {
            out.push_back(first);
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < rows.size() && !rows[end].summary && rows[end].text == first.text &&
               rows[end].raised == first.raised)
            ++end;
        const size_t n = end - i;
        // Example: two rows "A 横" at y 0 become one row "A 横 x2" at y 0. The merged row has no
        // lines and single stays false, so its copied box goes unused.
        if (n > 1 && qMergeableHeights(rows, i, end)) {
            ZxtRow merged;
            merged.text = first.text + u" x" + plainNumber(static_cast<int32_t>(n));
            merged.y = first.y;
            merged.raised = first.raised;
            merged.box = first.box;
            out.push_back(std::move(merged));
        } else {
            // A run whose heights neither match nor rise is copied whole and is not split into
            // smaller runs. Example: y 0,100,100 keeps three rows.
            out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(i),
                       rows.begin() + static_cast<std::ptrdiff_t>(end));
        }
        i = end;
    }
    return out;
}

ZxtRow zxtSummaryRow(const std::vector<WStr>& labels, bool isLong, int32_t columns, int32_t rows, int32_t tiers,
                     int16_t y, bool raised) {
    std::vector<std::pair<WStr, int32_t>> distinct;
    for (const WStr& label : labels) {
        const auto it = std::find_if(distinct.begin(), distinct.end(), [&](const auto& d) { return d.first == label; });
        if (it == distinct.end()) {
            distinct.emplace_back(label, 1);
        } else {
            ++it->second;
        }
    }
    const WStr header = zxtOrientText(isLong) + zxtGridText(columns, rows, tiers);
    ZxtRow row;
    if (distinct.size() == 1) {
        row.text = distinct.front().first + header;
    } else if (distinct.size() > 1) {
        WStr body;
        for (size_t k = 0; k < distinct.size(); ++k) {
            // Example: labels A,A,A,B,B,B give the lines "(Ax3," and "Bx3)", and the text
            // "(Ax3,Bx3)" followed by the header.
            WStr line = (k == 0 ? u"(" : u"") + distinct[k].first + u"x" + plainNumber(distinct[k].second);
            line += k + 1 == distinct.size() ? u")" : u",";
            body += line;
            row.lines.push_back(std::move(line));
        }
        // The header line pushed next drops its leading blank, so " 横 3列x2排" becomes the last line
        // "横 3列x2排".
        row.text = body + header;
        // Without orientation words and grid there is no header line.
        if (!header.empty()) row.lines.push_back(header.substr(1));
    }
    row.y = y;
    row.summary = true;
    row.raised = raised;
    return row;
}

WStr zxtGridText(int32_t columns, int32_t rows, int32_t tiers) {
    const bool zh = chinese();
    WStr text;
    if (columns != 1) text += plainNumber(columns) + (zh ? u"列" : u" columns");
    if (rows != 1) {
        if (!text.empty()) text += zh ? u"x" : u" x ";
        text += plainNumber(rows) + (zh ? u"排" : u" rows");
    }
    if (tiers != 1) {
        // The condition binds as (text.empty() || zh). Chinese always joins with a bare "x", while
        // English uses " x " only after another count. Example: columns 1, rows 1 and tiers 3 give
        // " x3" in either language.
        text += text.empty() || zh ? u"x" : u" x ";
        text += plainNumber(tiers);
    }
    return text.empty() ? text : u" " + text;
}

WStr zxtOrientText(bool isLong) {
    if (!theSettings.zxtEmf.qUnitOrientText.value) return {};
    if (chinese()) return isLong ? u" 纵" : u" 横";
    return isLong ? u" Long" : u" Cross";
}

ZxtLabel zxtLabelOf(const ZxtRow& row) {
    ZxtLabel label;
    label.text = row.raised ? u"^" + row.text + u"^;" : row.text + u";";
    label.lines = row.lines;
    if (!label.lines.empty()) {
        if (row.raised) {
            label.lines.front() = u"^" + label.lines.front();
            label.lines.back() += u"^";
        }
        label.lines.back() += u";";
    }
    label.box = row.box;
    label.single = row.single;
    return label;
}

bool zxtIsLong(const FillBlock& record) {
    const uint8_t o = record.placement.orientation;
    // Only orientation codes 1 and 3 count as Long; every other value, unknown ones included,
    // gives Cross.
    return o == 1 || o == 3;
}

Corner zxtSideFlags(const Ba& ba, const CtrLoad* load) {
    if (load != nullptr) return load->blockSideFlags(ba);
    return Corner{0, 2};
}
