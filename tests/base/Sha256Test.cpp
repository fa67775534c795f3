/*
 * Checks SHA-256 against fixed digests and against OpenSSL, both in one call and fed in pieces.
 */
#include "base/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using tovrin::Sha256;

namespace {

std::string opensslHex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: byte 0xba gives "b", then "a".
        out += "0123456789abcdef"[digest[i] >> 4];
        out += "0123456789abcdef"[digest[i] & 15];
    }
    return out;
}

} // namespace

TEST(Sha256Test, KnownDigests)
{
    EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256::hex(std::string(1000000, 'a')),
        "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Lengths around the padding boundaries (55/56/64 bytes) and pieces fed in
// several calls, against OpenSSL.
TEST(Sha256Test, MatchesOpenSslAcrossBlockBoundaries)
{
    // Padding adds one marker byte and an eight-byte length, so 55 bytes just fill a 64-byte block
    // (55 + 1 + 8) and 56 need a second. 119 and 120 are the same edge one block later.
    for (std::size_t length : { 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1001u }) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>((i * 131 + 7) & 0xff);
        EXPECT_EQ(Sha256::hex(bytes), opensslHex(bytes)) << length << " bytes";
        Sha256 pieces;
        // 13 does not divide 64, so pieces straddle block ends: the fifth covers bytes 52 to 64.
        // The last piece may be shorter, since substr stops at the end.
        for (std::size_t at = 0; at < length; at += 13)
            pieces.update(std::string_view(bytes).substr(at, 13));
        auto digest = pieces.finish();
        std::string hex;
        for (auto b : digest) {
            hex += "0123456789abcdef"[b >> 4];
            hex += "0123456789abcdef"[b & 15];
        }
        EXPECT_EQ(hex, opensslHex(bytes)) << length << " bytes in pieces";
    }
}
