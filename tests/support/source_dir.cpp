/*
 * Returns the two path texts compiled into this one object.
 */
#include "support/source_dir.h"

const char* vuziSourceDir() { return VUZI_SOURCE_DIR_TEXT; }
const char* vuziBinaryDir() { return VUZI_BINARY_DIR_TEXT; }
