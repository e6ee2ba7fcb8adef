/*
 * Converts each command-line argument from UTF-8 to WStr and hands the list to runCli.
 */
#include <vector>

#include "cli/run_cli.h"
#include "core/text.h"

int main(int argc, char** argv) {
    std::vector<WStr> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(utf8ToWStr(argv[i]));
    return runCli(argc, args.data());
}
