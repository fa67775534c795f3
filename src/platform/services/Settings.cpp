/*
 * Turns settings into TOML text and back. load reads the file and hands its text to parse, which
 * starts from the defaults and overwrites a field only when the text holds a usable value for it;
 * save writes what toToml returns. Problems are gathered as text in the caller's vector, and one
 * bad value costs only that value. The section and key names stand in both parse and toToml, so a
 * setting added or renamed in one needs the same change in the other, or it does not survive a
 * save and a load.
 */
#include "platform/services/Settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace tovrin {

// An empty variable counts as unset, so an empty XDG_CONFIG_HOME falls through to HOME:
// HOME=/home/x gives /home/x/.config/tovrin/settings.toml. With neither set there is no path, and
// the caller must do without a file.
std::optional<std::filesystem::path> Settings::defaultPath()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "tovrin" / "settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "tovrin" / "settings.toml";
    return std::nullopt;
}

namespace {
// The field's own type picks the branch below. `out` is written only on success, so the caller
// passes a field that already holds its default. A key that is absent is no problem and leaves no
// message.
template <class T>
void read(const toml::table& table, const char* section, const char* key, T& out, const std::string& file,
    std::vector<std::string>& problems)
{
    // A missing section gives an empty view, and looking up a key in that gives an empty view
    // again, so one test covers both.
    auto node = table[section][key];
    if (!node)
        return;
    if constexpr (std::is_same_v<T, double>) {
        // Every number here is a speed, a length of time or a scale: a value
        // that is not finite, negative or beyond an hour would stall the game.
        if (auto v = node.template value<double>()) {
            // TOML can spell inf and nan, hence the finite test. Both ends are allowed: 0 and 3600
            // pass, -1 and 3601 are refused.
            if (std::isfinite(*v) && *v >= 0 && *v <= 3600) {
                out = *v;
                return;
            }
            problems.push_back(
                file + ": " + section + "." + key + " must be a number from 0 to 3600; the default is kept");
            // Leaves here so that a number out of range is not reported a second time as a wrong
            // type.
            return;
        }
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (auto v = node.template value<std::int64_t>()) {
            out = *v;
            return;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto v = node.template value<bool>()) {
            out = *v;
            return;
        }
    } else {
        if (auto v = node.template value<std::string>()) {
            out = *v;
            return;
        }
    }
    // Reached only when the key is there but its value does not convert, such as text_speed =
    // "fast".
    problems.push_back(file + ": " + section + "." + key + " has the wrong type; the default is kept");
}
} // namespace

Settings Settings::parse(
    const std::string& text, const std::string& fileName, std::vector<std::string>& problems)
{
    Settings s;
    toml::table table;
    try {
        // Throws on the first syntax error. `s` is still untouched then, so one broken line means
        // defaults for the whole file, with a message that names the file and the line.
        table = toml::parse(text, fileName);
    } catch (const toml::parse_error& e) {
        std::ostringstream out;
        out << fileName << ":" << e.source().begin.line << ": " << e.description() << "; defaults are used";
        problems.push_back(out.str());
        return s;
    }
    read(table, "reading", "text_speed", s.textSpeed, fileName, problems);
    read(table, "reading", "auto_page_delay", s.autoPageDelay, fileName, problems);
    read(table, "reading", "auto_page_per_char", s.autoPagePerChar, fileName, problems);
    read(table, "reading", "skip_read_only", s.skipReadOnly, fileName, problems);
    read(table, "reading", "transition_seconds", s.transitionSeconds, fileName, problems);
    read(table, "window", "scale", s.windowScale, fileName, problems);
    read(table, "window", "fullscreen", s.fullscreen, fileName, problems);
    read(table, "window", "font", s.fontPath, fileName, problems);
    read(table, "server", "address", s.serverAddress, fileName, problems);
    read(table, "server", "store_url", s.storeUrl, fileName, problems);
    read(table, "server", "support_mail", s.supportMail, fileName, problems);
    read(table, "server", "connect_timeout", s.connectTimeout, fileName, problems);
    read(table, "server", "request_timeout", s.requestTimeout, fileName, problems);
    read(table, "server", "max_answer_kib", s.maxAnswerKiB, fileName, problems);
    // read has no range check for integers, so the lower bound is tested here. A 0 has already
    // overwritten the field by now; a fresh Settings gives back the header's default, 1024,
    // without repeating the number.
    if (s.maxAnswerKiB < 1) {
        problems.push_back(fileName + ": server.max_answer_kib must be at least 1; the default is kept");
        s.maxAnswerKiB = Settings {}.maxAnswerKiB;
    }
    read(table, "sound", "music_volume", s.musicVolume, fileName, problems);
    read(table, "sound", "effects_volume", s.soundVolume, fileName, problems);
    read(table, "sound", "master_volume", s.masterVolume, fileName, problems);
    read(table, "sound", "muted", s.muted, fileName, problems);
    read(table, "adverts", "enabled", s.advertsEnabled, fileName, problems);
    read(table, "adverts", "seconds", s.advertSeconds, fileName, problems);
    return s;
}

Settings Settings::load(const std::filesystem::path& file, std::vector<std::string>& problems)
{
    std::ifstream in(file);
    // A file that cannot be opened gives plain defaults and adds no problem, since a first start
    // has no file yet.
    if (!in)
        return Settings {};
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str(), file.string(), problems);
}

std::string Settings::toToml() const
{
    // Every setting is written, also those still at their default, so a saved file pins today's
    // defaults. Comments a person put in the file are not kept, because the text is built from the
    // fields alone.
    toml::table table {
        { "reading",
            toml::table { { "text_speed", textSpeed }, { "auto_page_delay", autoPageDelay },
                { "auto_page_per_char", autoPagePerChar }, { "skip_read_only", skipReadOnly },
                { "transition_seconds", transitionSeconds } } },
        { "window",
            toml::table { { "scale", windowScale }, { "fullscreen", fullscreen }, { "font", fontPath } } },
        { "server",
            toml::table { { "address", serverAddress }, { "store_url", storeUrl },
                { "support_mail", supportMail }, { "connect_timeout", connectTimeout },
                { "request_timeout", requestTimeout }, { "max_answer_kib", maxAnswerKiB } } },
        { "sound",
            toml::table { { "music_volume", musicVolume }, { "effects_volume", soundVolume },
                { "master_volume", masterVolume }, { "muted", muted } } },
        { "adverts", toml::table { { "enabled", advertsEnabled }, { "seconds", advertSeconds } } },
    };
    std::ostringstream out;
    out << "# Tovrin settings. Edit freely; the configuration screen rewrites this file.\n" << table << "\n";
    return out.str();
}

bool Settings::save(const std::filesystem::path& file, std::string& problem) const
{
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the temporary
    // file below fails and gives the message.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Write a sibling file and rename it over the old one, so a crash never
    // leaves half a settings file.
    auto temp = file;
    // settings.toml becomes settings.toml.tmp in the same folder, which keeps the rename within
    // one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            problem = "cannot write " + temp.string();
            return false;
        }
        out << toToml();
        // Flushing before the test brings out a late write error such as a full disk. Left to the
        // destructor, it would go unnoticed and the rename would put a cut file over the good one.
        if (!out.flush()) {
            problem = "cannot write " + temp.string();
            return false;
        }
    }
    // The block above has ended, so the stream is closed and the temporary file complete before it
    // takes the old file's place.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        problem = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace tovrin
