/*
 * Every closing function here, from ending the session to archiving the bundle, throws
 * std::logic_error on any call.
 */
#include "replay/replay_session_close.h"

#include <stdexcept>

void endReplaySession() { throw std::logic_error("not built yet"); }
void logClose() { throw std::logic_error("not built yet"); }
bool zipBundleFolder(const std::filesystem::path&, const std::filesystem::path&) {
    throw std::logic_error("not built yet");
}
void archiveClosedBundle() { throw std::logic_error("not built yet"); }
