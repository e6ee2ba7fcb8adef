/*
 * Reads a G7 request from JSON text without exceptions and checks it field by field. The
 * container's three sizes come first, then each row's cargo, sizes, upright flag and quantity,
 * then an optional time limit. readWholeNumber does every number check and wholeNumberMessage
 * words its failure; the first failure returns its message and stops.
 */
#include "cli/g7/g7_request.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

bool readWholeNumber(const json& object, const char* key, int32_t max, int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    int64_t value = 0;
    // An unsigned value is compared with max before conversion, so a huge value such as 2^64 - 1
    // cannot wrap to a small or negative int64_t. A negative signed value fails the range check
    // below. Numbers with a fraction are neither kind and fail.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) return false;
        value = static_cast<int64_t>(u);
    } else if (it->is_number_integer()) {
        value = it->get<int64_t>();
    } else {
        return false;
    }
    if (value < 1 || value > max) return false;
    out = static_cast<int32_t>(value);
    return true;
}

std::string wholeNumberMessage(const std::string& subject, int32_t max) {
    return subject + " must be a whole number from 1 to " + std::to_string(max) + ".";
}

namespace {

std::string rowText(const char* before, size_t n, const char* after) {
    return std::string(before) + std::to_string(n) + after;
}

// The checks of one row; empty when the row is valid.
std::string parseRow(const json& value, size_t n, G7RequestRow& row) {
    if (!value.is_object()) return rowText("Row ", n, " must be a JSON object.");
    const auto cargo = value.find("cargo");
    if (cargo == value.end() || !cargo->is_string()) return rowText("Row ", n, " needs its cargo number as text.");
    // The cargo is stored as its JSON text, quotes and escapes included, so answers can insert it
    // as is.
    row.cargo = cargo->dump();

    int32_t v = 0;
    // For row 2 the message reads "The length of row 2 must be a whole number from 1 to 32767."
    if (!readWholeNumber(value, "length", kG7MaxBoxSide, v))
        return wholeNumberMessage(rowText("The length of row ", n, ""), kG7MaxBoxSide);
    // v was checked to be within 1..32767, so the cast keeps it.
    row.length = static_cast<int16_t>(v);
    if (!readWholeNumber(value, "width", kG7MaxBoxSide, v))
        return wholeNumberMessage(rowText("The width of row ", n, ""), kG7MaxBoxSide);
    row.width = static_cast<int16_t>(v);
    if (!readWholeNumber(value, "height", kG7MaxBoxSide, v))
        return wholeNumberMessage(rowText("The height of row ", n, ""), kG7MaxBoxSide);
    row.height = static_cast<int16_t>(v);

    const auto upright = value.find("upright_only");
    if (upright == value.end() || !upright->is_boolean())
        return rowText("Row ", n, " needs upright_only as true or false.");
    row.uprightOnly = upright->get<bool>();

    if (!readWholeNumber(value, "quantity", kG7MaxCount, v))
        return wholeNumberMessage(rowText("The quantity of row ", n, ""), kG7MaxCount);
    row.quantity = v;
    return {};
}

}  // namespace

std::string parseG7Request(const char* text, G7Request& request) {
    if (text == nullptr) return "The request is missing.";
    // With exceptions off, bad JSON gives a discarded value instead of throwing.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    if (doc.is_discarded()) return "The request is not valid JSON.";
    if (!doc.is_object()) return "The request must be a JSON object.";

    const auto container = doc.find("container");
    if (container == doc.end() || !container->is_object()) return "The request needs a container object.";
    int32_t v = 0;
    if (!readWholeNumber(*container, "length", kG7MaxContainerLength, v))
        return wholeNumberMessage("The container length", kG7MaxContainerLength);
    request.length = static_cast<int16_t>(v);
    if (!readWholeNumber(*container, "width", kG7MaxContainerWidth, v))
        return wholeNumberMessage("The container width", kG7MaxContainerWidth);
    request.width = static_cast<int16_t>(v);
    if (!readWholeNumber(*container, "height", kG7MaxContainerHeight, v))
        return wholeNumberMessage("The container height", kG7MaxContainerHeight);
    request.height = static_cast<int16_t>(v);

    const auto rows = doc.find("rows");
    if (rows == doc.end() || !rows->is_array() || rows->empty()) return "The request needs at least one row.";
    for (size_t i = 0; i < rows->size(); ++i) {
        G7RequestRow row;
        // Rows are numbered from 1 in messages, and the first bad row ends the parse.
        std::string error = parseRow((*rows)[i], i + 1, row);
        if (!error.empty()) return error;
        request.rows.push_back(std::move(row));
    }

    // An absent time limit keeps the struct's default of 1000 ms; a present one must pass the same
    // check as a count.
    if (doc.contains("time_limit_ms")) {
        if (!readWholeNumber(doc, "time_limit_ms", kG7MaxCount, v))
            return wholeNumberMessage("The time limit in milliseconds", kG7MaxCount);
        request.timeLimitMs = v;
    }
    return {};
}
