#pragma once
// Which descriptors of this process refer to a file. The system lets any
// number of handles open a file and remove it; the checks that a writer has
// let go of its file ask here instead: a file that opens and that no other
// descriptor of the process refers to is free, as a file that opens without
// sharing is elsewhere.
#include <filesystem>

// Whether a descriptor of this process other than fd refers to the file that
// fd refers to (same device and inode, also after the file was removed).
// Reads /proc/self/fd; false when fd is not open.
bool otherDescriptorOnSameFile(int fd);

// Whether the file opens for reading and no other descriptor of this process
// refers to it; the descriptor opened for the question is closed again.
bool fileOpensUnshared(const std::filesystem::path& path);
