// What a selection of cartons could do: grow and shrink rows per face, the
// orientations it could be tipped into, and deleting it.
#include <algorithm>

#include "cli/serve/g4_queries.h"

// Counts the whole carton rows block b could gain on one face. It starts from the gap to the space
// wall on that side. Every other block whose cross-section overlaps b on the two other axes, and
// which lies wholly beyond that face, narrows the gap. For example, a gap of 50 with a unit of 12
// gives 4 rows; the result is capped at 1000.
int32_t G4EditDoc::maxGrowSteps(Idx b, uint8_t axis, uint32_t side) const {
    const Cuboid& q = blocks[b].spc;
    int32_t gap = side == 1 ? int32_t{space.hiOn(axis)} - q.hiOn(axis) : int32_t{q.loOn(axis)} - space.loOn(axis);
    // The two other axes: axis 0 gives 1 and 2, axis 1 gives 0 and 2, axis 2 gives 0 and 1.
    const int other1 = axis == 0 ? 1 : 0;
    const int other2 = axis == 2 ? 1 : 2;
    for (size_t k = 0; k < blocks.size(); ++k) {
        if (k == b) continue;
        const Cuboid& m = blocks[k].spc;
        const bool across = m.loOn(other1) < q.hiOn(other1) && q.loOn(other1) < m.hiOn(other1) &&
                            m.loOn(other2) < q.hiOn(other2) && q.loOn(other2) < m.hiOn(other2);
        if (!across) continue;
        // Blocks that straddle or lie behind the face do not narrow the gap.
        if (side == 1 && m.loOn(axis) >= q.hiOn(axis)) gap = std::min(gap, int32_t{m.loOn(axis)} - q.hiOn(axis));
        if (side != 1 && m.hiOn(axis) <= q.loOn(axis)) gap = std::min(gap, int32_t{q.loOn(axis)} - m.hiOn(axis));
    }
    const int32_t unit = orientedSize(types[blocks[b].jt], blocks[b].orient).component(axis);
    if (unit < 1 || gap <= 0) return 0;
    return std::min<int32_t>(gap / unit, 1000);
}

// A one-row grow is tried first. Its status decides, and an error counts as refused. Only a status
// that is not refused gets the geometric row count.
G4FaceRows G4EditDoc::growLimit(Idx b, uint8_t axis, uint32_t side) const {
    const G4EditResult trial = g4EditEvaluate(*this, growCommand(b, blocks[b], axis, side, 1));
    G4FaceRows rows;
    rows.status = trial.error.empty() ? trial.status : kG4Refused;
    rows.rows = rows.status == kG4Refused ? 0 : maxGrowSteps(b, axis, side);
    return rows;
}

// The selected range is first split out as its own block in a copy of the document. Every later
// trial runs on that split copy and addresses the new block c, so grow, shrink, tip and delete
// apply to the selection only.
G4Capabilities g4EditCapabilitiesOf(const G4EditDoc& doc, Idx i, const G4EditBlock& sig, const BlockRange& range) {
    G4Capabilities caps;
    for (int f = 0; f < 6; ++f) {
        caps.faces[f].axis = static_cast<uint8_t>(f / 2);
        caps.faces[f].side = static_cast<uint32_t>(f % 2);
    }
    G4EditCmd split = commandOn(kG4Split, i, sig);
    split.range = range;
    split.hasRange = true;
    const G4EditResult s = g4EditEvaluate(doc, split);
    if (!s.error.empty()) {
        caps.error = s.error;
        return caps;
    }
    const G4EditDoc& d = s.doc;
    const Idx c = s.i_result;
    const G4EditBlock& sel = d.blocks[c];
    // The parent block's counts: the addressed block as the split found it.
    Idx parent = i < doc.blocks.size() && doc.blocks[i].equals(sig) ? i : kNoIdx;
    for (size_t k = 0; parent == kNoIdx && k < doc.blocks.size(); ++k)
        if (doc.blocks[k].equals(sig)) parent = static_cast<Idx>(k);
    // The split returned no error, so a block equal to sig exists in doc and parent is set.
    const Xzy n = doc.blocks[parent].n;

    for (G4Face& face : caps.faces) {
        const int axis = face.axis;
        // A face is outer only when the range touches the parent's boundary on that side: lo 0 for
        // side 0, hi n-1 for side 1. Inner faces keep no grow or shrink rows.
        face.outer = face.side == 0 ? range.lo.component(axis) == 0 : range.hi.component(axis) == n.component(axis) - 1;
        if (!face.outer) continue;
        face.grow = d.growLimit(c, face.axis, face.side);
        const int32_t k = sel.n.component(axis);
        // Rows that could be shrunk while leaving at least one, capped at 1000; a one-row
        // selection cannot shrink.
        const int32_t w = std::min(k - 1, 1000);
        if (w == 0) continue;
        const G4EditResult one = g4EditEvaluate(d, growCommand(c, sel, face.axis, face.side, -1));
        face.shrink.status = one.error.empty() ? one.status : kG4Refused;
        // If a one-row shrink is accepted, all w rows are reported without trying more steps.
        // Otherwise the full w-row shrink is tried; if it passes, the rows become w while the
        // status stays refused from the single step.
        if (face.shrink.status != kG4Refused) {
            face.shrink.rows = w;
        } else if (w > 1) {
            // This is -w: 1-k when k-1 is at most 1000, otherwise -1000.
            const int32_t steps = k - 1 > 1000 ? -1000 : 1 - k;
            const G4EditResult all = g4EditEvaluate(d, growCommand(c, sel, face.axis, face.side, steps));
            if (all.error.empty() && all.status != kG4Refused) face.shrink.rows = w;
        }
    }

    const G4EditType& type = d.types[sel.jt];
    for (uint8_t o = 0; o < 6; ++o) {
        if (!type.orients.has(o)) continue;
        G4OrientRow row;
        row.orient = o;
        row.unit = orientedSize(type, o);
        row.n = sel.n;
        if (o == sel.orient) {
            // The current orientation takes the status of the split itself.
            row.status = s.status;
        } else {
            G4EditCmd tip = commandOn(kG4Tip, c, sel);
            tip.orient_to = o;
            const G4EditResult t = g4EditEvaluate(d, tip);
            row.status = t.error.empty() ? t.status : kG4Refused;
        }
        caps.orientations.push_back(row);
    }
    const G4EditResult del = g4EditEvaluate(d, commandOn(kG4Delete, c, sel));
    caps.deleteStatus = del.error.empty() ? del.status : kG4Refused;
    return caps;
}
