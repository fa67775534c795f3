#pragma once
// Tells the player when the game cannot save, in a system dialog: once when a
// save could not be opened for writing at the start (the game then runs
// without saving), once when saving starts to fail (a full disk: the changes
// stay in memory and are written as soon as there is room), and once when it
// works again. The reason is given as a player understands it.

#include "platform/params/SaveStore.h"

#include <optional>
#include <string>

namespace tovrin {

class SystemDialog;

class SaveNotice {
public:
    // What the player is told; `atStart`: the save could not be opened at all.
    static std::string cannotSaveText(SaveFault fault, bool atStart);
    static constexpr const char* savingAgainText = "保存できるようになりました。";
    // The reason in a few words, for messages on standard error.
    static const char* reasonText(SaveFault fault);

    // The save could not be opened for writing: told once the scene can show it.
    void cannotOpen(SaveFault fault);
    // After each frame's commit: compares the save's state with what the
    // player was told and shows what changed, when a dialog can be shown.
    void update(const SaveStore* save, SystemDialog* dialog);

private:
    bool m_toldFailing = false;
    std::optional<std::string> m_queued;
};

} // namespace tovrin
