#include <istream>
#include <ostream>
#include <stdexcept>

#include "cli/serve/serve.h"

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in a JSON text, counted outside
// strings; stops counting once past the limit.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string answerLine(const std::string& line) {
    try {
        json req;
        try {
            req = parseServeRequest(line);
        } catch (...) {
            return g4EditAssess(line);
        }
        std::string method;
        if (req.is_object()) {
            const auto it = req.find("method");
            if (it != req.end() && it->is_string()) method = it->get<std::string>();
        }
        if (method == "ping") {
            json out;
            const auto it = req.find("id");
            out["id"] = it != req.end() ? *it : json(nullptr);
            out["ok"] = true;
            out["serve"] = "vuzi.serve.v1";
            return out.dump(-1, ' ', false, json::error_handler_t::replace);
        }
        if (method == "g4.edit.anchors") return g4EditAnchors(line);
        if (method == "g4.edit.capabilities") return g4EditCapabilities(line);
        if (method == "g4.edit.fill") return g4EditFill(line);
        return g4EditAssess(line);
    } catch (...) {
        return g4EditAssess(line);
    }
}

// Reads one line into `line` (its line feed dropped). False when nothing
// more could be read. A line past the limit is consumed but not kept, and
// reported through `tooLong`.
bool readLine(std::streambuf& sb, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        const int c = sb.sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') return true;
        if (tooLong) continue;
        if (line.size() >= kServeMaxLineBytes) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

std::string healthJson() { return R"({"ok":true,"service":"Vuzi","core":"VuziCore","apiVersion":1})"; }

json parseServeRequest(const std::string& line) {
    if (nestingDepth(line, kServeMaxDepth) > kServeMaxDepth) throw std::runtime_error("request nests too deeply");
    return json::parse(line);
}

void runServeLoop(std::istream& in, std::ostream& out) {
    std::streambuf* sb = in.rdbuf();
    if (sb == nullptr) return;
    std::string line;
    bool tooLong = false;
    while (readLine(*sb, line, tooLong)) {
        // A line too long to keep is answered as one that is not JSON.
        const std::string answer = tooLong ? g4EditAssess("") : answerLine(line);
        out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
        out.put('\n');
        out.flush();
        out.clear();  // a failed write is not reported; the next answer tries again
    }
}
