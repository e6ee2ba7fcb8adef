#include "selftest/order_run_fixture.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "platform/path_text.h"
#include "shipfiles/plan_files.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "workbook/exl_ref.h"

OrderRunResult runOrderFixture(int32_t accountId, const WStr& orderFile, const WStr& outputFolder) {
    // A boot that throws (an account folder without its templates) has
    // failed as well.
    bool booted = false;
    try {
        booted = initSolver(static_cast<uint32_t>(accountId));
    } catch (const std::exception&) {
        booted = false;
    }
    if (!booted) return {};
    const std::filesystem::path folder = pathFromText(outputFolder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::filesystem::filesystem_error("create_directories", folder, ec);
    const char16_t last = outputFolder.empty() ? u'/' : outputFolder.back();
    theAccountProfile.outputDir = (last == u'/' || last == u'\\') ? outputFolder : outputFolder + u"/";

    OrderRunResult r;
    {
        Shipment s;
        s.compute(ExlRef(orderFile, 0));
        if (!s.qHasCtrLoad) return {};
        int64_t units = 0;
        for (const auto& [ja, n] : ncpByJa(s.load)) units += n;
        r.units = static_cast<int32_t>(units);
        r.netVolume = loadedVolume(s.load, 1);
        makeEmfs(s);
        r.saved = !saveFile(s).empty();
    }
    return r;
}
