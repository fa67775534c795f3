/*
 * Decides which address counts as the client's when requests pass through proxies. add() turns
 * each configured entry into a binary range, and contains() parses an address the same way and
 * compares leading bits. clientAddress() walks the forwarded header from the right, asking
 * contains() about each hop. All of them rely on parseAddress() giving one form per address, so an
 * IPv4-mapped IPv6 address and its IPv4 form match the same ranges.
 */
#include "backend/TrustedProxies.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <optional>

namespace tovrin {

namespace {

struct Address {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes {};
};

// Only the plain textual forms: dotted IPv4 with four parts, IPv6 without a
// zone; an IPv4-mapped IPv6 address is taken as the IPv4 one.
std::optional<Address> parseAddress(std::string_view text)
{
    // The limit keeps the copy and its terminator within `buffer`; inet_pton needs a
    // NUL-terminated string, which a string_view does not promise.
    if (text.empty() || text.size() > INET6_ADDRSTRLEN) {
        return std::nullopt;
    }
    char buffer[INET6_ADDRSTRLEN + 1];
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    Address out;
    if (::inet_pton(AF_INET, buffer, out.bytes.data()) == 1) {
        return out;
    }
    if (::inet_pton(AF_INET6, buffer, out.bytes.data()) != 1) {
        return std::nullopt;
    }
    static constexpr std::uint8_t kMapped[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
    if (std::memcmp(out.bytes.data(), kMapped, sizeof kMapped) == 0) {
        // Moves the four IPv4 bytes to the front and clears the rest, the same layout a dotted
        // address gets, so whole arrays can be compared.
        std::memmove(out.bytes.data(), out.bytes.data() + 12, 4);
        std::memset(out.bytes.data() + 4, 0, 12);
        return out;
    }
    out.v6 = true;
    return out;
}

std::string toText(const Address& address)
{
    char buffer[INET6_ADDRSTRLEN];
    ::inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), buffer, sizeof buffer);
    return buffer;
}

bool prefixMatches(const std::array<std::uint8_t, 16>& a, const std::array<std::uint8_t, 16>& b, int bits)
{
    int whole = bits / 8;
    if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(whole)) != 0) {
        return false;
    }
    int rest = bits % 8;
    if (rest == 0) {
        return true;
    }
    auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string TrustedProxies::add(std::string_view entry)
{
    std::string quoted = "\"" + std::string(entry) + "\"";
    auto slash = entry.find('/');
    auto address = parseAddress(entry.substr(0, slash));
    if (!address) {
        return quoted + " is not an IPv4 or IPv6 address or CIDR range (such as 10.0.0.0/8 or fd00::/8)";
    }
    Range range;
    range.v6 = address->v6;
    range.bytes = address->bytes;
    // A mapped IPv6 entry is IPv4 by now, so its prefix is counted from 0 to 32 as well.
    int width = address->v6 ? 128 : 32;
    range.prefix = width;
    if (slash != std::string_view::npos) {
        auto digits = entry.substr(slash + 1);
        int prefix = -1;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        // The whole rest must be digits: "8x" stops early and fails the `end` test.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || prefix < 0
            || prefix > width) {
            return quoted + " has a prefix length that is not a number from 0 to " + std::to_string(width);
        }
        range.prefix = prefix;
        Range network = range;
        for (int bit = prefix; bit < width; ++bit) {
            network.bytes[static_cast<std::size_t>(bit / 8)]
                &= static_cast<std::uint8_t>(~(0x80 >> (bit % 8)));
        }
        if (network.bytes != range.bytes) {
            Address start { range.v6, network.bytes };
            return quoted + " has address bits set beyond its /" + std::to_string(prefix)
                + " prefix (the range is " + toText(start) + "/" + std::to_string(prefix) + ")";
        }
    }
    m_ranges.push_back(range);
    m_entries.emplace_back(entry);
    return {};
}

bool TrustedProxies::contains(std::string_view address) const
{
    auto parsed = parseAddress(address);
    if (!parsed) {
        return false;
    }
    for (const Range& range : m_ranges) {
        if (range.v6 == parsed->v6 && prefixMatches(range.bytes, parsed->bytes, range.prefix)) {
            return true;
        }
    }
    return false;
}

std::string TrustedProxies::clientAddress(const std::string& peer, std::string_view forwardedFor) const
{
    if (m_ranges.empty() || forwardedFor.empty() || !contains(peer)) {
        return peer;
    }
    std::string_view rest = forwardedFor;
    std::string chosen;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        auto comma = rest.rfind(',');
        std::string_view item = trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        auto address = parseAddress(item);
        if (!address) {
            return peer;
        }
        chosen = toText(*address);
        if (!contains(chosen) || comma == std::string_view::npos) {
            return chosen; // the client, or the left-most when every hop is trusted
        }
        rest = rest.substr(0, comma);
    }
    return peer;
}

} // namespace tovrin
