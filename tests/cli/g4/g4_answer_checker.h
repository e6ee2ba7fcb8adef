#pragma once
// An independent check of one "--g4-pack" answer line against its input
// line: every block inside the space and holding whole boxes of the line's
// size in an allowed orientation, no two blocks overlapping, the units adding
// up to loaded_count, loaded_count equal to the requested count when that is
// below max_count (else equal to max_count), and the echoed fields right.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Empty when the answer holds; otherwise what is wrong.
std::string checkG4PackAnswer(const std::string& inputLine, const std::string& answerLine);

// One block as the answers give it: the box (x0 z0 y0 x1 z1 y1), the
// orientation, the unit size and the counts along x, z, y.
struct CheckedBlock {
    std::array<int64_t, 6> box{};
    int orient = 0;
    std::array<int64_t, 3> unit{};
    std::array<int64_t, 3> n{};
};

// Empty when every block holds whole boxes of the size l x w x h in its
// orientation and the project's layout checker accepts the blocks in the
// space [lo, hi] and, up to a few million, their single boxes (allowed
// orientations, upright ones only when asked, counts adding up); blocks
// without a box take no room. units gets the sum.
std::string checkBlocks(const std::array<int64_t, 3>& lo, const std::array<int64_t, 3>& hi, int64_t l, int64_t w,
                        int64_t h, bool upright, const std::vector<CheckedBlock>& blocks, int64_t* units);
