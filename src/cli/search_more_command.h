#pragma once
// The command line of the search-more report:
//   --order-searchmore-json <acct> <order.xlsx> <outputFolder> <summary.json>
//       [reservedAnchorCsv] [reservedMaxProbes] [reservedBeamSize] [reservedMaxCandidates]
//   --order-searchmore-json-data-root <acct> <order.xlsx> <dataRoot> <outputFolder> <summary.json>
//       and the same four optional arguments.
// The anchor list keeps, in order, every positive integer of its
// comma-separated pieces (90, 80, 70 when it is missing or keeps none); a
// number that is missing, not a number or not positive takes its default
// (max probes 400, beam size 8, max candidates 24).
#include <cstdint>
#include <vector>

#include "cli/cli_table.h"
#include "core/wstr.h"

struct SearchMoreCommandArgs {
    WStr orderFile;
    WStr outputFolder;
    WStr reportPath;
    std::vector<int32_t> anchorPercents;
    int32_t maxProbes = 400;
    int32_t beamSize = 8;
    int32_t maxCandidates = 24;
};

// The arguments of the call: <order.xlsx> at index 3, <outputFolder> at
// outputIndex (4 plain, 5 in the data-root form), then the report path and
// the optional arguments.
SearchMoreCommandArgs searchMoreCommandArgs(const CliCall& call, int outputIndex);

// The command's body: OrderSearchMoreSummaryJson with the arguments; 0.
int runSearchMoreCommand(const CliCall& call, int outputIndex);
