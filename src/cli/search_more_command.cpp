/*
 * Reads the search-more arguments from the call, passes them to OrderSearchMoreSummaryJson and
 * reports success.
 */
#include "cli/search_more_command.h"

#include "runs/search_more.h"

SearchMoreCommandArgs searchMoreCommandArgs(const CliCall& c, int outputIndex) {
    const int o = outputIndex;
    SearchMoreCommandArgs a;
    a.orderFile = c.arg(3);
    a.outputFolder = c.arg(o);
    a.reportPath = c.arg(o + 1);
    // The optional arguments follow the report path at outputIndex+2 through +5; the defaults 400,
    // 8 and 24 are repeated here beside the struct's.
    a.anchorPercents = optionalAnchorListArg(c.argc, c.argv, o + 2);
    a.maxProbes = optionalIntArg(c.argc, c.argv, o + 3, 400);
    a.beamSize = optionalIntArg(c.argc, c.argv, o + 4, 8);
    a.maxCandidates = optionalIntArg(c.argc, c.argv, o + 5, 24);
    return a;
}

int runSearchMoreCommand(const CliCall& c, int outputIndex) {
    const SearchMoreCommandArgs a = searchMoreCommandArgs(c, outputIndex);
    OrderSearchMoreSummaryJson(c.account, a.orderFile, a.outputFolder, a.reportPath, a.anchorPercents, a.beamSize,
                               a.maxCandidates, a.maxProbes);
    // The report call's result, if it has one, is not used; the exit code is 0 whenever the call
    // returns.
    return 0;
}
