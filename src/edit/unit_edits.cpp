/*
 * Applies a single-layer unit edit to one block of a load and builds its change texts for the edit
 * log. doUaEdit first rejects paths that are not editable or not a single unit, without logging,
 * then captures the record and both texts before anything changes. It then applies in turn the
 * article, piece count, order binding and section parts of the edit, each setting the result to
 * no-op or applied, so the last part present decides it. A refusal logs the record and returns at
 * once, skipping later parts and postEdit; otherwise the record is logged and postEdit runs.
 */
#include "edit/unit_edits.h"

#include "core/debug_log.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/page_id.h"
#include "session/edit_log.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"

namespace {

// Integer text used throughout the change texts.
WStr num(int32_t v) { return intText(v, false, 1); }

// Negative ids fail like missing ones; both throw the invalid-key error.
const Ba& blockOrThrow(const BaMap& baMap, int32_t iib) {
    const auto it = iib < 0 ? baMap.end() : baMap.find(static_cast<uint32_t>(iib));
    if (it == baMap.end()) throwInvalidMapKey();
    return it->second;
}

// Same look-up returning a block that can be changed.
Ba& blockOrThrow(BaMap& baMap, int32_t iib) {
    const auto it = iib < 0 ? baMap.end() : baMap.find(static_cast<uint32_t>(iib));
    if (it == baMap.end()) throwInvalidMapKey();
    return it->second;
}

bool qArticleIndex(int32_t ja) { return ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size(); }

// The article's name for a change text: its name inside the master, else the
// index as a number.
WStr articleText(int32_t ja) { return qArticleIndex(ja) ? theArtMaster.at(ja).name : num(ja); }

// "(1st layer)" for a bottom-level path, else the path's own text.
WStr layerTextOf(const SlotPath& path) { return path.layerText(); }

// Names the block by its x0, z0 and y corner.
WStr blockTextEn(const Ba& ba) {
    const BlockPos& p = ba.cPos();
    return u"block at (" + num(p.x0) + u"," + num(p.z0) + u"," + num(p.y) + u")";
}

// Same corner text as blockTextEn under its own prefix.
WStr blockTextZh(const Ba& ba) {
    const BlockPos& p = ba.cPos();
    return u"托栋 (" + num(p.x0) + u"," + num(p.z0) + u"," + num(p.y) + u")";
}

// The path is the block's bottom layer: one segment, an element of the base
// stack, index 0.
bool qBaseLayerPath(const SlotPath& path) {
    return path.count == 1 && path.segs[0].kind == kSegEpElement && path.segs[0].index == 0;
}

EditOutcome outcome(uint8_t status, const char16_t* reason) { return EditOutcome{status, WStr(reason)}; }

// Interns b with the element at path replaced by unit entry jue; the copy's
// jb, or none when the replacement is refused.
std::optional<uint32_t> replacedJb(const B& b, const SlotPath& path, uint32_t jue, bool check) {
    // Works on a copy, so b stays unchanged whatever the outcome.
    B copy = b;
    if (!B::replacePath(copy, path, makeJje(kJjeUe, jue))) return std::nullopt;
    // With check set, a replacement leaving an invalid layout is refused too.
    if (check && !qLayoutValid(copy)) return std::nullopt;
    // The interned copy's jb is returned for the caller to store.
    return theBMemo.intern(copy);
}

// The row the cut picks for the unit among the receivers; a receiver the
// sheet has no rows for offers none (the sheet's lookup would throw half-way
// through an edit).
int32_t pickRowAmong(const OrderCut& cut, const Ua& ua, const Rp& rp) {
    // Keeps only receivers the sheet has rows for; when none is left, -1 is returned before
    // pickRow is called.
    Rp known;
    for (RcvUnitKey k : rp)
        if (cut.sheet->byRcvDateJa.count(k) != 0) known.push_back(k);
    if (known.empty()) return -1;
    return cut.pickRow(ua.jaNcp(), known);
}

}  // namespace

// Describes the first set part in the order article, count, section, binding; empty when no part
// is set.
WStr CtrLoad::uaEditTextEn(const UaEdit& e) const {
    const Ba& ba = blockOrThrow(baMap, e.iibSelect);
    const Ua& ua = ba.cUaAt(e.jpathSelect);
    const WStr head = blockTextEn(ba) + u" " + layerTextOf(e.jpathSelect);
    if (e.newJa)
        return u"Change artno of " + head + u" from " + ua.articleName() + u" to " + articleText(*e.newJa);
    if (e.newNcp) return u"Change qty of " + head + u" from " + num(ua.ncp()) + u" to " + num(*e.newNcp);
    if (e.newSection)
        return u"Change section of " + head + u" from " + ordinalTextEn(ua.iSection) + u" to " +
               ordinalTextEn(*e.newSection);
    if (e.rqe) return u"Bind " + head + u" to order " + RcvUnitKeys::text(*e.rqe);
    return WStr();
}

WStr CtrLoad::uaEditTextZh(const UaEdit& e) const {
    const Ba& ba = blockOrThrow(baMap, e.iibSelect);
    const Ua& ua = ba.cUaAt(e.jpathSelect);
    const WStr head = blockTextZh(ba) + u" " + layerTextOf(e.jpathSelect);
    if (e.newJa) return u"修改" + head + u"的货号从 " + ua.articleName() + u" 到 " + articleText(*e.newJa);
    if (e.newNcp) return u"修改" + head + u"的数量从 " + num(ua.ncp()) + u" 到 " + num(*e.newNcp);
    if (e.newSection)
        return u"修改" + head + u"的分区从" + ordinalTextZh(ua.iSection) + u"到" + ordinalTextZh(*e.newSection);
    if (e.rqe) return u"绑定" + head + u"到订单 " + RcvUnitKeys::text(*e.rqe);
    return WStr();
}

EditOutcome CtrLoad::doUaEdit(const UaEdit& edit, uint32_t pageId, uint8_t balanceSource) {
    debugLog(u"CtrLoad::doUaEdit");
    EditOutcome result = outcome(kEditNoOp, u"UaEdit had no effective change");
    // An unknown block throws before anything is logged or changed.
    const uint32_t iib = static_cast<uint32_t>(blockOrThrow(baMap, edit.iibSelect).iib);
    const SlotPath& path = edit.jpathSelect;

    // Validation: nothing is written to the replay log for these.
    {
        const Ba& ba = baMap.at(iib);
        const B& b = ba.b();
        const char16_t* reason = nullptr;
        if (!B::qJpathUnitOrE8(b, path)) {
            reason = u"selected layer is not editable";
        } else if (!qJpathSingleLayer(ba.layout, path).second) {
            reason = u"selected layer is not single-ua";
        }
        if (reason != nullptr) {
            debugLog(u"UaEdit blocked: " + WStr(reason));
            return outcome(kEditBlocked, reason);
        }
    }

    Ba& ba = baMap.at(iib);
    const bool qBasePath = qBaseLayerPath(path);
    // Both are read before any part changes the layout.
    const bool qSupportingBase = B::qSupportingEqMemberBase(ba.b(), path);

    // The record keeps the block position, signature and layer identity as they were before the
    // edit.
    UaEdit record = edit;
    record.blockPos = ba.cPos();
    record.blockSig = BlockSig(ba);
    record.iLayerFlatSelect = flatLayerIndexOf(ba.b(), path);
    record.layerSigSelect = LayerSig(ba, path);
    // Built from the pre-edit unit so the texts show the old values.
    const WStr textEn = uaEditTextEn(edit);
    const WStr textZh = uaEditTextZh(edit);

    OrderSheet* sheet = orderSheet().value_or(nullptr);
    const bool qCut = qOrderCut();
    // Section indexes at or above this name no RP list.
    const int32_t nRp = static_cast<int32_t>(rpLists.size());

    // Refusals that change nothing: record written, no after-edit pass.
    auto refuse = [&](const char16_t* reason) {
        // A refusal logs the record with the blocked outcome; returning it skips the remaining
        // parts and postEdit.
        result = outcome(kEditBlocked, reason);
        debugLog(u"UaEdit blocked: " + result.reason);
        logUaEdit(record, result, textEn, textZh);
        return result;
    };

    // Article.
    if (edit.newJa) {
        const int32_t m = *edit.newJa;
        const Ua& cur = ba.cUaAt(path);
        if (m == cur.ja) {
            result = outcome(kEditNoOp, u"selected article already matches target");
        } else {
            if (!qArticleIndex(m)) return refuse(u"selected article is not in the article master");
            // On a supporting base only an article of the same E may replace the unit.
            if (qSupportingBase && cur.je() != static_cast<uint32_t>(theArtMaster.jeOf(m)))
                return refuse(u"supporting Eq-member base replace only allows same je");
            const ArtChoices choices = actionChoices(pageId, balanceSource);
            const auto offered = choices.find(m);
            // An article missing from the page's choices counts as variant 0 and is refused.
            const uint8_t variant = offered == choices.end() ? 0 : offered->second;
            if (variant == 0) return refuse(u"selected article is not offered here");
            Ua candidate = cur;
            candidate.ja = m;
            candidate.setVariant(variant);
            // A trial unit gives the new unit entry, so the layout is checked before the real unit
            // changes.
            const std::optional<uint32_t> jbNew = replacedJb(ba.b(), path, candidate.jue, true);
            if (!jbNew) return refuse(u"replacement would create invalid Eq layout");

            Ua& ua = ba.uaAt(path);
            // The section is read before unbinding, since in order-cut mode it comes from the
            // bound row.
            const int32_t section = qCut ? sectionOfUa(ua) : ua.iSection;
            ua.unbindOrderRow();
            ua.iSection = section;
            ua.ja = m;
            ua.setVariant(variant);
            ba.layout.jb = *jbNew;
            // The layout takes the new jb and refreshes its places before the block copies the jb.
            ba.layout.refreshPlaces();
            ba.jb = ba.layout.jb;
            // Only the base layer sets the block's footprint, so only an edit there refits it.
            if (qBasePath) {
                if (const std::optional<DvFootprint> fit =
                        refitBlockFootprint(static_cast<uint32_t>(ua.ue().u.jd), iib))
                    ba.footprint = *fit;
            }
            const int32_t kind = pageKind(static_cast<PageId>(pageId));
            // Rebinds only on page kinds 2 and 3, with a sheet, in order-cut mode and for a
            // section that names a list.
            if (sheet != nullptr && (kind == 2 || kind == 3) && qCut && section >= 0 && section < nRp) {
                Ua& bound = baMap.at(iib).uaAt(path);
                const int32_t row = pickRowAmong(*orderCut, bound, rpLists[static_cast<size_t>(section)]);
                if (row >= 0) bound.bindOrderRow(sheet, row);
            }
            selectBlocksWithPath({iib}, path);
            result = outcome(kEditApplied, u"");
        }
    }

    // Piece count.
    if (edit.newNcp) {
        Ba& blk = baMap.at(iib);
        const int32_t n = *edit.newNcp;
        const Ua& cur = blk.cUaAt(path);
        if (n == cur.ncp()) {
            result = outcome(kEditNoOp, u"selected quantity already matches target");
        } else {
            // A count the article has no unit of would leave a unit without
            // a unit entry: refused before anything changes.
            const uint8_t step = qArticleIndex(cur.ja) ? theArtMaster.at(cur.ja).variantStepFor(n) : 0;
            if (step == 0) return refuse(u"selected quantity has no unit variant");
            const int32_t oldNcp = cur.ncp();
            // d is the change in pieces; negative when the count shrinks.
            const int32_t d = n - oldNcp;
            Ua& ua = blk.uaAt(path);
            ua.setNcp(n);
            // Layout validity is not checked here; a refused replacement leaves the layout's jb as
            // it was.
            if (const std::optional<uint32_t> jbNew = replacedJb(blk.b(), path, ua.jue, false)) {
                blk.layout.jb = *jbNew;
                blk.layout.refreshPlaces();
            }
            selectBlocksWithPath({iib}, path);
            blk.jb = blk.layout.jb;
            if (qCut && sheet != nullptr) {
                Ua& u = baMap.at(iib).uaAt(path);
                std::vector<int32_t>& bal = orderCut->balances();
                auto bindInSection = [&](int32_t s) {
                    if (s >= 0 && s < nRp) {
                        const int32_t row = pickRowAmong(*orderCut, u, rpLists[static_cast<size_t>(s)]);
                        if (row >= 0) u.bindOrderRow(sheet, row);
                    }
                };
                if (u.qUnbound()) {
                    // An unbound unit only tries a row within its section.
                    bindInSection(sectionOfUa(u));
                } else {
                    const uint32_t row = u.orderRef.iRow;
                    // The bound row keeps the unit while its balance covers d; e.g. balance 10
                    // with 6 growing to 9 pieces gives d 3 and balance 7, while growth past the
                    // balance releases the old count and rebinds within the section.
                    if (row < bal.size() && bal[row] >= d) {
                        bal[row] -= d;
                    } else {
                        const int32_t s = sectionOfUa(u);
                        u.orderRef.release(oldNcp);
                        u.rememberedRow = -1;
                        u.mSectionRqe = kNoRcvUnitKey;
                        u.iSection = s;
                        bindInSection(s);
                    }
                }
            }
            result = outcome(kEditApplied, u"");
        }
    }

    // Order binding (only with an order sheet).
    if (edit.rqe && sheet != nullptr) {
        Ua& ua = baMap.at(iib).uaAt(path);
        const RcvUnitKey k = *edit.rqe;
        // Compared with the remembered key for an unbound unit, else with the bound row's key.
        const RcvUnitKey current = ua.qUnbound() ? ua.mSectionRqe : ua.rqe();
        if (equalU32(current, k)) {
            result = outcome(kEditNoOp, u"selected order binding already matches target");
        } else {
            ua.unbindOrderRow();
            const int32_t row = pickRowAmong(*orderCut, ua, Rp{k});
            if (row >= 0) ua.bindOrderRow(sheet, row);
            // The key is kept even when no row fits, so the unit stays tied to that receiver.
            ua.mSectionRqe = k;
            result = outcome(kEditApplied, u"");
        }
    }

    // Section.
    if (edit.newSection) {
        Ua& ua = baMap.at(iib).uaAt(path);
        const int32_t s = *edit.newSection;
        // In order-cut mode the current section comes from the receiver, not from iSection.
        const int32_t current = qCut ? sectionOfUa(ua) : ua.iSection;
        if (current == s) {
            result = outcome(kEditNoOp, u"selected section already matches target");
        } else {
            if (qCut) {
                int32_t row = -1;
                RcvUnitKey key = kNoRcvUnitKey;
                // A section without a list, or with an empty list, leaves the unit unbound and
                // without a key.
                if (s >= 0 && s < nRp && !rpLists[static_cast<size_t>(s)].empty()) {
                    const Rp& rp = rpLists[static_cast<size_t>(s)];
                    row = pickRowAmong(*orderCut, ua, rp);
                    // Only a single-receiver list fixes the key.
                    if (rp.size() == 1) key = rp.front();
                }
                ua.unbindOrderRow();
                if (row >= 0 && sheet != nullptr) ua.bindOrderRow(sheet, row);
                ua.mSectionRqe = key;
            }
            ua.iSection = s;
            result = outcome(kEditApplied, u"");
        }
    }

    logUaEdit(record, result, textEn, textZh);
    // Tells postEdit whether a section was given so it skips the row guess in that case.
    postEdit(edit.newSection.has_value());
    return result;
}
