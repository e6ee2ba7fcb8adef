// The four exact-layout edit methods: each reads its request, asks the
// engine and writes the whole answer; every failure becomes an answer.
#include <stdexcept>

#include "cli/serve/serve.h"
#include "core/time_budget.h"

using nlohmann::json;

namespace {

const char kUnreadable[] = R"({"error":"bad_request","id":null,"message":"The request could not be read."})";

std::string dumpCompact(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A document past the block limit, found before it is read.
struct TooManyBlocks {};

// The request's "doc", read; refused whole when it holds more blocks than
// the service takes, so that no engine work grows past what the limit allows.
G4EditDoc readDoc(const json& req) {
    const json& doc = req.at("doc");
    if (doc.is_object()) {
        const auto blocks = doc.find("blocks");
        if (blocks != doc.end() && blocks->is_array() && blocks->size() > kG4EditMaxBlocks) throw TooManyBlocks{};
    }
    return g4EditDocRead(doc);
}

// The frame every handler shares: parse, object check, id, then the method's
// own body; any failure becomes the method's bad_request answer with the id
// read so far.
template <class Body>
std::string handle(const std::string& line, const char* badRequestMessage, Body body) {
    json id = nullptr;
    try {
        const json req = parseServeRequest(line);
        if (!req.is_object()) throw std::runtime_error("request is not an object");
        if (const auto it = req.find("id"); it != req.end()) id = *it;
        return body(req, id);
    } catch (const TooManyBlocks&) {
        return g4EditErrorJson(id, "bad_request", g4EditBlockLimitMessage());
    } catch (...) {
        try {
            return g4EditErrorJson(id, "bad_request", badRequestMessage);
        } catch (...) {
            return kUnreadable;
        }
    }
}

// The method rule of anchors, assess and capabilities: a string "method"
// naming the handler, else unknown_method; no string at all is a failure.
bool namesMethod(const json& req, const char* method) {
    const auto it = req.find("method");
    if (it == req.end() || !it->is_string()) throw std::runtime_error("request method is missing");
    return it->get_ref<const std::string&>() == method;
}

std::string unknownMethod(const json& id) {
    return g4EditErrorJson(id, "unknown_method", "The requested method is not supported.");
}

std::string engineError(const json& id, const std::string& code) {
    return g4EditErrorJson(id, code, g4EditErrorMessage(code));
}

// Runs an answer under the query budget; a spent budget is the error
// "time_limit". An assessment of the largest document the service takes,
// every pair of its blocks overlapping, stays well inside it.
template <class Answer>
std::string withinBudget(const json& id, Answer answer) {
    TimeBudget budget(kG4QueryBudgetMs);
    try {
        return answer();
    } catch (const G7SearchTimeLimitExpired&) {
        return engineError(id, "time_limit");
    }
}

std::string anchorsAnswer(const json& id, const G4EditDoc& doc, Idx jt) {
    json anchors = json::array();
    for (const G4Anchor& a : extremePoints(doc)) anchors.push_back(json::array({a.x, a.z, a.y}));
    // A type without a size is no carton type either.
    if (jt >= doc.types.size() || !doc.types[jt].hasSize())
        return g4EditErrorJson(id, "bad_type", "jt names no carton type.");
    json pvs = json::array();
    for (const G4Guidance& g : g4EditGuidance(doc, jt)) {
        json add{{"status", g4StatusWord(g.status)}};
        if (g.status != kG4Refused) {
            add["orient"] = g.orient;
            add["spc"] = json::array({g.spc.x0, g.spc.z0, g.spc.y0, g.spc.x1, g.spc.z1, g.spc.y1});
        }
        json pv;
        pv["add"] = std::move(add);
        pv["edge"] = g.edge ? json(g.edgeAxis != 0 ? "z" : "x") : json(nullptr);
        pv["open"] = json::array({g.open.x, g.open.z});
        pv["pos"] = json::array({g.pos.x, g.pos.z, g.pos.y});
        pv["rows"] = json::array({g.rows.x, g.rows.z, g.rows.y});
        pv["support"] = g.support;
        pvs.push_back(std::move(pv));
    }
    json out;
    out["anchors"] = std::move(anchors);
    out["id"] = id;
    out["pvs"] = std::move(pvs);
    return dumpCompact(out);
}

}  // namespace

std::string g4EditErrorJson(const json& id, const std::string& code, const std::string& message) {
    json out;
    out["error"] = code;
    out["id"] = id;
    out["message"] = message;
    return dumpCompact(out);
}

std::string g4EditBlockLimitMessage() {
    const std::string limit = std::to_string(kG4EditMaxBlocks);
    return "The document has more than " + limit + " blocks; the edit service takes at most " + limit + ".";
}

const char* g4EditErrorMessage(const std::string& code) {
    if (code == "block_not_found") return "The addressed block was not found.";
    if (code == "block_not_grid") return "The addressed document contains a block that is not an exact carton grid.";
    if (code == "bad_type") return "A block refers to a cargo type that is not in the document.";
    if (code == "bad_range") return "The selected range is outside the addressed block.";
    if (code == "time_limit") return "The edit request ran past its time budget.";
    return "The edit request could not be assessed.";
}

std::string g4EditAssess(const std::string& line) {
    return handle(line, "The request is not valid JSON for g4.edit.assess.", [](const json& req, const json& id) {
        if (!namesMethod(req, "g4.edit.assess")) return unknownMethod(id);
        const G4EditDoc doc = readDoc(req);
        const G4EditCmd cmd = g4EditCommandRead(req.at("cmd"));
        return withinBudget(id, [&] {
            const G4EditResult r = g4EditEvaluate(doc, cmd);
            if (!r.error.empty()) return engineError(id, r.error);
            return dumpCompact(g4EditResultJson(id, r));
        });
    });
}

std::string g4EditCapabilities(const std::string& line) {
    return handle(line, "The request is not valid JSON for g4.edit.capabilities.",
                  [](const json& req, const json& id) {
                      if (!namesMethod(req, "g4.edit.capabilities")) return unknownMethod(id);
                      const G4EditDoc doc = readDoc(req);
                      const json& sel = req.at("selection");
                      const Cuboid r6 = readLen6(sel.at("range"));
                      const G4EditBlock sig = g4EditBlockRead(sel.at("sig"));
                      const Idx i = readIdx(sel.at("i"));
                      return withinBudget(id, [&] {
                          const G4Capabilities caps =
                              g4EditCapabilitiesOf(doc, i, sig, BlockRange{r6.lo(), r6.hi()});
                          if (!caps.error.empty()) return engineError(id, caps.error);
                          return dumpCompact(g4EditCapabilitiesJson(id, caps));
                      });
                  });
}

std::string g4EditFill(const std::string& line) {
    return handle(line, "The request is not valid JSON for g4.edit.fill.", [](const json& req, const json& id) {
        const json& method = req.at("method");
        if (method != json("g4.edit.fill")) return unknownMethod(id);
        int32_t limit = kG4FillNoLimit;
        if (const auto it = req.find("add_limit"); it != req.end()) {
            if (!it->is_number_integer()) throw std::runtime_error("add_limit is not an integer");
            const bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t{kG4FillNoLimit}
                                                          : it->get<int64_t>() >= 0 && it->get<int64_t>() <= kG4FillNoLimit;
            if (!inRange) throw std::runtime_error("add_limit is outside Num");
            limit = static_cast<int32_t>(it->get<int64_t>());
        }
        const Idx jt = readIdx(req.at("jt"));
        const G4EditDoc doc = readDoc(req);
        const G4FillResult r = g4FillSolve(doc, jt, limit);
        if (!r.error.empty()) return engineError(id, r.error);
        json out = g4EditResultJson(id, r);
        out["added_count"] = r.added_count;
        return dumpCompact(out);
    });
}

std::string g4EditAnchors(const std::string& line) {
    return handle(line, "The request is not valid JSON for g4.edit.anchors.", [](const json& req, const json& id) {
        if (!namesMethod(req, "g4.edit.anchors")) return unknownMethod(id);
        const G4EditDoc doc = readDoc(req);
        const Idx jt = req.contains("jt") ? readIdx(req.at("jt")) : 0;
        return withinBudget(id, [&] { return anchorsAnswer(id, doc, jt); });
    });
}
