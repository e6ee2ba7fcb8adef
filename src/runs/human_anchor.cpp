#include "runs/human_anchor.h"

#include <stdexcept>

#include "masters/art_quantities.h"
#include "platform/console_log.h"
#include "runs/json_file.h"

RpQtyMap dateOrigQuantities(const Ctr& ctr, const RpSequence& sequence, const RpQtyByDay& rowsByDate,
                            const std::vector<int32_t>& dates, int64_t target, StartTest test) {
    DaySeqFill fill(ctr, sequence, std::move(test));
    for (int32_t d : dates) {
        if (target > 0 && volWtOfLists(rpQtyValueLists(fill.accepted())).volume >= target) break;
        const auto it = rowsByDate.find(d);
        if (it != rowsByDate.end()) fill.addDay(it->second);
    }
    return fill.accepted();
}

nlohmann::json zOrderHumanAnchor(int32_t, const WStr&, const WStr&, const WStr&, const std::vector<int32_t>&) {
    throw std::logic_error("not built yet");
}

void OrderHumanAnchorAnalysisJson(int32_t accountId, const WStr& orderFile, const WStr& humanFile,
                                  const WStr& outputFolder, const WStr& reportPath,
                                  const std::vector<int32_t>& percents) {
    const nlohmann::json report = zOrderHumanAnchor(accountId, orderFile, humanFile, outputFolder, percents);
    writeJsonFile(reportPath, report);
    theConsoleLog << u"[OrderHumanAnchorAnalysisJson] " << reportPath << u"\n";
}
