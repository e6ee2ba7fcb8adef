#pragma once
// The one writer of JSON report files, and the text conversion every report
// string passes through.
//
// A report file is the document in the JSON library's pretty form: an indent
// of two spaces, object keys in ascending byte order (the default json
// object keeps them sorted), ASCII only (anything else as \u escapes of its
// UTF-16 code units), integers in decimal, a double in its shortest
// round-trip form with ".0" after a whole number, a value that is not finite
// as null, and one "\n" after the document. Lines end in "\n" alone.
//
// The file is replaced atomically: the text is serialised first, written to
// a temporary sibling, synced and renamed over the target, so a failed write
// (a full disk, a folder in the way) leaves the former file as it was.
// Main thread or any thread: the writer keeps no state.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

// The file could not be put in place: "Could not write JSON file: " + the
// path as given (UTF-8).
class JsonFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A folder of the file's path could not be made: the file system's error of
// the folder creation, as it came.
class JsonFileFolderError : public std::filesystem::filesystem_error {
public:
    explicit JsonFileFolderError(const std::filesystem::filesystem_error& e) : std::filesystem::filesystem_error(e) {}
};

// Writes the document to path (either separator). Creates the parent folder
// and every missing folder above it; a folder that cannot be made throws
// JsonFileFolderError (a std::filesystem::filesystem_error of
// "create_directories" naming it). A string of the document that is not
// valid UTF-8 throws the JSON library's type error before anything is
// written. A path that ends in a separator or names a folder, and any
// failure to write, sync or rename the file, throw JsonFileWriteError (a
// std::runtime_error) "Could not write JSON file: " + the path as given
// (UTF-8); the former file is then kept and no temporary file is left. The
// two error types tell a report that could not be written from every other
// failure of the run that makes it.
void writeJsonFile(const WStr& path, const nlohmann::json& document);

// The report form of a text: UTF-8. Empty in, empty out; ill-formed UTF-16
// (a lone surrogate) becomes U+FFFD, so the result is always valid UTF-8.
std::string toUtf8Text(const WStr& text);

// The "inputs" object of the run reports: the files and folder the account's
// boot read, each through toUtf8Text.
struct RunInputFiles {
    WStr articleMaster, containerMaster, dataRoot, masterdata, receiverMaster, setting;
};
nlohmann::json runInputsJson(const RunInputFiles& files);

// The exact bytes writeJsonFile puts in a file for the document.
std::string jsonFileText(const nlohmann::json& document);
