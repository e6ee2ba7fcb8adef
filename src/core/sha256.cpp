/*
 * Hashes a byte range with OpenSSL's EVP interface and writes the digest as lower-case hex, two
 * digits per byte, high nibble first.
 */
#include "core/sha256.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

std::string sha256Hex(const void* data, size_t size) {
    // The unique_ptr frees the context on every path out, including the throw below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data, size) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        // Any failing EVP step, or a context that could not be allocated, ends here.
        throw std::runtime_error("SHA-256 digest failed");
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 15]);
    }
    return hex;
}
