#include "selftest/lkn_second_attempt_tests.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "selftest/unit_test_check.h"

namespace {

using nlohmann::json;

DppSettings readDpp(const json& root) {
    DppSettings s;
    s.readJson(root);
    return s;
}

json dppGroup(bool on) {
    json root = json::object();
    root["Dpp"] = json::object({{"qLkNSecondAttempt", on}});
    return root;
}

}  // namespace

void testLkNSecondAttemptSetting() {
    const DppSettings w;
    json c = json::object();
    w.writeJson(c);
    unitTestCheck(!w.qLkNSecondAttempt.value && !(c.is_object() && c.contains("Dpp")),
                  "The second attempt defaults off without an account Dpp group");

    const std::filesystem::path folder = "tmp/unit_lkn_second_attempt";
    std::filesystem::create_directories(folder);
    for (const bool v : {false, true}) {
        Settings s;
        s.dpp.qLkNSecondAttempt.value = v;
        json p = json::object();
        s.dpp.writeJson(p);
        if (v)
            unitTestCheck(p.at("Dpp").at("qLkNSecondAttempt").get<bool>(),
                          "The account save carries the enabled second attempt");
        unitTestCheck(readDpp(p).qLkNSecondAttempt.value == v, "The account setting should round-trip");

        s.save(u"tmp/unit_lkn_second_attempt");
        std::ifstream in(folder / "setting.json");
        const json t = json::parse(in);
        const json& group = t.at("Dpp");
        unitTestCheck(group.is_object() && group.contains("qLkNSecondAttempt") == v,
                      "The replay snapshot carries the second attempt only when enabled");
        unitTestCheck(readDpp(t).qLkNSecondAttempt.value == v, "The snapshot setting should round-trip");
    }
    std::filesystem::remove_all(folder);

    const json a = dppGroup(false);
    const json e = json::object();
    const json b = dppGroup(true);
    setenv("QX5_LKN_SECOND_ATTEMPT", "1", 1);
    const bool h = readDpp(a).qLkNSecondAttempt.value;
    const bool g = readDpp(e).qLkNSecondAttempt.value;
    setenv("QX5_LKN_SECOND_ATTEMPT", "0", 1);
    const bool f = readDpp(b).qLkNSecondAttempt.value;
    setenv("QX5_LKN_SECOND_ATTEMPT", "", 1);
    const bool on = readDpp(b).qLkNSecondAttempt.value;
    unsetenv("QX5_LKN_SECOND_ATTEMPT");
    unitTestCheck(h && g, "The environment enables the second attempt with or without a saved setting");
    unitTestCheck(!f, "The environment disables a saved second attempt");
    unitTestCheck(on, "An empty environment value leaves the saved setting in place");
}
