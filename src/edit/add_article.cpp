/*
 * Carries out picking an article in a container load and writes the add-unit state to the log.
 * With a layer selected outside add-unit mode, doJaFue replaces that unit's article through
 * doUaEdit. Otherwise it first checks the article against actionChoices. It then adds a unit at
 * the selected placement point through doCtrLoadEdit, or, in add-unit mode, into the single
 * selected block through doBaEdit with the insert mode. insertTarget and iAddUText only feed the
 * log line.
 */
#include "edit/add_article.h"

#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "masters/art_master.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"

namespace {

WStr num(int32_t v) { return intText(v, false, 1); }

bool qArticleIndex(int32_t ja) { return ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size(); }

// The insert target of b for the mode and the selected path; none when the
// mode needs a layer and has none, or the slot does not resolve.
std::optional<SlotView> insertTarget(const B& b, uint32_t mode, const std::optional<SlotPath>& layer) {
    // Modes above 255 cannot be narrowed to the uint8_t slot key, and modes 0 and 1 work relative
    // to a selected layer, so both cases fail early.
    if (mode > 255) return std::nullopt;
    if (mode < 2 && !layer) return std::nullopt;
    // From 2 on, the mode names top slot mode - 2; mode 4, for example, needs at least three
    // slots.
    if (mode >= 2 && mode - 2 >= B::slotCount(b)) return std::nullopt;
    const SlotView v = B::slotView(b, static_cast<uint8_t>(mode), mode >= 2 ? std::nullopt : layer);
    if (v.valid == 0) return std::nullopt;
    return v;
}

}  // namespace

WStr iAddUText(int32_t n, bool zh) {
    if (n == 0) return zh ? u"在选中托上面" : u"above selected";
    if (n == 1) return zh ? u"在选中托下面" : u"below selected";
    // Example: n 3 gives "top slot-1".
    if (n >= 2) return zh ? u"在顶位" + num(n - 2) + u"顶端" : u"top slot-" + num(n - 2);
    return WStr();
}

WStr iAddUText(int32_t n) { return iAddUText(n, theAccountProfile.chineseUi); }

void CtrLoad::doJaFue(int32_t ja, uint32_t pageId, uint8_t balanceSource) {
    debugLog(u"CtrLoad::doJaFue");
    const std::optional<std::pair<uint32_t, SlotPath>> layer = selectedSlotPath();

    // A layer selected outside add-unit mode: replace its unit's article.
    if (layer && uiState.qAddUnit == 0) {
        const Ua* ua = selectedUa();
        // Nothing happens when no unit is selected or the unit already has this article.
        if (ua == nullptr || ua->ja == ja) return;
        if (!qArticleIndex(ja)) {
            debugLog(u"CtrLoad::doJaFue Replace aborted: article not resolved");
            return;
        }
        UaEdit edit;
        edit.iibSelect = static_cast<int32_t>(layer->first);
        edit.jpathSelect = layer->second;
        edit.newJa = ja;
        doUaEdit(edit, pageId, balanceSource);
        return;
    }

    const bool addMode = uiState.qAddUnitMode();
    if (addMode) {
        const int32_t mode = static_cast<int32_t>(uiState.insertMode);
        WStr line = u"CtrLoad::doJaFue add-u state: iaddu=" + iAddUText(mode);
        const uint32_t iib = *uiState.singleBlock();
        if (const auto it = baMap.find(iib); it != baMap.end()) {
            line += u", iib=" + intText(static_cast<int32_t>(iib), false, 1) +
                    u", slotPathSelect=" + (layer ? layer->second.text() : WStr(u"none"));
            const std::optional<SlotPath> ref = layer ? std::optional<SlotPath>(layer->second) : std::nullopt;
            // The resolved target only adds detail to the log line; the edit below does not use
            // it.
            if (const std::optional<SlotView> v = insertTarget(it->second.b(), uiState.insertMode, ref)) {
                line += u", slotPathUpon=" + v->upon.text() + u", slotPathAdd=" +
                        (v->qAdd != 0 ? v->add.text() : WStr(u"(none)")) + u", iv=" +
                        (mode >= 2 ? intText(v->iv, false, 1) : WStr(u"(none)"));
            } else {
                line += u", addTarget=(none)";
            }
        }
        debugLog(line);
    }

    if (ja == -1) {
        debugLog(u"CtrLoad::doJaFue AddUa aborted: auto ja not resolved");
        return;
    }

    if (!addMode) {
        if (uiState.qPvSelected == 0) {
            debugLog(u"CtrLoad::doJaFue AddBa aborted: no placement point selected");
            return;
        }
        // A vanished placement point is cleared and the choices are refreshed, so the point is no
        // longer offered.
        if (uiState.findPvSet(uiState.selectedPv) == nullptr) {
            debugLog(u"CtrLoad::doJaFue AddBa aborted: placement point no longer exists");
            uiState.qPvSelected = 0;
            uiState.refreshPvChoices();
            return;
        }
    }

    const ArtChoices choices = actionChoices(pageId, balanceSource);
    const auto offered = choices.find(ja);
    // The article must be offered for the present target with a non-zero value, and that value is
    // passed to the new unit.
    if (offered == choices.end() || offered->second == 0 || !qArticleIndex(ja)) {
        debugLog(u"CtrLoad::doJaFue AddUa aborted: selected article not feasible for current add target");
        return;
    }
    const Ua unit(ja, offered->second, -1);

    if (!addMode) {
        const PvSet* level = uiState.findPvSet(uiState.selectedPv);
        const PlacementPoint& pv = uiState.pv(uiState.selectedPv).pv;
        CtrLoadEdit edit;
        edit.placementPoint = static_cast<int32_t>(uiState.selectedPv);
        // The signature takes x and z from the point, y from its placement-point set, and the code
        // of its corner.
        edit.placementPointSig = PlacementPointSig{pv.x, pv.z, level->y, Corner::code(pv.gCorner())};
        edit.uaToInsert = unit;
        doCtrLoadEdit(edit);
        postEdit(false);
        return;
    }

    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(*uiState.singleBlock());
    if (layer) edit.jpathsSelect.push_back(layer->second);
    edit.uaToInsert = unit;
    // The insert mode goes with the edit: 0 and 1 act above or below the selected path, and 2
    // onward act on a top slot.
    edit.iAddU = static_cast<int32_t>(uiState.insertMode);
    doBaEdit(edit);
}
