#include "core/drawing_geometry.h"

#include <numbers>

std::array<double, 3> viewDirection(float azimuth, float elevation) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    const double az = static_cast<double>(azimuth) * kDegree;
    const double el = static_cast<double>(elevation) * kDegree;
    return {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
}
