/*
 * Writes report JSON files and converts report text to UTF-8. writeJsonFile serialises the
 * document first, so a serialisation error is raised before any folder or file is touched. It then
 * creates the missing parent folders and refuses a path that cannot name a file. Only after that
 * does it hand the bytes to saveFileAtomic. The helpers in the unnamed namespace split the parent
 * folder off with either separator and raise the one write error.
 */
#include "runs/json_file.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"

namespace {

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The text before the last component, separators at its end dropped.
WStr parentFolderText(const WStr& path) {
    // The first loop drops the last component and the second drops the separators before it, so
    // "a/b//c.json" gives "a/b". A bare "c.json" or "/c.json" gives empty text, and no folder is
    // made for it.
    size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1])) --end;
    while (end > 0 && isSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

// Every rejection raises JsonFileWriteError with the path as given, never the parent or the
// temporary file.
[[noreturn]] void refuse(const WStr& path) {
    throw JsonFileWriteError("Could not write JSON file: " + toUtf8Text(path));
}

}  // namespace

std::string toUtf8Text(const WStr& text) {
    // The empty case returns before the converter is called.
    if (text.empty()) return {};
    return wstrToUtf8(text);
}

std::string jsonFileText(const nlohmann::json& document) {
    return document.dump(2, ' ', true) + "\n";
}

void writeJsonFile(const WStr& path, const nlohmann::json& document) {
    // Serialised before anything is touched: a type error keeps the old file.
    const std::string text = jsonFileText(document);
    const WStr parent = parentFolderText(path);
    if (!parent.empty()) {
        try {
            std::filesystem::create_directories(pathFromText(parent));
        } catch (const std::filesystem::filesystem_error& e) {
            throw JsonFileFolderError(e);
        }
    }
    // This check comes after the folder creation, so a path like "out/" first makes the folder
    // "out" and is then refused.
    if (path.empty() || isSeparator(path.back())) refuse(path);
    const std::filesystem::path target = pathFromText(path);
    std::error_code ec;
    // The error_code overload keeps a failed query from throwing. An unreadable target counts as
    // no folder, and the atomic save then decides.
    if (std::filesystem::is_directory(target, ec)) refuse(path);
    WStr error;
    if (!saveFileAtomic(target, text.data(), text.size(), error)) refuse(path);
}

nlohmann::json runInputsJson(const RunInputFiles& files) {
    nlohmann::json j = nlohmann::json::object();
    j["articleMaster"] = toUtf8Text(files.articleMaster);
    j["containerMaster"] = toUtf8Text(files.containerMaster);
    j["dataRoot"] = toUtf8Text(files.dataRoot);
    j["masterdata"] = toUtf8Text(files.masterdata);
    j["receiverMaster"] = toUtf8Text(files.receiverMaster);
    j["setting"] = toUtf8Text(files.setting);
    return j;
}
