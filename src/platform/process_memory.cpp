#include "platform/process_memory.h"

#include <fstream>
#include <sstream>
#include <string>

ProcessMemory processMemoryMb() {
    ProcessMemory m;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kb = 0;
        if (!(fields >> key >> kb)) continue;
        if (key == "VmRSS:") m.workingSetMb = kb >> 10;
        else if (key == "VmHWM:") m.peakWorkingSetMb = kb >> 10;
        else if (key == "VmData:") m.privateMb = kb >> 10;
    }
    return m;
}
