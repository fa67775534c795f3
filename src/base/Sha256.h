#pragma once
// SHA-256 (FIPS 180-4) of a byte string, as lower-case hex. Written out here
// rather than taken from OpenSSL so that every build of the runtime, the web
// build included, checks downloaded files the same way.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin {

class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    std::array<std::uint8_t, 32> finish();

    static std::string hex(std::string_view bytes);

private:
    void block(const std::uint8_t* p);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer {};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};

} // namespace tovrin
