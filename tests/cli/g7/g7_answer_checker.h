#pragma once
// An independent check of one G7 pack answer against its request: the keys
// in their fixed order, the rows echoed with requested and loaded counts that
// match the state, and, for a complete answer, every block inside the
// container, holding whole cartons of its cargo's size in an orientation
// that "upright_only" allows, no two blocks overlapping (also across
// cargos), and the cartons of each cargo adding up to what was loaded.
#include <string>

// Empty when the answer holds; otherwise what is wrong. cartons, when given,
// gets the number of cartons in the blocks.
std::string checkG7PackAnswer(const std::string& requestText, const std::string& answerText,
                              long long* cartons = nullptr);
