/*
 * Gathers machine facts: processor counts from sysconf, kept between 1 and 2^30, the model and
 * clock parsed from /proc/cpuinfo text through cpuinfoValue, and disk space from statvfs.
 */
#include "platform/system_facts.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The value after "key<blanks or tabs>:" of the first line that starts with
// key; false when no line does.
bool cpuinfoValue(const std::string& text, const std::string& key, std::string& value) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        // The key must start the line, and blanks or tabs may sit before the colon, as in "model
        // name\t: ...".
        if (text.compare(pos, key.size(), key) == 0) {
            size_t p = pos + key.size();
            while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
            if (p < end && text[p] == ':') {
                ++p;
                if (p < end && text[p] == ' ') ++p;  // the one blank after the colon
                value = text.substr(p, end - p);
                return true;
            }
        }
        pos = end + 1;
    }
    return false;
}

}  // namespace

int32_t logicalProcessorCount() {
    const long n = sysconf(_SC_NPROCESSORS_CONF);
    // A failed query returns -1, which becomes 1.
    return n < 1 ? 1 : static_cast<int32_t>(std::min<long>(n, 1 << 30));
}

int32_t activeProcessorCount() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed or zero online count falls back to the configured count.
    return n < 1 ? logicalProcessorCount() : static_cast<int32_t>(std::min<long>(n, 1 << 30));
}

std::string cpuModelFromCpuinfo(const std::string& cpuinfo) {
    std::string value;
    if (!cpuinfoValue(cpuinfo, "model name", value)) return {};
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

int64_t cpuMhzFromCpuinfo(const std::string& cpuinfo) {
    std::string value;
    if (!cpuinfoValue(cpuinfo, "cpu MHz", value)) return -1;
    char* stop = nullptr;
    const double mhz = std::strtod(value.c_str(), &stop);
    // The negated comparison also rejects NaN; "cpu MHz : 2400.998" yields 2400.
    if (stop == value.c_str() || !(mhz >= 0) || mhz > 1e9) return -1;
    return static_cast<int64_t>(mhz);
}

bool diskSpaceOf(const std::filesystem::path& path, uint64_t& availableBytes, uint64_t& totalBytes) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return false;
    // The available figure uses f_bavail, the blocks free to unprivileged callers; both figures
    // count blocks times the fragment size f_frsize.
    availableBytes = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    totalBytes = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    return true;
}
