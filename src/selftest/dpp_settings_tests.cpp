/*
 * Checks that the floor planner's DPP settings survive a JSON write and read, and that default
 * values add no "Dpp" group. It also checks that the settings snapshot saved to disk carries the
 * chosen values. Finally it checks that the QX5_DPP_* environment variables override file values
 * when set and leave them in place when empty. Each override test sets the variable before calling
 * readJson, because that read is where the tests expect the environment to take effect.
 */
#include "selftest/floor_spec_tests.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "platform/path_text.h"
#include "platform/process_env.h"
#include "selftest/unit_test_check.h"

namespace {

using nlohmann::json;

// The "Dpp" item `key` of the full settings snapshot written with d as its
// section, read back from the file in `folder` (created and removed here).
json snapshotItem(const DppSettings& d, const char* folder, const char* key) {
    // Settings::save is given the folder as path text, and the file it writes is read back as
    // setting.json inside that folder. json::parse throws if the file is absent or not valid JSON.
    const std::filesystem::path dir(folder);
    std::filesystem::create_directories(dir);
    // A default Settings with only the DPP section replaced, so the snapshot differs from defaults
    // only where d does.
    Settings s;
    s.dpp = d;
    s.save(pathText(dir));
    json written;
    {
        // The inner scope closes the stream before remove_all deletes the folder.
        std::ifstream in(dir / "setting.json");
        written = json::parse(in);
    }
    // The folder is deleted before the key lookup, so a missing "Dpp" group or key (at throws)
    // still leaves no folder behind.
    std::filesystem::remove_all(dir);
    return written.at("Dpp").at(key);
}

}  // namespace

void testDppParallelSettingRoundTrip() {
    DppSettings d;
    // A non-default value, so writeJson has to emit the Dpp group and this key.
    d.qDjk7TailParallel.value = false;
    json j = json::object();
    d.writeJson(j);
    unitTestCheck(j.at("Dpp").at("qDjk7TailParallel") == json(false), "DPP sequential setting should save as false");
    DppSettings d2;
    d2.readJson(j);
    unitTestCheck(!d2.qDjk7TailParallel.value, "DPP sequential setting should load as false");
}

void testDppKStepsSettingRoundTrip() {
    DppSettings d;
    json j0 = json::object();
    d.writeJson(j0);
    // The default step count is 2, and a default DppSettings writes nothing, so the check needs
    // both that value and an absent "Dpp" key.
    unitTestCheck(d.kSteps.value == 2 && !j0.contains("Dpp"),
                  "Default two-band frontier should not add an account Dpp group");

    d.kSteps.value = 3;
    json j1 = json::object();
    d.writeJson(j1);
    DppSettings d2;
    d2.readJson(j1);
    unitTestCheck(d2.kSteps.value == 3, "LkN setting should round-trip as three steps");

    // The full snapshot path must carry kSteps too, not only DppSettings::writeJson.
    unitTestCheck(snapshotItem(d, "tmp/unit_dpp_ksteps", "kSteps") == json(3),
                  "Replay snapshot should carry the selected frontier step count");

    // Each variable disagrees with what j1 will hold: kSteps 2 against 3, beamWidth 16 against the
    // 7 set below, and tail parallel "0" against its default.
    setProcessEnv("QX5_DPP_KSTEPS", "2");
    setProcessEnv("QX5_DPP_BEAM_WIDTH", "16");
    setProcessEnv("QX5_DPP_TAIL_PARALLEL", "0");
    j1.at("Dpp")["beamWidth"] = 7;
    d2.readJson(j1);

    // d3 reads an empty object, so only the environment and defaults feed it; beam width 16 and
    // tail parallel "0" are still set from above.
    setProcessEnv("QX5_DPP_KSTEPS", "3");
    DppSettings d3;
    d3.readJson(json::object());

    // Empty values count as unset, so d4 takes kSteps 3 and beamWidth 7 from j1 and keeps the
    // default tail parallel value, which the check expects to be true.
    setProcessEnv("QX5_DPP_KSTEPS", "");
    setProcessEnv("QX5_DPP_BEAM_WIDTH", "");
    setProcessEnv("QX5_DPP_TAIL_PARALLEL", "");
    DppSettings d4;
    d4.readJson(j1);
    setProcessEnv("QX5_DPP_KSTEPS", "");
    setProcessEnv("QX5_DPP_BEAM_WIDTH", "");
    setProcessEnv("QX5_DPP_TAIL_PARALLEL", "");

    // The checks run only after the environment is cleared: a failing check throws, and running
    // them earlier would leave the overrides set for later tests.
    unitTestCheck(d2.kSteps.value == 2 && d2.beamWidth.value == 16 && !d2.qDjk7TailParallel.value,
                  "All three environment overrides should take precedence over file values");
    unitTestCheck(d3.kSteps.value == 3 && d3.beamWidth.value == 16 && !d3.qDjk7TailParallel.value,
                  "All three environment overrides should apply without a Dpp group");
    unitTestCheck(d4.kSteps.value == 3 && d4.beamWidth.value == 7 && d4.qDjk7TailParallel.value,
                  "Empty environment values should leave file values and defaults in place");
}

void testDppLzMinPinSettingRoundTrip() {
    DppSettings d;
    json j0 = json::object();
    d.writeJson(j0);
    unitTestCheck(!d.qLzMinPin.value && !j0.contains("Dpp"),
                  "Default shortest-frontier pin should not add an account Dpp group");

    d.qLzMinPin.value = true;
    json j1 = json::object();
    d.writeJson(j1);
    unitTestCheck(j1.at("Dpp").at("qLzMinPin") == json(true), "Enabled shortest-frontier pin should save as true");
    DppSettings d2;
    d2.readJson(j1);
    unitTestCheck(d2.qLzMinPin.value, "Shortest-frontier pin should round-trip as true");

    unitTestCheck(snapshotItem(d, "tmp/unit_dpp_lz_min_pin", "qLzMinPin") == json(true),
                  "Replay snapshot should carry the shortest-frontier pin");

    // For "0" and then "1", the file holds the opposite value, so only the override can produce p.
    // Before the empty-object read, the field is forced to !p so that the read must change it.
    for (const char* v : {"0", "1"}) {
        const bool p = v[0] == '1';
        setProcessEnv("QX5_DPP_LZ_MIN_PIN", v);
        j1.at("Dpp")["qLzMinPin"] = !p;
        d2.readJson(j1);
        unitTestCheck(d2.qLzMinPin.value == p, "Pin override should take precedence over the file");
        d2.qLzMinPin.value = !p;
        d2.readJson(json::object());
        unitTestCheck(d2.qLzMinPin.value == p, "Pin override should apply without a Dpp group");
    }

    // With the override empty and the file saying true, the read must keep true; the variable is
    // cleared again before the check.
    setProcessEnv("QX5_DPP_LZ_MIN_PIN", "");
    j1.at("Dpp")["qLzMinPin"] = true;
    d2.readJson(j1);
    setProcessEnv("QX5_DPP_LZ_MIN_PIN", "");
    unitTestCheck(d2.qLzMinPin.value, "Empty pin override should leave the file value in place");
}
