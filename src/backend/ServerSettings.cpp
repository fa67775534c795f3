#include "backend/ServerSettings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <toml++/toml.h>

namespace tovrin {

namespace {

std::string where(std::string_view sourceName, const toml::node& node)
{
    std::ostringstream out;
    out << sourceName << ":" << node.source().begin.line;
    return out.str();
}

// Reads one key; each setter returns an error text or the empty text.
using Setter = std::function<std::string(const toml::node&)>;

Setter integer(long long minimum, long long maximum, std::function<void(long long)> store)
{
    return [=](const toml::node& node) -> std::string {
        // Only an integer is read as one (a float such as 80e80 has no integer value).
        auto value = node.is_integer() ? node.value<long long>() : std::nullopt;
        if (!value) {
            return "expected an integer";
        }
        if (*value < minimum || *value > maximum) {
            return "must be between " + std::to_string(minimum) + " and " + std::to_string(maximum);
        }
        store(*value);
        return {};
    };
}

Setter number(double minimum, std::function<void(double)> store)
{
    return [=](const toml::node& node) -> std::string {
        auto value = node.value<double>();
        if (!value || !(node.is_integer() || node.is_floating_point())) {
            return "expected a number";
        }
        if (!std::isfinite(*value)) {
            return "expected a finite number";
        }
        if (*value < minimum) {
            return "must be at least " + std::to_string(minimum);
        }
        store(*value);
        return {};
    };
}

Setter textValue(std::function<void(std::string)> store)
{
    return [=](const toml::node& node) -> std::string {
        if (!node.is_string()) {
            return "expected a text";
        }
        store(*node.value<std::string>());
        return {};
    };
}

// A version may be written as a number (2) or as text ("1.0.3").
Setter version(std::string& target)
{
    return [&target](const toml::node& node) -> std::string {
        if (node.is_integer()) {
            target = std::to_string(*node.value<long long>());
            return {};
        }
        if (node.is_string() && !node.value<std::string>()->empty()) {
            target = *node.value<std::string>();
            return {};
        }
        return "expected a version (a number or a text)";
    };
}

std::filesystem::path resolve(const std::filesystem::path& base, const std::string& value)
{
    std::filesystem::path path(value);
    if (path.empty() || path.is_absolute()) {
        return path;
    }
    return base / path;
}

} // namespace

SettingsResult parseServerSettings(
    std::string_view text, const std::filesystem::path& baseFolder, std::string_view sourceName)
{
    SettingsResult result;
    ServerSettings& s = result.settings;
    s.sqlitePath = resolve(baseFolder, s.sqlitePath.string());

    toml::table root;
    try {
        root = toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        std::ostringstream out;
        out << sourceName << ":" << error.source().begin.line << ": " << error.description();
        result.error = out.str();
        return result;
    }

    std::string postgresEnv;
    using Keys = std::map<std::string, Setter>;
    std::map<std::string, Keys> sections;
    sections["server"] = Keys {
        { "listen_address", textValue([&](std::string v) { s.listenAddress = std::move(v); }) },
        { "port", integer(0, 65535, [&](long long v) { s.port = static_cast<int>(v); }) },
        { "worker_threads", integer(1, 4096, [&](long long v) { s.workerThreads = static_cast<int>(v); }) },
        { "read_timeout_ms",
            integer(1, 3600000, [&](long long v) { s.readTimeout = std::chrono::milliseconds(v); }) },
        { "write_timeout_ms",
            integer(1, 3600000, [&](long long v) { s.writeTimeout = std::chrono::milliseconds(v); }) },
        { "keep_alive_timeout_s",
            integer(0, 3600, [&](long long v) { s.keepAliveTimeoutSeconds = static_cast<int>(v); }) },
        { "keep_alive_max_requests",
            integer(1, 1000000000, [&](long long v) { s.keepAliveMaxRequests = static_cast<int>(v); }) },
        { "trusted_proxies",
            [&](const toml::node& node) -> std::string {
                if (!node.is_array()) {
                    return "expected a list of addresses and CIDR ranges, such as [\"10.0.0.0/8\"]";
                }
                TrustedProxies proxies;
                for (const toml::node& item : *node.as_array()) {
                    if (!item.is_string()) {
                        return "expected a list of texts (addresses and CIDR ranges)";
                    }
                    std::string problem = proxies.add(*item.value<std::string>());
                    if (!problem.empty()) {
                        return problem;
                    }
                }
                s.trustedProxies = std::move(proxies);
                return {};
            } },
    };
    sections["versions"] = Keys {
        { "minimum_app_version", version(s.minimumAppVersion) },
        { "data_version", version(s.dataVersion) },
    };
    sections["data"] = Keys {
        { "folder", textValue([&](std::string v) { s.dataFolder = resolve(baseFolder, v); }) },
    };
    sections["web"] = Keys {
        { "folder", textValue([&](std::string v) { s.webFolder = resolve(baseFolder, v); }) },
    };
    sections["limits"] = Keys {
        { "max_body_bytes", integer(64, 1LL << 32, [&](long long v) { s.maxBodyBytes = v; }) },
        { "max_log_bytes", integer(64, 1LL << 32, [&](long long v) { s.maxLogBytes = v; }) },
        { "rate_limit_per_second", number(0, [&](double v) { s.rateLimitPerSecond = v; }) },
        { "rate_limit_burst", number(1, [&](double v) { s.rateLimitBurst = v; }) },
        { "log_queue_capacity", integer(1, 100000000, [&](long long v) { s.logQueueCapacity = v; }) },
    };
    sections["storage"] = Keys {
        { "sqlite_path", textValue([&](std::string v) { s.sqlitePath = resolve(baseFolder, v); }) },
        { "sqlite_sync",
            [&](const toml::node& node) -> std::string {
                auto value = node.value<std::string>();
                if (node.is_string() && (*value == "full" || *value == "normal")) {
                    s.sqliteSyncEachCommit = *value == "full";
                    return {};
                }
                return "expected \"full\" or \"normal\"";
            } },
        { "postgres", textValue([&](std::string v) { s.postgres = std::move(v); }) },
        { "postgres_env", textValue([&](std::string v) { postgresEnv = std::move(v); }) },
        { "postgres_writers", integer(1, 64, [&](long long v) { s.postgresWriters = static_cast<int>(v); }) },
        { "acknowledge",
            [&](const toml::node& node) -> std::string {
                auto value = node.value<std::string>();
                if (node.is_string() && *value == "durable") {
                    s.acknowledge = Acknowledge::Durable;
                } else if (node.is_string() && *value == "queued") {
                    s.acknowledge = Acknowledge::Queued;
                } else {
                    return "expected \"durable\" or \"queued\"";
                }
                return {};
            } },
        { "batch_delay_ms",
            integer(1, 10000, [&](long long v) { s.batchDelay = std::chrono::milliseconds(v); }) },
        { "batch_max", integer(1, 10000, [&](long long v) { s.batchMax = v; }) },
    };

    for (auto&& [sectionKey, sectionNode] : root) {
        std::string sectionName(sectionKey.str());
        auto section = sections.find(sectionName);
        if (section == sections.end() || !sectionNode.is_table()) {
            result.error = where(sourceName, sectionNode) + ": unknown section [" + sectionName + "]";
            return result;
        }
        for (auto&& [key, node] : *sectionNode.as_table()) {
            std::string name(key.str());
            auto setter = section->second.find(name);
            if (setter == section->second.end()) {
                result.error = where(sourceName, node) + ": unknown key " + sectionName + "." + name;
                return result;
            }
            std::string problem = setter->second(node);
            if (!problem.empty()) {
                result.error = where(sourceName, node) + ": " + sectionName + "." + name + ": " + problem;
                return result;
            }
        }
    }

    if (!postgresEnv.empty()) {
        if (!s.postgres.empty()) {
            result.error
                = std::string(sourceName) + ": storage.postgres and storage.postgres_env are both set";
            return result;
        }
        const char* value = std::getenv(postgresEnv.c_str());
        if (value == nullptr || *value == '\0') {
            result.error = std::string(sourceName) + ": storage.postgres_env names the environment variable "
                + postgresEnv + ", which is not set";
            return result;
        }
        s.postgres = value;
    }
    if (s.rateLimitPerSecond > 0 && s.rateLimitBurst < 1) {
        result.error = std::string(sourceName) + ": limits.rate_limit_burst must be at least 1";
    }
    return result;
}

SettingsResult loadServerSettings(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsResult result;
        result.error = file.string() + ": cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseServerSettings(text.str(), file.parent_path(), file.string());
}

std::string maskConnectionSecret(std::string_view connection)
{
    std::string out(connection);
    // URI form: scheme://user:password@host...
    auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        auto authorityStart = scheme + 3;
        auto at = out.find('@', authorityStart);
        auto slash = out.find('/', authorityStart);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            auto colon = out.find(':', authorityStart);
            if (colon != std::string::npos && colon < at) {
                out.replace(colon + 1, at - colon - 1, "***");
            }
        }
        // A password may also come as a query parameter.
        auto query = out.find('?');
        while (query != std::string::npos) {
            auto key = out.find("password=", query);
            if (key == std::string::npos) {
                break;
            }
            auto valueStart = key + 9;
            auto valueEnd = out.find('&', valueStart);
            if (valueEnd == std::string::npos) {
                valueEnd = out.size();
            }
            out.replace(valueStart, valueEnd - valueStart, "***");
            query = valueStart + 3;
        }
        return out;
    }
    // key=value form; a value may be quoted with '...' and contain escaped quotes.
    std::string masked;
    std::size_t i = 0;
    while (i < out.size()) {
        while (i < out.size() && out[i] == ' ') {
            masked += out[i++];
        }
        auto keyStart = i;
        while (i < out.size() && out[i] != '=' && out[i] != ' ') {
            ++i;
        }
        std::string key = out.substr(keyStart, i - keyStart);
        masked += key;
        while (i < out.size() && out[i] == ' ') {
            masked += out[i++];
        }
        if (i >= out.size() || out[i] != '=') {
            continue;
        }
        masked += out[i++];
        while (i < out.size() && out[i] == ' ') {
            masked += out[i++];
        }
        std::string value;
        if (i < out.size() && out[i] == '\'') {
            value += out[i++];
            while (i < out.size() && out[i] != '\'') {
                if (out[i] == '\\' && i + 1 < out.size()) {
                    value += out[i++];
                }
                value += out[i++];
            }
            if (i < out.size()) {
                value += out[i++];
            }
        } else {
            while (i < out.size() && out[i] != ' ') {
                value += out[i++];
            }
        }
        masked += key == "password" ? std::string("***") : value;
    }
    return masked;
}

std::string ServerSettings::describe() const
{
    std::ostringstream out;
    out << "listen " << listenAddress << ":" << port << ", " << workerThreads << " workers"
        << ", minimum app version " << minimumAppVersion << ", data version "
        << (dataVersion.empty() ? std::string("(the data folder's)") : dataVersion) << ", data folder "
        << (dataFolder.empty() ? std::string("(none)") : dataFolder.string()) << ", web folder "
        << (webFolder.empty() ? std::string("(none)") : webFolder.string()) << ", body cap " << maxBodyBytes
        << " B, log cap " << maxLogBytes << " B, trusted proxies ";
    if (trustedProxies.empty()) {
        out << "none";
    } else {
        for (std::size_t i = 0; i < trustedProxies.entries().size(); ++i) {
            out << (i == 0 ? "" : " ") << trustedProxies.entries()[i];
        }
    }
    out << ", rate limit ";
    if (rateLimitPerSecond > 0) {
        out << rateLimitPerSecond << "/s (burst " << rateLimitBurst << ")";
    } else {
        out << "off";
    }
    out << ", storage ";
    if (postgres.empty()) {
        out << "sqlite " << sqlitePath.string();
    } else {
        out << "postgresql " << maskConnectionSecret(postgres);
    }
    if (acknowledge == Acknowledge::Durable) {
        out << ", logs answered once committed";
    } else {
        out << ", logs answered once queued, batch delay " << batchDelay.count() << " ms";
    }
    return out.str();
}

} // namespace tovrin
