#pragma once
// Moving the save between machines (the desktop and the browser) from the
// game's configuration screen, the same on every platform: the platform
// (SaveTransferPlatform) hands files to the player and takes them back, this
// class holds the rule.
//
// Export: a complete copy of the save (committed state, no journal beside it)
// named kExportName is written where the platform says and handed over; the
// player is told where it went, or why it could not be written.
// Import: the chosen file is checked first; a file that is not a save of this
// game is refused with the reason and nothing changes. A save is taken only
// after the player confirms; the runtime then replaces the save after the
// frame (the old save is kept beside it), opens the new one and starts the
// game scene again, and the player is told how it went.
//
// The messages are the system dialog's (SystemDialog); without the dialog's
// screen nothing is asked and nothing changes.

#include "platform/params/SaveTransferPlatform.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tovrin {

struct Services;

class SaveTransfer {
public:
    // The name of an exported save (a platform may add a number to keep an
    // older file of that name).
    static constexpr std::string_view kExportName = "tovrin-save.sqlite";

    // What the runtime does with the save: write a copy of it (false and why
    // not), and replace it by a checked file after the current frame (`done`
    // with an empty text on success, else why nothing changed).
    struct SaveAccess {
        std::function<bool(const std::filesystem::path& target, std::string& problem)> exportTo;
        std::function<void(const std::filesystem::path& file, std::function<void(std::string problem)> done)>
            replaceWith;
    };

    SaveTransfer(const Services& services, SaveAccess save);

    void setPlatform(SaveTransferPlatform* platform) { m_platform = platform; }
    bool available() const { return m_platform != nullptr; }

    // The configuration screen's two buttons.
    void exportSave();
    void importSave();

    // The player's answer to the question is due (for tests and play scripts).
    bool asking() const { return m_asking; }

private:
    void chosen(SaveTransferPlatform::Choice choice);
    void tell(std::string text);

    const Services& m_services;
    SaveAccess m_save;
    SaveTransferPlatform* m_platform = nullptr;
    bool m_asking = false;
};

} // namespace tovrin
