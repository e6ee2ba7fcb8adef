#pragma once
// SHA-256 digests (OpenSSL EVP), as 64 lower-case hexadecimal digits.
#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

// A digest fed in pieces, for data that is not in memory as a whole.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, size_t size);
    // Finishes the digest; empty when the library failed at any step.
    std::string finishHex();

private:
    evp_md_ctx_st* ctx_;
    bool ok_;
};

// Throws std::runtime_error when the library fails.
std::string sha256Hex(const void* data, size_t size);
inline std::string sha256Hex(std::string_view bytes) { return sha256Hex(bytes.data(), bytes.size()); }
