// Writes the hand-made plans of the samples:
// data/quav/orders/one-container-human.mrwd.xlsx, the quick run of
// data/quav/orders/one-container.xlsx edited by hand (one block deleted, one
// unit turned into another article), and
// data/quav/orders/two-stop-human.mrwd.xlsx, the quick run of two-stop.xlsx
// with a forward and a reversed two-stop stack built by hand.
//
// Usage: vuzi_human_sample <project folder>
// The account boots from <project folder>/data; the run works in a scratch
// folder below the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "platform/console.h"
#include "replay/capture/capture.h"
#include "runs/human_sample.h"
#include "solver/solver_start_up.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        console::errLine("usage: vuzi_human_sample <project folder>");
        return 1;
    }
    const fs::path project = fs::absolute(argv[1]);
    const fs::path scratch = fs::temp_directory_path() / ("vuzi_human_sample_" + std::to_string(::getpid()));
    const fs::path target = project / "data/quav/orders/one-container-human.mrwd.xlsx";
    int code = 0;
    solverStartUp();
    replayCaptureStartUp();
    try {
        fs::create_directories(scratch);
        fs::current_path(scratch);
        setDataRootOverride(utf8ToWStr((project / "data").string()));
        int32_t quav = 0;
        accountIdFromCode(u"quav", quav);
        const HumanSample s =
            writeHumanSample(quav, utf8ToWStr((project / "data/quav/orders/one-container.xlsx").string()),
                             utf8ToWStr((scratch / "out").string()), utf8ToWStr(target.string()));
        console::outLine("[HumanSample] " + wstrToUtf8(s.savedPath) + ": deleted " +
                         std::to_string(s.deletedPieces.size()) + " article(s) of one block; article " +
                         std::to_string(s.changedFrom) + " -> " + std::to_string(s.changedTo));
        const TwoStopHumanSample t = writeTwoStopHumanSample(
            quav, utf8ToWStr((project / "data/quav/orders/two-stop.xlsx").string()),
            utf8ToWStr((scratch / "out2").string()),
            utf8ToWStr((project / "data/quav/orders/two-stop-human.mrwd.xlsx").string()));
        console::outLine("[HumanSample] " + wstrToUtf8(t.savedPath) + ": a forward and a reversed two-stop stack");
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_human_sample: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
