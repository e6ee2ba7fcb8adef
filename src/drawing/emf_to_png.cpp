#include "drawing/emf_to_png.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "drawing/emf_player.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"

namespace {

// The whole file; false when it cannot be opened or read.
bool readBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

bool emfToPng(const WStr& emfPath, const WStr& pngPath, int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kEmfPictureMaxSide || height > kEmfPictureMaxSide) return false;
    std::vector<uint8_t> bytes;
    if (!readBytes(pathFromText(emfPath), bytes)) return false;
    RgbImage image;
    if (!playEmf(bytes, width, height, image)) return false;
    std::vector<uint8_t> png;
    if (!encodeRgbPng(image, png)) return false;
    // The callers make the folder first; a folder that is not there fails the
    // save rather than being made here.
    const std::filesystem::path target = pathFromText(pngPath);
    std::error_code ec;
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return false;
    WStr error;
    return saveFileAtomic(target, png.data(), png.size(), error);
}
