// Applying the loaded records: one record by its type, the check of the
// recorded build against the running one, a run over the remaining records
// (optionally stopping before the operation that crashed the recorded
// session) and a single step. Every failure of a record becomes one text
// that names its position in the log and its physical line in the file.
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/debug_log.h"
#include "core/text.h"
#include "session/build_compare.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"

using nlohmann::json;

namespace {

// The recorded build identity of a SessionStart: its text members and
// "buildDirty" as a boolean; members of another kind are left out.
json recordedBuildIdentity(const json& record) {
    json identity = json::object();
    for (const char* key : {"account", "accountVersion", "appTitle", "buildCommit", "buildTimeUtc"}) {
        const auto it = record.find(key);
        if (it != record.end() && it->is_string()) identity[key] = *it;
    }
    const auto dirty = record.find("buildDirty");
    if (dirty != record.end() && dirty->is_boolean()) identity["buildDirty"] = *dirty;
    return identity;
}

std::string decimal(uint64_t value) { return std::to_string(value); }

}  // namespace

bool qCtrLoadEditRecordType(const std::string& type) { return type == "CtrLoadEdit" || type == "CaEdit"; }

int32_t recordStepId(const json& record, int32_t fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find("stepId");
    if (it == record.end()) return fallback;
    // Only a whole number that is a positive 32-bit value names a step; a
    // larger one would wrap into some other step's id.
    if (it->is_number_unsigned()) {
        const uint64_t value = it->get<uint64_t>();
        if (value > 0 && value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(value);
        return fallback;
    }
    if (it->is_number_integer()) {
        const int64_t value = it->get<int64_t>();
        if (value > 0 && value <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(value);
    }
    return fallback;
}

namespace {

std::string typeMemberOf(const json& record) {
    if (!record.is_object()) return {};
    const auto it = record.find(record_key::kType);
    if (it == record.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

std::string recordTypeOf(const std::string& recordText) {
    return typeMemberOf(json::parse(recordText, nullptr, false));
}

std::string recordTypeOf(const ReplayRecord& record) {
    try {
        return typeMemberOf(*recordValue(record));
    } catch (const std::exception&) {
        return recordTypeOf(record.text);
    }
}

WStr replayStepFailureText(uint32_t index, int32_t line, const std::exception& e) {
    return utf8ToWStr("Step " + decimal(static_cast<uint64_t>(index) + 1) + " failed (file line " +
                      std::to_string(line) + "): ") +
           utf8ToWStr(e.what());
}

void UiOpReplay::checkBuild(const WStr& recordedBuildText) {
    if (recordedBuildText.empty()) return;
    const WStr runtime = runtimeBuildInfoText();
    const WStr keysText = fatalBuildMismatchKeys(recordedBuildText, runtime);
    const json keys = json::parse(wstrToUtf8(keysText), nullptr, false);
    if (keys.is_discarded() || keys.is_null() || keys.empty()) return;
    throw std::runtime_error("SessionStart build mismatch: keys=" + keys.dump() +
                             ", replay=" + wstrToUtf8(recordedBuildText) + ", runtime=" + wstrToUtf8(runtime));
}

void UiOpReplay::applyRecord(const ReplayRecord& entry) {
    // A record that does not parse fails its step here with the parser's own
    // words.
    const std::shared_ptr<const json> value = recordValue(entry);
    const json& record = *value;
    currentStepId = recordStepId(record, static_cast<int32_t>(cursor + 1));
    const std::string type = record.at(record_key::kType).get<std::string>();
    currentType = type;
    lastOp.clear();

    if (type == "SessionStart") {
        const auto version = record.find("bundleVersion");
        if (version != record.end() && version->is_string()) bundleVersion = utf8ToWStr(version->get<std::string>());
        const json identity = recordedBuildIdentity(record);
        recordedBuild = identity.empty() ? WStr() : utf8ToWStr(identity.dump());
        checkBuild(recordedBuild);
        sessionStarted = true;
    } else if (type == "UiOp") {
        if (!sessionStarted) throw std::runtime_error("UiOp encountered before SessionStart");
        applyUiOp(record);
    } else if (type == "UaEdit") {
        applyUaEdit(record);
    } else if (type == "BaEdit") {
        applyBaEdit(record);
    } else if (qCtrLoadEditRecordType(type)) {
        applyCtrLoadEdit(record);
    } else if (type == "SessionEnd" || type == "PageChange" || type == "SessionCrash") {
        // Markers of the recorded session; nothing to apply.
    } else if (type == "DisplayEnv") {
        const auto display = record.find("display");
        if (display != record.end() && display->is_object()) displayEnv = utf8ToWStr(display->dump());
    } else {
        throw std::runtime_error("Unsupported replay record type: " + type);
    }
}

ReplayRunResult UiOpReplay::run(bool continueOnError, bool recoveryMode) {
    runResult = ReplayRunResult();
    runResult.recoveryMode = recoveryMode;
    stopRequested = false;
    size_t end = records.size();

    if (recoveryMode && cursor < records.size()) {
        // The operation that was running when the recorded session crashed,
        // and everything after it, stays out of the run.
        for (size_t c = records.size(); c-- > cursor;) {
            if (recordTypeOf(records[c]) != "SessionCrash") continue;
            for (size_t k = c; k-- > cursor;) {
                if (recordTypeOf(records[k]) != "UiOp") continue;
                end = k;
                runResult.stoppedBeforeCrash = true;
                break;
            }
            break;
        }
    }

    runResult.total = end > cursor ? static_cast<uint32_t>(end - cursor) : 0;

    while (cursor < end && !stopRequested) {
        const uint32_t index = cursor;
        const int32_t line = index < recordLines.size() ? recordLines[index] : static_cast<int32_t>(index + 1);
        ReplayStepResult step;
        step.step = index + 1;
        step.stepId = static_cast<int32_t>(index + 1);
        step.line = line;

        currentType.clear();
        lastOp.clear();
        currentStepId = 0;
        try {
            applyRecord(records[index]);
            records[index].value.reset();  // the run has passed it
            step.stepId = currentStepId > 0 ? currentStepId : static_cast<int32_t>(index + 1);
            if (stepObserver) stepObserver(step.stepId, line, currentType, lastOp);
            ++cursor;
            ++runResult.applied;
            step.ok = true;
            runResult.steps.push_back(step);
        } catch (const std::exception& e) {
            records[index].value.reset();
            const WStr text = replayStepFailureText(index, line, e);
            ++runResult.failed;
            if (runResult.firstFailedIndex == -1) runResult.firstFailedIndex = static_cast<int32_t>(index);
            runResult.failures.push_back(text);
            runResult.lastError = text;
            debugLog(u"Replay run failed: " + text);
            step.stepId = currentStepId > 0 ? currentStepId : static_cast<int32_t>(index + 1);
            step.ok = false;
            step.error = text;
            if (recoveryMode) step.status = u"failed";
            runResult.steps.push_back(step);
            if (!continueOnError) break;
            ++cursor;
        }
    }

    if (recoveryMode) runResult.skipped = runResult.total - runResult.failed - runResult.applied;
    return runResult;
}

bool UiOpReplay::step() {
    if (cursor >= records.size()) return false;
    runResult.lastError.clear();
    currentType.clear();
    lastOp.clear();
    currentStepId = 0;
    const int32_t line = cursor < recordLines.size() ? recordLines[cursor] : static_cast<int32_t>(cursor + 1);
    try {
        applyRecord(records[cursor]);
        records[cursor].value.reset();  // the step has passed it
        const int32_t stepId = currentStepId > 0 ? currentStepId : static_cast<int32_t>(cursor + 1);
        if (stepObserver) stepObserver(stepId, line, currentType, lastOp);
    } catch (const std::exception& e) {
        runResult.lastError = replayStepFailureText(cursor, line, e);
        debugLog(u"Replay step failed: " + runResult.lastError);
        return false;
    }
    ++cursor;
    return true;
}
