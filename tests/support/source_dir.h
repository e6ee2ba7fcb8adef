#pragma once
// Where the project and its build stand. The two paths live in one object of
// their own (source_dir.cpp), so that every other test object is the same for
// any checkout and the compiler cache can share it between checkouts.

const char* vuziSourceDir();
const char* vuziBinaryDir();

#define VUZI_SOURCE_DIR (vuziSourceDir())
#define VUZI_BINARY_DIR (vuziBinaryDir())
