#include "core/geometry.h"

#include <cmath>
#include <istream>
#include <ostream>

int32_t truncatedSqrt(uint32_t v) {
    // A double holds every 32-bit value exactly and its square root is
    // correctly rounded, so truncation gives the integer square root.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(v)));
}

namespace {

void writeI16(std::ostream& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    const char bytes[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    out.write(bytes, 2);
}

int16_t readI16(std::istream& in) {
    unsigned char bytes[2] = {0, 0};
    in.read(reinterpret_cast<char*>(bytes), 2);
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

void AxisCut::write(std::ostream& out) const {
    out.put(static_cast<char>(axis));
    writeI16(out, at);
}

void AxisCut::read(std::istream& in) {
    char a = 0;
    in.get(a);
    axis = static_cast<uint8_t>(a);
    at = readI16(in);
}

void CutBox::write(std::ostream& out) const {
    writeI16(out, size.x);
    writeI16(out, size.z);
    writeI16(out, size.y);
    cut.write(out);
}

void CutBox::read(std::istream& in) {
    size.x = readI16(in);
    size.z = readI16(in);
    size.y = readI16(in);
    cut.read(in);
}
