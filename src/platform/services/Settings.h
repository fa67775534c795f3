#pragma once
// The player's and the installation's settings, kept in a TOML file that a
// person may edit: $XDG_CONFIG_HOME/tovrin/settings.toml (default
// ~/.config/tovrin/settings.toml). Unknown keys are ignored; a value of the
// wrong type is reported and the default kept, so a typo never stops the game.
// The configuration screen changes some of them and saves the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {

struct Settings {
    // Reading.
    double textSpeed = 40; // characters per second; 0 shows pages at once
    double autoPageDelay = 1.5; // seconds before an automatic page turn
    double autoPagePerChar = 0.05; // further seconds per character of the page
    bool skipReadOnly = true; // skip mode stops at pages not read before
    double transitionSeconds = 0.2; // screen fades

    // Window.
    double windowScale = 0.45; // window size as a share of the 1080 x 1920 canvas
    bool fullscreen = false;
    std::string fontPath; // empty: the IPA Gothic font of the system

    // Server and addresses.
    std::string serverAddress; // empty: the embedded server on a loopback port
    std::string storeUrl = "https://tovrin.example/store";
    std::string supportMail = "support@tovrin.example";
    double connectTimeout = 5; // seconds
    double requestTimeout = 10; // seconds
    // Answers from the server longer than this are cut off as failures (the
    // manifest, the version check); a data file may be as long as the manifest says.
    std::int64_t maxAnswerKiB = 1024;

    // Sound, in per cent: music, sound effects, and all sound together.
    double musicVolume = 70;
    double soundVolume = 80;
    double masterVolume = 100;
    bool muted = false;

    // Adverts.
    bool advertsEnabled = true;
    double advertSeconds = 5; // length of the game's own advert clip

    // The default location of the settings file.
    static std::optional<std::filesystem::path> defaultPath();
    // Reads a settings file; a missing file gives the defaults. Problems (bad
    // TOML, wrong types) are added to `problems` with the file name.
    static Settings load(const std::filesystem::path& file, std::vector<std::string>& problems);
    static Settings parse(
        const std::string& text, const std::string& fileName, std::vector<std::string>& problems);
    // Writes the settings; returns false and an explanation when it cannot.
    bool save(const std::filesystem::path& file, std::string& problem) const;
    std::string toToml() const;
};

} // namespace tovrin
