#pragma once
// Decides the answer to a version check: whether the app that asks is older than
// the oldest one still served, and whether its scenario data is the current set.
// Called by GameServer for every check; pure, so it is tested without a server.

#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

// Dotted numeric versions ("2", "1.0.3"); missing parts count as 0, so "2" == "2.0".
// Returns nothing when either text is not such a version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

struct VersionAnswer {
    int status = 200;
    std::string body; // "errorSystem", "errorUtageAsset", "ok" or, for status 400, what was wrong
};

class VersionPolicy {
public:
    VersionPolicy(std::string minimumAppVersion, std::string dataVersion)
        : m_minimumAppVersion(std::move(minimumAppVersion))
        , m_dataVersion(std::move(dataVersion))
    { }

    // An outdated app outranks outdated data: the new app brings its own data.
    // A missing field or an app version that is not a version is a bad request.
    VersionAnswer answer(
        const std::optional<std::string>& appVersion, const std::optional<std::string>& dataVersion) const;

private:
    std::string m_minimumAppVersion;
    std::string m_dataVersion;
};

} // namespace tovrin
