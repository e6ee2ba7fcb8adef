#pragma once
// The manifest a shipment workbook or pallet file carries (the "_mrwd_meta"
// sheet, core/workbook_manifest.h): the four edition writers with their key
// tables, the JSON of the saved route-point lists and the order-worksheet
// detector that the open uses to explain a refusal.
//
// Every manifest value is text. "name or temp" below is the shipment's own
// name (not its title), "temp" when that is empty.
//
// Unit-load shipments (writeVamoShipmentManifest), 18 keys:
//   SchemaVersion 1, ShipmentDataFormatVersion 4, FileKind Shipment,
//   CargoKind VAMO, PackingModel UnitLoad, SourceEdition VAMO,
//   SourceAccount <account code>, ShipmentId <name or temp>,
//   DataSheet <name of sheet 2, "data" with fewer sheets>,
//   ArticlesSheet <given>, ArticleIdentity Art.id, BaMapFormatVersion 1,
//   SavedOrderContext 1|0, OrderRPsFormatVersion 1, OrderRPs <JSON>,
//   SavedCargoSpecs 1, ReopenCargoSpecMode SavedTabLocalOnDiff,
//   SavedEffectiveContainerSpec 0.
// H7 shipments (writeH7ShipmentManifest), 13 keys:
//   SchemaVersion 1, FileKind Shipment, CargoKind H7, PackingModel UnitLoad,
//   SourceEdition H7, ShipmentId <given name or temp>, DataSheet <as above>,
//   ArticlesSheet 货物规格|artnos, ContainersSheet <given>, ArticleIdentity
//   Art.id, ContainerIdentity Ctr.id, SavedEffectiveCargoSpecs 1,
//   SavedEffectiveContainerSpec 1 when ContainersSheet is set, else 0.
// G7 shipments (writeG7ShipmentManifest), 18 keys:
//   SchemaVersion 1, FileKind Shipment, CargoKind G7, PackingModel
//   LooseCargo, SourceEdition G7, SourceAccount, ShipmentId, DataSheet
//   数据|data, ArticlesSheet 货物规格|artnos, ArticleIdentity Art.id,
//   ShipmentDataFormatVersion 2, PlacementPayload G7JsonV2, SavedCargoSpecs
//   1, SavedPlacementCargoSpecs 1, SavedEffectiveCargoSpecs 1,
//   ReopenCargoSpecMode SavedTabLocalOnDiff, ContainerIdentity Ctr.id,
//   SavedEffectiveContainerSpec 1.
// J7 pallet files (writeJ7PltLoadPlanManifest), 12 keys:
//   SchemaVersion 1, FileKind PltLoadPlan, CargoKind J7, PackingModel
//   PalletLayerSeq, SourceEdition J7, SourceAccount, PlanId <name or temp>,
//   DataSheet 数据|data, PltLoadPlanDataFormatVersion 1, PlacementPayload
//   J7PltLoadPlanRowsV1, SavedPalletSpecs 1, SavedPlacementCargoSpecs 1.
// (a|b: Chinese UI | English UI.)
//
// Main thread only: the writers read the account profile (family, code, UI
// language) at the moment of writing.
#include <utility>
#include <vector>

#include "core/workbook_manifest.h"
#include "core/wstr.h"
#include "load/rcv_unit_key.h"

class Exl;
struct Shipment;

// The current sheet is an order worksheet: its header row has an exact
// article-number header ("Art_No", "ART_NO", "art_no", "货号"), quantity
// header ("Bal_Qty", "QTY", "Qty", "数量") and receiver header ("Rcv", "RCV",
// "收货人"), tested in that order.
bool isOrderSheet(const Exl& book);

// The saved route-point lists as compact JSON, keys in byte order:
// {"rps":[[{"rcv":"A","state":false}, ...], ...],"v":1}; "rcv" is the
// receiver's name, "state" the key's E bit. No lists: {"rps":[],"v":1}.
WStr orderRPsToJson(const std::vector<std::vector<RcvUnitKey>>& lists);

// The shipment's name, "temp" when it is empty.
WStr manifestShipmentId(const WStr& name);
// The name of the workbook's second sheet, "data" when it has fewer.
WStr manifestDataSheetName(const Exl& book);

// The key tables above, for the workbook as it stands.
ManifestPairs vamoShipmentManifestPairs(const Exl& book, const Shipment& shipment, const WStr& articlesSheetName);
ManifestPairs h7ShipmentManifestPairs(const Exl& book, const WStr& shipmentName, const WStr& containersSheetName);
ManifestPairs g7ShipmentManifestPairs(const Shipment& shipment);
ManifestPairs j7PltLoadPlanManifestPairs(const Shipment& shipment);

// Each writes its table with writeFileManifest (which saves the workbook)
// when the account belongs to its family, and nothing otherwise. The save's
// result is not reported: the caller saves again and reports that.
void writeVamoShipmentManifest(Exl& book, const Shipment& shipment, const WStr& articlesSheetName);
void writeH7ShipmentManifest(Exl& book, const WStr& shipmentName, const WStr& containersSheetName);
void writeG7ShipmentManifest(Exl& book, const Shipment& shipment);
void writeJ7PltLoadPlanManifest(Exl& book, const Shipment& shipment);
