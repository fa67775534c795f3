/*
 * Pins down which address counts as the client's when a request comes through proxies, and which
 * entries a trusted list accepts. The first test builds a new list for each row, hands it the
 * peer's address and the forwarded header's text, and compares the address that comes back. The
 * second offers one malformed entry at a time to an empty list and checks the error text and that
 * the list stays empty.
 */
#include "backend/TrustedProxies.h"

#include <gtest/gtest.h>

using namespace tovrin;

namespace {

// A refused entry is reported by its text and the loop goes on. EXPECT is needed here because
// gtest's ASSERT macros only work in functions that return void.
TrustedProxies trusting(std::initializer_list<const char*> entries)
{
    TrustedProxies proxies;
    for (const char* entry : entries) {
        EXPECT_EQ(proxies.add(entry), "") << entry;
    }
    return proxies;
}

} // namespace

TEST(TrustedProxiesTest, ClientAddressComesFromTheHeaderOnlyThroughTrustedProxies)
{
    struct Case {
        const char* name;
        // An initializer_list only refers to its elements. The rows' braces are written in place,
        // so their arrays live as long as the cases array; a list built elsewhere and copied in
        // would dangle.
        std::initializer_list<const char*> trusted;
        std::string peer;
        std::string forwardedFor;
        std::string client;
    };
    std::string tooManyHops;
    // Each hop brings its own leading comma, so the text can be appended to a client address. That
    // row then holds kMaxHops trusted hops and the client, one address more than kMaxHops.
    for (int i = 0; i < TrustedProxies::kMaxHops; ++i) {
        tooManyHops += ", 10.0.0.3";
    }
    const Case cases[] = {
        { "trusting nobody, the header is never read", {}, "127.0.0.1", "203.0.113.7", "127.0.0.1" },
        { "an untrusted peer cannot choose its address", { "10.0.0.0/8" }, "198.51.100.9", "203.0.113.7",
            "198.51.100.9" },
        { "an untrusted peer cannot pose as a trusted hop", { "10.0.0.0/8" }, "198.51.100.9",
            "203.0.113.7, 10.0.0.5", "198.51.100.9" },
        { "one balancer", { "10.0.0.1" }, "10.0.0.1", "203.0.113.7", "203.0.113.7" },
        { "a trusted peer without the header", { "10.0.0.1" }, "10.0.0.1", "", "10.0.0.1" },
        { "several hops: the right-most untrusted one", { "10.0.0.0/8", "192.168.1.1" }, "10.1.2.3",
            "203.0.113.7, 192.168.1.1,10.9.9.9", "203.0.113.7" },
        { "what a client wrote left of its address is not read", { "10.0.0.1" }, "10.0.0.1",
            "1.1.1.1, not-an-address, 203.0.113.7", "203.0.113.7" },
        { "a client's own claim does not move it", { "10.0.0.1" }, "10.0.0.1", "6.6.6.6, 203.0.113.7",
            "203.0.113.7" },
        { "every hop trusted: the left-most", { "10.0.0.0/8" }, "10.0.0.1", "10.0.0.7, 10.0.0.8",
            "10.0.0.7" },
        { "garbage from a trusted peer keeps the peer", { "10.0.0.1" }, "10.0.0.1", "garbage", "10.0.0.1" },
        { "an empty entry keeps the peer", { "10.0.0.1" }, "10.0.0.1", "203.0.113.7, ", "10.0.0.1" },
        { "an address with a port keeps the peer", { "10.0.0.1" }, "10.0.0.1", "203.0.113.7:5000",
            "10.0.0.1" },
        { "a short IPv4 form keeps the peer", { "10.0.0.1" }, "10.0.0.1", "203.7", "10.0.0.1" },
        { "more trusted hops than any real chain", { "10.0.0.0/8" }, "10.0.0.1", "203.0.113.7" + tooManyHops,
            "10.0.0.1" },
        { "IPv6 balancer and client, written in plain form", { "fd00::/8" }, "fd12::1", "2001:DB8::0:1",
            "2001:db8::1" },
        { "IPv6 peer outside the range", { "fd00::/8" }, "fe80::1", "2001:db8::1", "fe80::1" },
        { "an IPv4-mapped client is taken as IPv4", { "::1" }, "::1", "::ffff:203.0.113.7", "203.0.113.7" },
        { "an IPv4 range does not match IPv6", { "0.0.0.0/0" }, "2001:db8::5", "203.0.113.7", "2001:db8::5" },
        { "a zone is not a plain address", { "::1" }, "::1", "fe80::1%eth0", "::1" },
        { "prefix inside a byte", { "172.16.0.0/12" }, "172.31.255.255", "203.0.113.7", "203.0.113.7" },
        { "just past the prefix", { "172.16.0.0/12" }, "172.32.0.1", "203.0.113.7", "172.32.0.1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustedProxies proxies = trusting(c.trusted);
        EXPECT_EQ(proxies.clientAddress(c.peer, c.forwardedFor), c.client);
    }
}

TEST(TrustedProxiesTest, BadEntriesAreNamed)
{
    struct Case {
        const char* entry;
        const char* error;
    };
    const Case cases[] = {
        { "10.0.0.300", "\"10.0.0.300\" is not an IPv4 or IPv6 address or CIDR range" },
        { "localhost", "\"localhost\" is not an IPv4" },
        { "", "\"\" is not an IPv4" },
        { "10.0.0.0/33", "\"10.0.0.0/33\" has a prefix length that is not a number from 0 to 32" },
        { "10.0.0.0/", "from 0 to 32" },
        { "10.0.0.0/8x", "from 0 to 32" },
        { "fd00::/129", "from 0 to 128" },
        { "10.0.0.1/8",
            "\"10.0.0.1/8\" has address bits set beyond its /8 prefix (the range is 10.0.0.0/8)" },
        { "fd00::1/8", "(the range is fd00::/8)" },
    };
    for (const Case& c : cases) {
        TrustedProxies proxies;
        std::string error = proxies.add(c.entry);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.entry << " -> " << error;
        // A refused entry must leave nothing behind in the list, not even the part before the
        // slash.
        EXPECT_TRUE(proxies.empty());
    }
}
