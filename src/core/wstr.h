#pragma once
// The system's text type: UTF-16 code units. Texts are counted, sorted and
// sliced in code units; files, JSON and the console are UTF-8.
#include <string>

using WStr = std::u16string;
