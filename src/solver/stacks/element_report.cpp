/*
 * Builds the JSON object for one stack element by asking the element operations for each field, in
 * the key order ordered_json keeps.
 */
#include "solver/stacks/element_report.h"

#include "core/text.h"
#include "solver/stacks/element_ops.h"

nlohmann::ordered_json elementReportJson(Jje e) {
    nlohmann::ordered_json j;
    j["type"] = wstrToUtf8(jjeKindName(jjeKind(e)));
    j["jje"] = e;
    j["height"] = gJjeHeight(e);
    j["nue"] = gJjeUnitCount(e);
    j["baseJd"] = gJjeJdBase(e);
    j["topJd"] = gJjeJdTop(e);
    j["netVolume"] = gJjeNetVolume(e);
    j["weight"] = gJjeWeight(e);
    j["weightCapacity"] = gJjeTopLoad(e);
    return j;
}
