/*
 * Turns one JSON export request into a G7 shipment workbook. parseG7ExportRequest checks every
 * value and size limit and builds the rows and blocks. buildG7ExportWorkbook then runs the helpers
 * in a fixed order: the desktop profile and the single request container go into the global
 * profile and masters, one article per used row is appended to the article master, and the blocks,
 * grouped along the length, become the shipment's flat lists before saveFileTo writes the file.
 * runG7Export wraps both steps in a JSON answer, and runG7ExportCommand reads one bounded line
 * from a stream and writes that answer.
 */
#include "runs/g7_export.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <istream>
#include <ostream>
#include <set>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/num_max.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/flat_items.h"

using nlohmann::json;

namespace {

// The same weight limit goes to both the container row and the shipment's Ctr, so the two agree.
constexpr int32_t kExportWeightLimit = 26000000;  // g

// Every rule of the request fails through here, so runG7Export reports it with state "invalid".
[[noreturn]] void refuse(const char* text) { throw std::invalid_argument(text); }

// The carton's (L, W, H) laid onto (x, z, y) by the orientation code.
std::array<int64_t, 3> orientedSize(const G7ExportRow& row, uint8_t orient) {
    const int64_t l = row.length, w = row.width, h = row.height;
    // Example: a carton of L 400, W 300, H 200 with orient 3 takes 200 across the width, 400 along
    // the length and 300 up. The default case serves 5; parsing admits only 0 to 5.
    switch (orient) {
        case 0: return {l, w, h};
        case 1: return {w, l, h};
        case 2: return {l, h, w};
        case 3: return {h, l, w};
        case 4: return {w, h, l};
        default: return {h, w, l};
    }
}

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The folder of the path with a separator at its end ("/a/b/plan.xlsx" gives
// "/a/b/", "/plan.xlsx" gives "/"); empty when the path names no folder.
WStr folderOfPath(const WStr& path) {
    // Searches back for the last separator of either kind, so paths that mix '/' and '\' work.
    size_t cut = WStr::npos;
    for (size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) {
            cut = i - 1;
            break;
        }
    if (cut == WStr::npos) return WStr();
    WStr parent = path.substr(0, cut);
    while (!parent.empty() && isSeparator(parent.back())) parent.pop_back();
    // Only separators were left, as in "/plan.xlsx" or "//plan.xlsx". The root is the path's first
    // character, so a backslash root stays a backslash.
    if (parent.empty()) return WStr(1, path[0]);  // the root
    // The result always ends in '/', also for a path that uses backslashes.
    return parent + u"/";
}

// The file name without its last extension, twice: "Plan A.mrwd.xlsx" gives
// "Plan A".
WStr shipmentNameOfPath(const WStr& path) {
    size_t start = 0;
    for (size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) {
            start = i;
            break;
        }
    // Goes through UTF-8 so std::filesystem can take the stems. A name with one extension loses
    // just that one: "plan.xlsx" gives "plan".
    const std::filesystem::path name(wstrToUtf8(path.substr(start)));
    return utf8ToWStr(name.stem().stem().string());
}

json answerError(const std::string& text, const char* state) { return json{{"error", text}, {"state", state}}; }

std::string lenientText(const json& answer) { return answer.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

int32_t wholeNumberInRange(const json& value, int32_t lo, int32_t hi, const std::string& label) {
    bool ok = false;
    int64_t v = 0;
    // A JSON integer may be stored as unsigned; one above INT64_MAX is refused rather than
    // wrapped.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        ok = u <= static_cast<uint64_t>(INT64_MAX);
        v = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        ok = true;
        v = value.get<int64_t>();
    }
    // Example: 3201 for the container height, with hi 3200, throws "Container height must be a
    // whole number from 1 to 3200.".
    if (!ok || v < lo || v > hi)
        throw std::invalid_argument(label + " must be a whole number from " + std::to_string(lo) + " to " +
                                    std::to_string(hi) + ".");
    return static_cast<int32_t>(v);
}

std::string g7ExportLimitText(const char* what, int64_t limit) {
    const std::string n = std::to_string(limit);
    return "The request has more than " + n + " " + what + "; the export takes at most " + n + ".";
}

G7ExportRequest parseG7ExportRequest(const std::string& text) {
    const json doc = json::parse(text);
    G7ExportRequest request;
    request.path = utf8ToWStr(doc.at("path").get<std::string>());
    // Any language other than exactly "zh" gives the non-Chinese profile.
    request.qChinese = doc.at("language").get<std::string>() == "zh";

    const json& container = doc.at("container");
    request.height = static_cast<int16_t>(wholeNumberInRange(container.at("height"), 1, 3200, "Container height"));
    request.length = static_cast<int16_t>(wholeNumberInRange(container.at("length"), 1, 17300, "Container length"));
    request.width = static_cast<int16_t>(wholeNumberInRange(container.at("width"), 1, 2650, "Container width"));
    // The container extent in axis order x, z, y, matching orientedSize and pos, so width comes
    // first although length is read first.
    const std::array<int64_t, 3> extent{request.width, request.length, request.height};

    const json& rows = doc.at("rows");
    if (!rows.is_array() || rows.empty()) refuse("The request needs at least one row.");
    if (rows.size() > static_cast<size_t>(kG7ExportMaxRows))
        throw std::invalid_argument(g7ExportLimitText("rows", kG7ExportMaxRows));
    std::set<WStr> cargos;
    for (const json& item : rows) {
        G7ExportRow row;
        row.cargo = utf8ToWStr(item.at("cargo").get<std::string>());
        // A duplicate name is refused; names are compared as WStr after UTF-8 conversion.
        if (row.cargo.empty() || !cargos.insert(row.cargo).second)
            refuse("Each row needs a non-empty, distinct cargo name.");
        // Sizes up to 32767 fit the int16 fields. A carton larger than the container is caught
        // only by the block check below.
        row.height = static_cast<int16_t>(wholeNumberInRange(item.at("height"), 1, 32767, "Carton height"));
        row.width = static_cast<int16_t>(wholeNumberInRange(item.at("width"), 1, 32767, "Carton width"));
        row.length = static_cast<int16_t>(wholeNumberInRange(item.at("length"), 1, 32767, "Carton length"));
        row.uprightOnly = item.at("upright_only").get<bool>();
        request.rows.push_back(std::move(row));
    }

    const json& blocks = doc.at("blocks");
    if (!blocks.is_array() || blocks.empty()) refuse("The request needs at least one block.");
    if (blocks.size() > static_cast<size_t>(kG7ExportMaxBlocks))
        throw std::invalid_argument(g7ExportLimitText("blocks", kG7ExportMaxBlocks));
    int64_t requestCartons = 0;
    // Upper bound for a block's row, so the indexing of request.rows below stays in range.
    const int32_t lastRow = static_cast<int32_t>(request.rows.size()) - 1;
    // Cartons per row over its blocks: one article each, whose count is a
    // 32-bit number.
    std::vector<int64_t> rowCartons(request.rows.size(), 0);
    for (const json& item : blocks) {
        G7ExportBlock block;
        block.row = wholeNumberInRange(item.at("row"), 0, lastRow, "Block row");
        block.orient = static_cast<uint8_t>(wholeNumberInRange(item.at("orient"), 0, 5, "Block orientation"));
        const json& pos = item.at("pos");
        const json& n = item.at("n");
        // pos and n are read by index, so each must be a three-element array.
        if (!pos.is_array() || pos.size() != 3 || !n.is_array() || n.size() != 3)
            refuse("Block pos and n must each have three numbers.");
        const std::array<int64_t, 3> size = orientedSize(request.rows[static_cast<size_t>(block.row)], block.orient);
        std::array<int64_t, 3> start{}, end{};
        for (size_t axis = 0; axis < 3; ++axis) {
            const int64_t p = wholeNumberInRange(pos[axis], 0, kNumMax, "Block position");
            const int64_t c = wholeNumberInRange(n[axis], 1, kNumMax, "Block count");
            start[axis] = p;
            // Example: row L 400, W 300, H 200 with orient 1 (size 300, 400, 200), pos (0, 0, 0)
            // and n (2, 3, 4) gives end (600, 1200, 800). That end must fit within width, length
            // and height, and the block holds 24 cartons.
            end[axis] = p + c * size[axis];
            if (end[axis] > extent[axis]) refuse("The block must be inside the container.");
            // Inside a container of at most 17300 mm with cartons of at
            // least 1 mm: the count fits 16 bits.
            block.n[axis] = static_cast<int16_t>(c);
        }
        // Each end is at most its container side, at most 17300, so the int16 box coordinates
        // cannot wrap. Box fields x, z and y take axes 0, 1 and 2.
        block.box.x0 = static_cast<int16_t>(start[0]);
        block.box.z0 = static_cast<int16_t>(start[1]);
        block.box.y0 = static_cast<int16_t>(start[2]);
        block.box.x1 = static_cast<int16_t>(end[0]);
        block.box.z1 = static_cast<int16_t>(end[1]);
        block.box.y1 = static_cast<int16_t>(end[2]);
        // Each row becomes one article whose count must fit int32, so the per-row sum is checked
        // before the request-wide limit.
        int64_t& total = rowCartons[static_cast<size_t>(block.row)];
        total += block.cartons();
        if (total > INT32_MAX) refuse(kG7ExportTooManyCartonsText);
        requestCartons += block.cartons();
        if (requestCartons > kG7ExportMaxCartons)
            throw std::invalid_argument(g7ExportLimitText("cartons", kG7ExportMaxCartons));
        request.blocks.push_back(block);
    }
    // Grouping runs on the checked blocks, so the group limit is tested last.
    if (groupG7ExportBlocks(request.blocks).size() > static_cast<size_t>(kG7ExportMaxGroups))
        throw std::invalid_argument(g7ExportLimitText("groups along the length", kG7ExportMaxGroups));
    return request;
}

std::vector<std::vector<size_t>> groupG7ExportBlocks(const std::vector<G7ExportBlock>& blocks) {
    std::vector<size_t> order(blocks.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps blocks with equal z0 in input order, which fixes the order of items
    // within a group.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return blocks[a].box.z0 < blocks[b].box.z0; });
    std::vector<std::vector<size_t>> groups;
    int32_t zMax = 0;
    for (const size_t index : order) {
        const Cuboid& box = blocks[index].box;
        // zMax starts at 0, but the empty check opens the first group anyway. Example: z spans A
        // [0,1000], B [500,1200], C [1200,2000]. A opens a group, B overlaps and joins it (zMax
        // 1200), and C starts at 1200 and opens the second group.
        if (groups.empty() || box.z0 >= zMax) groups.emplace_back();
        groups.back().push_back(index);
        // zMax grows over every block of the group, so a block that overlaps any earlier one in
        // length joins it.
        zMax = std::max<int32_t>(zMax, box.z1);
    }
    return groups;
}

namespace {

// The profile of the G7 desktop edition, in the request's language.
void useDesktopProfile(const G7ExportRequest& request) {
    // Writes the global profile in place; fields not set here keep what they held.
    AccountProfile& profile = theAccountProfile;
    profile.code = u"g7desktop";
    profile.editionFamily = G7;
    profile.isG7 = true;
    profile.isContainerEdition = true;
    profile.chineseUi = request.qChinese;
    profile.title = request.qChinese ? WStr(u"Halvoran装箱 G7") : WStr(u"Halvoran G7");
    // Temporary files go in the workbook's folder; this is empty when the path names no folder.
    profile.tmpDir = folderOfPath(request.path);
}

// The one container row of the request's size and its specification
// (index 0).
void useRequestContainer(const G7ExportRequest& request) {
    CtrRow ctrRow;
    ctrRow.jRow = 0;
    // The container's id joins length, width and height with "x".
    ctrRow.id = intText(request.length, false, 1) + u"x" + intText(request.width, false, 1) + u"x" +
                intText(request.height, false, 1);
    // lz, lx and ly follow the axes: length along z, width across x, height up y.
    ctrRow.lz = request.length;
    ctrRow.lx = request.width;
    ctrRow.ly = request.height;
    // Widened to 64 bits before multiplying, because three 16-bit sides can pass 32 bits.
    ctrRow.vol = int64_t{request.length} * request.width * request.height;
    ctrRow.wv = kExportWeightLimit;
    // Replaces every earlier container row, so the request's container is index 0 and the only
    // one. The spec master is then rebuilt from it.
    theCtrMaster.rows.assign(1, ctrRow);
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
}

// One article per row that a block uses, numbered in order of first use.
// Returns each row's article (-1 for a row no block uses).
std::vector<int32_t> appendRowArticles(const G7ExportRequest& request) {
    std::vector<int32_t> rowArticle(request.rows.size(), -1);
    for (const G7ExportBlock& block : request.blocks) {
        const G7ExportRow& row = request.rows[static_cast<size_t>(block.row)];
        int32_t& ja = rowArticle[static_cast<size_t>(block.row)];
        // A row used by several blocks keeps the article made for its first block.
        if (ja >= 0) continue;
        Art art;
        // Indexes continue after any articles already in the master; nArtNo counts from 1.
        art.ja = static_cast<int32_t>(theArtMaster.arts.size());
        art.nArtNo = art.ja + 1;
        art.setName(row.cargo);
        // The box-type index that internTKey returns for the row's sizes and upright flag.
        art.jt = static_cast<int32_t>(internTKey(tKeyOf(row.length, row.width, row.height, 0, row.uprightOnly)));
        ja = art.ja;
        theArtMaster.append(art);
    }
    // Refreshed once after all appends rather than after each one.
    theArtMaster.refresh();
    return rowArticle;
}

// One flat list per group along the length, one item per block, its
// article holding all its cartons. Returns the cartons placed.
int64_t fillBlockGroups(FlatLists& lists, const G7ExportRequest& request, const std::vector<int32_t>& rowArticle) {
    // Earlier lists are dropped, so only the request's groups remain.
    lists.clear();
    int64_t cartons = 0;
    for (const std::vector<size_t>& group : groupG7ExportBlocks(request.blocks)) {
        FlatItems& items = lists.emplace_back();
        for (const size_t index : group) {
            const G7ExportBlock& block = request.blocks[index];
            const int32_t ja = rowArticle[static_cast<size_t>(block.row)];
            TBox box;
            box.box = block.box;
            box.placement.jt = static_cast<uint32_t>(theArtMaster.at(ja).jt);
            box.placement.orientation = block.orient;
            // n maps to nx, nz and ny in the block's x, z, y axis order.
            box.placement.nx = block.n[0];
            box.placement.nz = block.n[1];
            box.placement.ny = block.n[2];
            FlatItem item(box);
            // The item's count for the row's article is every carton of the block. It fits int32
            // because the row's total was checked while parsing.
            item.counts[static_cast<uint32_t>(ja)] = static_cast<int32_t>(block.cartons());
            items.push_back(std::move(item));
            cartons += block.cartons();
        }
    }
    return cartons;
}

}  // namespace

json buildG7ExportWorkbook(const G7ExportRequest& request) {
    // Order matters here: the profile and container come first, then the articles, whose box types
    // fillBlockGroups reads back through theArtMaster.
    useDesktopProfile(request);
    useRequestContainer(request);
    const std::vector<int32_t> rowArticle = appendRowArticles(request);
    // The shipment on that container, named after the file.
    const Ctr ctr(0, kExportWeightLimit, 0);
    Shipment shipment(ctr);
    shipment.setName(shipmentNameOfPath(request.path));
    const int64_t cartons = fillBlockGroups(shipment.load.flatLists, request, rowArticle);
    shipment.qHasCtrLoad = true;
    // The G7 workbook at exactly the request's path.
    if (saveFileTo(shipment, request.path).empty()) return answerError("The workbook could not be written.", "error");
    // groups counts the flat lists, one per group along the length.
    return json{{"cartons", cartons}, {"groups", shipment.load.flatLists.size()}, {"state", "written"}};
}

std::string runG7Export(const std::string& requestText) {
    G7ExportRequest request;
    // Parse failures, including the JSON library's own, answer with state "invalid" and nothing is
    // built.
    try {
        request = parseG7ExportRequest(requestText);
    } catch (const std::exception& e) {
        return lenientText(answerError(e.what(), "invalid"));
    }
    json answer;
    try {
        // Failures while building or saving answer with state "error".
        answer = buildG7ExportWorkbook(request);
    } catch (const std::exception& e) {
        return lenientText(answerError(e.what(), "error"));
    }
    try {
        // The final dump is guarded as well, so no std::exception leaves this function.
        return answer.dump();
    } catch (const std::exception& e) {
        return lenientText(answerError(e.what(), "error"));
    }
}

bool readG7ExportLine(std::istream& in, std::string& line, size_t maxBytes) {
    line.clear();
    // Reads through the stream buffer one character at a time, bypassing the stream's sentry, so
    // the line is taken byte for byte. A carriage return before the line feed stays in the line.
    std::streambuf* buffer = in.rdbuf();
    // With no buffer the line stays empty and counts as within bounds.
    if (buffer == nullptr) return true;
    bool tooLarge = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // eofbit marks the end for the caller; a last line without a line feed is still
            // returned.
            in.setstate(std::ios::eofbit);
            break;
        }
        if (c == '\n') break;
        if (tooLarge) continue;
        // Example: with maxBytes 3 and "abcd\n", a, b and c are kept. d finds the line full, so
        // the line is freed, the rest is skipped up to the line feed, and the answer is false. A
        // line of exactly maxBytes is accepted.
        if (line.size() >= maxBytes) {
            tooLarge = true;
            // Swapping with an empty string releases the buffer, which clear would keep.
            std::string().swap(line);
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    return !tooLarge;
}

int runG7ExportCommand(std::istream& in, std::ostream& out) {
    std::string line;
    std::string answer;
    // An oversized line is answered without parsing any of it.
    if (readG7ExportLine(in, line))
        answer = runG7Export(line);
    else
        answer = answerError(kG7ExportTooLargeText, "invalid").dump();
    // One answer line per call, flushed so a reading process sees it at once. The exit code is 0
    // whatever the request; the outcome is in the answer's state.
    out << answer << '\n';
    out.flush();
    return 0;
}
