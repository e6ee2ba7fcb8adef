#pragma once
// SHA-256 digests (OpenSSL EVP), as 64 lower-case hexadecimal digits.
#include <cstddef>
#include <string>
#include <string_view>

std::string sha256Hex(const void* data, size_t size);
inline std::string sha256Hex(std::string_view bytes) { return sha256Hex(bytes.data(), bytes.size()); }
