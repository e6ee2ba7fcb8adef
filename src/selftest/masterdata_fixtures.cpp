#include "selftest/masterdata_fixtures.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/file_functions.h"
#include "core/workbook_manifest.h"
#include "workbook/exl.h"

void writeH7ValidationWorkbook(const WStr& path, const H7ValidationFixture& r, const WStr& firstSheet,
                               const WStr& secondSheet) {
    removeFile(path);
    if (!Exl::createNew(path, firstSheet)) throw std::runtime_error("failed to create H7 validation workbook");
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, {u"Name", u"Length", u"Width", u"Height", u"Weight", u"Capacity"});
    book.setText(1, 0, r.firstCargoName);
    book.setShort(1, 1, r.cargoLength);
    book.setShort(1, 2, r.cargoWidth);
    book.setShort(1, 3, r.cargoHeight);
    book.setThousandths(1, 4, r.cargoWeight);
    book.setThousandths(1, 5, r.cargoCapacity);
    book.setText(2, 0, r.secondCargoName);
    book.setShort(2, 1, 1200);
    book.setShort(2, 2, 900);
    book.setShort(2, 3, 500);
    book.setThousandths(2, 4, 11000);
    book.setThousandths(2, 5, 120000);
    book.selectSheet(secondSheet);
    book.setRowTexts(0, {u"ID", u"Length", u"Width", u"Height", u"MaxCargoWeight"});
    book.setText(1, 0, r.firstContainerId);
    book.setShort(1, 1, r.containerLength);
    book.setShort(1, 2, r.containerWidth);
    book.setShort(1, 3, r.containerHeight);
    book.setThousandths(1, 4, r.containerCapacity);
    book.setText(2, 0, r.secondContainerId);
    book.setShort(2, 1, 13500);
    book.setShort(2, 2, 2340);
    book.setShort(2, 3, 2690);
    book.setThousandths(2, 4, 28000000);
    book.save();
}

void writeManifestRouteWorkbook(const WStr& path) {
    if (!Exl::createNew(path, u"IgnoredFirst"))
        throw std::runtime_error("failed to create VAMO manifest-route masterdata workbook");
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) throw std::runtime_error("VAMO manifest-route masterdata workbook did not reopen");
    book.setText(0, 0, u"This sheet is intentionally ignored by manifest routing.");

    book.selectSheet(u"ProductsByManifest");
    book.setRowTexts(0, {u"Art_No", u"Name", u"Qty", u"Length", u"Width", u"Height", u"Weight", u"Capacity",
                         u"Pallet Height", u"Pallet Weight", u"Split"});
    book.setText(1, 0, u"58294035");
    book.setText(1, 1, u"ManifestRoute");
    book.setInt(1, 2, 8);
    book.setShort(1, 3, 1000);
    book.setShort(1, 4, 800);
    book.setShort(1, 5, 778);
    book.setThousandths(1, 6, 592);
    book.setThousandths(1, 7, 1184);
    book.setShort(1, 8, 145);
    book.setThousandths(1, 9, 20);
    book.setText(1, 10, u"1");

    book.selectSheet(u"ContainersByManifest");
    book.setRowTexts(0, {u"ID", u"Length", u"Width", u"Height", u"Capacity"});
    book.setText(1, 0, u"MANIFEST40");
    book.setShort(1, 1, 12000);
    book.setShort(1, 2, 2350);
    book.setShort(1, 3, 2690);
    book.setThousandths(1, 4, 26000000);

    book.selectSheet(u"ReceiversByManifest");
    book.setRowTexts(0, {u"Rcv", u"限重", u"R_Cty"});
    book.setText(1, 0, u"001-DT");
    book.setThousandths(1, 1, 26000000);
    book.setText(1, 2, u"CN");

    const std::vector<std::pair<WStr, WStr>> manifest = {
        {u"SchemaVersion", u"1"},
        {u"FileKind", u"Masterdata"},
        {u"CargoKind", u"VAMO"},
        {u"PackingModel", u"UnitLoad"},
        {u"SourceEdition", u"VAMO"},
        {u"SourceAccount", u"vamo0"},
        {u"ArticlesSheet", u"ProductsByManifest"},
        {u"ContainersSheet", u"ContainersByManifest"},
        {u"ReceiversSheet", u"ReceiversByManifest"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
    };
    book.selectSheet(u"_mrwd_meta");
    book.setText(0, 0, u"Mrwd File Manifest");
    for (size_t i = 0; i < manifest.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 1;
        book.setText(row, 0, manifest[i].first);
        book.setText(row, 1, manifest[i].second);
    }
    book.save();
}

WStr readWorkbookMetaValue(const WStr& path, const WStr& key) {
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) return WStr();
    return WorkbookManifest::read(book).value(key);
}
