#pragma once
// The z ranges of a load's sections: section index -> the closed range
// {lo, hi} (millimetres along the container, from the nose) covered by the
// blocks whose units agree on that section (CtrLoad::sectionRanges). Sections
// no such block names have no entry.
#include <cstdint>
#include <map>

#include "core/geometry.h"

using SectionRanges = std::map<int32_t, LRange>;
