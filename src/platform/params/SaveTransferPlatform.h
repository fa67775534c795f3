#pragma once
// What a platform does for the save transfer (see SaveTransfer): hands an
// exported save file to the player and takes the file the player chooses to
// import. It only moves files; the checks, the questions and the messages are
// SaveTransfer's, the same on every platform.

#include <filesystem>
#include <functional>
#include <string>

namespace tovrin {

class SaveTransferPlatform {
public:
    // The file the player chose, under the name the player knows it by; or,
    // with an empty `file`, why there is none (`problem`, in the player's words).
    struct Choice {
        std::filesystem::path file;
        std::string name;
        std::string problem;
    };
    using Chosen = std::function<void(Choice)>;

    virtual ~SaveTransferPlatform() = default;

    // Where the export named `name` is to be written (a folder the platform
    // keeps for it); empty and `problem` when there is no such place.
    virtual std::filesystem::path exportPath(const std::string& name, std::string& problem) = 0;
    // Hands the export written at `file` to the player. Gives where it went,
    // in the player's words, or false and `problem`.
    virtual bool deliver(const std::filesystem::path& file, std::string& where, std::string& problem) = 0;
    // Asks the player for the file to import. `chosen` is called once, now or
    // in a later frame (a file picker); never when the player gives up.
    virtual void choose(Chosen chosen) = 0;
    // Done with a chosen file (a platform that made a copy of it removes it).
    virtual void release(const std::filesystem::path& file) { (void)file; }
};

} // namespace tovrin
