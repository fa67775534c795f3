#pragma once
// The load balancers and reverse proxies whose word on the client's address is
// taken: addresses and CIDR ranges, IPv4 and IPv6. Behind a balancer every
// connection comes from the balancer, so the client's own address (for the
// stored log and the rate limit) comes from the X-Forwarded-For header it adds
// — but only when the connection's peer is one of these; anyone else could
// write any address there. Empty (the default) trusts nobody.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

class TrustedProxies {
public:
    // An X-Forwarded-For whose right-most this many addresses are all trusted
    // is ignored (no real chain of proxies is that long).
    static constexpr int kMaxHops = 16;

    // Adds "10.0.0.1", "10.0.0.0/8", "::1" or "fd00::/8"; returns the empty text,
    // or what is wrong with `entry` (naming it).
    std::string add(std::string_view entry);

    bool empty() const { return m_ranges.empty(); }
    // True when `address` (a textual IPv4 or IPv6 address) lies in a range.
    bool contains(std::string_view address) const;

    // The client's address for a request that came from `peer` with
    // `forwardedFor` (the X-Forwarded-For lines joined by ","; empty without
    // one): `peer` unless it is trusted, else the right-most address of the
    // header that is not itself trusted (the left-most when all are), in its
    // plain form (lower case, an IPv4-mapped IPv6 address as IPv4). The header
    // is read from the right and only as far as the trusted proxies wrote it:
    // what lies left of the client's address is the client's own claim and is
    // never read, so a client's junk there cannot move it. A malformed address
    // on the way, or more than kMaxHops trusted ones, and the header is
    // ignored: `peer` is kept.
    std::string clientAddress(const std::string& peer, std::string_view forwardedFor) const;

    // The entries as given, for the start-up message.
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    struct Range {
        bool v6 = false;
        std::array<std::uint8_t, 16> bytes {};
        int prefix = 0; // leading bits that must match
    };
    std::vector<Range> m_ranges;
    std::vector<std::string> m_entries;
};

} // namespace tovrin
