#pragma once
// Little-endian integers on binary streams, as the cache files store them,
// and flat lists in byte buffers. Reads report failure through the stream's
// state and their result; a count read from a file or buffer is never trusted
// with an allocation larger than the bytes actually there.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>
#include <vector>

namespace binio {

template <class T>
T byteSwapped(T value) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    U r = 0;
    for (size_t k = 0; k < sizeof(T); ++k) {
        r = static_cast<U>((r << 8) | (u & 0xFF));
        u = static_cast<U>(u >> 8);
    }
    return static_cast<T>(r);
}

template <class T>
T toLittle(T value) {
    static_assert(std::is_integral_v<T>);
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) return value;
    else return byteSwapped(value);
}

template <class T>
void writeLE(std::ostream& out, T value) {
    const T le = toLittle(value);
    out.write(reinterpret_cast<const char*>(&le), sizeof(T));
}

// False (and the stream failed) when the stream ends first.
template <class T>
bool readLE(std::istream& in, T& value) {
    T le{};
    if (!in.read(reinterpret_cast<char*>(&le), sizeof(T))) return false;
    value = toLittle(le);
    return true;
}

template <class T>
void writeLEValues(std::ostream& out, const std::vector<T>& values) {
    if (values.empty()) return;
    if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(T)));
    } else {
        for (T v : values) writeLE(out, v);
    }
}

// Reads n values into out (its old content replaced). The values arrive in
// chunks, so a count damaged into the billions costs no more memory than the
// stream holds plus one chunk. When the stream ends early, out is emptied,
// the stream is left failed and the result is false.
template <class T>
bool readLEValues(std::istream& in, uint32_t n, std::vector<T>& out) {
    constexpr size_t kChunk = size_t{1} << 14;
    out.clear();
    while (out.size() < n) {
        const size_t done = out.size();
        const size_t take = std::min<size_t>(kChunk, n - done);
        out.resize(done + take);
        if (!in.read(reinterpret_cast<char*>(out.data() + done),
                     static_cast<std::streamsize>(take * sizeof(T)))) {
            out.clear();
            return false;
        }
    }
    if constexpr (std::endian::native != std::endian::little && sizeof(T) > 1) {
        for (T& v : out) v = byteSwapped(v);
    }
    return true;
}

// A flat list in a byte buffer: the element count as an unsigned 64-bit
// little-endian value, then the elements, little-endian, back to back (on this
// platform: as they lie in memory). Reads the list that starts at offset into
// `list` (resized to the count; its old content is replaced) and moves offset
// past it. When the buffer holds fewer than 8 bytes at offset, or fewer
// element bytes than the count announces, nothing changes and the result is
// false.
template <class T>
bool deserializeVector(const std::vector<uint8_t>& buffer, size_t& offset, std::vector<T>& list) {
    static_assert(std::is_integral_v<T>);
    if (offset > buffer.size() || buffer.size() - offset < sizeof(uint64_t)) return false;
    uint64_t count = 0;
    std::memcpy(&count, buffer.data() + offset, sizeof count);
    count = toLittle(count);
    const size_t rest = buffer.size() - offset - sizeof count;
    if (count > rest / sizeof(T)) return false;
    const size_t n = static_cast<size_t>(count);
    list.resize(n);
    if (n > 0) std::memcpy(list.data(), buffer.data() + offset + sizeof count, n * sizeof(T));
    if constexpr (std::endian::native != std::endian::little && sizeof(T) > 1) {
        for (T& v : list) v = byteSwapped(v);
    }
    offset += sizeof count + n * sizeof(T);
    return true;
}

}  // namespace binio
