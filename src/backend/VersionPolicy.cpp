/*
 * Parses dotted version numbers, compares them part by part and turns a version check into a
 * status and a body. The app version is compared by number, the data version as exact text, so "2"
 * and "2.0" are equal for the first and different for the second.
 */
#include "backend/VersionPolicy.h"

#include <algorithm>
#include <vector>

namespace tovrin {

namespace {

std::optional<std::vector<unsigned long>> versionParts(std::string_view text)
{
    std::vector<unsigned long> parts;
    if (text.empty() || text.size() > 64) {
        return std::nullopt;
    }
    unsigned long current = 0;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Checked before multiplying: the largest value let through gives 100000000 * 10 + 9 =
            // 1000000009, which fits even a 32-bit unsigned long.
            if (current > 100000000UL) {
                return std::nullopt;
            }
            current = current * 10 + static_cast<unsigned long>(c - '0');
            digit = true;
        } else if (c == '.' && digit) {
            parts.push_back(current);
            current = 0;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    // Catches a trailing dot, as in "1."; a leading or doubled dot already failed in the loop.
    if (!digit) {
        return std::nullopt;
    }
    parts.push_back(current);
    return parts;
}

} // namespace

std::optional<int> compareVersions(std::string_view a, std::string_view b)
{
    auto left = versionParts(a);
    auto right = versionParts(b);
    if (!left || !right) {
        return std::nullopt;
    }
    std::size_t count = std::max(left->size(), right->size());
    // Parts are compared as numbers, so "1.10" is newer than "1.9".
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long l = i < left->size() ? (*left)[i] : 0;
        unsigned long r = i < right->size() ? (*right)[i] : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

VersionAnswer VersionPolicy::answer(
    const std::optional<std::string>& appVersion, const std::optional<std::string>& dataVersion) const
{
    // Both fields are checked before any comparison, so an outdated app that sends no data version
    // gets a 400.
    if (!appVersion) {
        return { 400, "missing field appVer" };
    }
    if (!dataVersion) {
        return { 400, "missing field assetUtageVer" };
    }
    auto order = compareVersions(*appVersion, m_minimumAppVersion);
    if (!order) {
        return { 400, "appVer is not a version number" };
    }
    if (*order < 0) {
        return { 200, "errorSystem" };
    }
    if (*dataVersion != m_dataVersion) {
        return { 200, "errorUtageAsset" };
    }
    return { 200, "ok" };
}

} // namespace tovrin
