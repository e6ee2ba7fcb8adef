#include "core/geometry.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "core/binary_io.h"

int32_t truncatedSqrt(uint32_t v) {
    // A double holds every 32-bit value exactly and its square root is
    // correctly rounded, so truncation gives the integer square root.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(v)));
}

namespace {

// Fields of the stream forms are read without checks: a short stream leaves
// the stream failed and the field 0.
template <class T>
T readField(std::istream& in) {
    T v = 0;
    binio::readLE(in, v);
    return v;
}

}  // namespace

void AxisCut::write(std::ostream& out) const {
    binio::writeLE(out, axis);
    binio::writeLE(out, at);
}

void AxisCut::read(std::istream& in) {
    axis = readField<uint8_t>(in);
    at = readField<int16_t>(in);
}

void CutBox::write(std::ostream& out) const {
    binio::writeLE(out, size.x);
    binio::writeLE(out, size.z);
    binio::writeLE(out, size.y);
    cut.write(out);
}

void CutBox::read(std::istream& in) {
    size.x = readField<int16_t>(in);
    size.z = readField<int16_t>(in);
    size.y = readField<int16_t>(in);
    cut.read(in);
}
