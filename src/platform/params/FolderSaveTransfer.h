#pragma once
// The save transfer of the desktop (window and terminal): one folder is the
// place where saves come and go, the downloads folder by default, since that
// is where a save exported in a browser lands (see defaultFolder()).
//
// An export is written there as tovrin-save.sqlite, or "tovrin-save (2).sqlite"
// and so on when that name is taken, so no file already there is replaced.
// An import takes the newest file there whose name starts with "tovrin-save"
// and ends with ".sqlite" (a browser numbers repeated downloads the same way).

#include "platform/params/SaveTransferPlatform.h"

#include <filesystem>
#include <optional>

namespace tovrin {

class FolderSaveTransfer final : public SaveTransferPlatform {
public:
    explicit FolderSaveTransfer(std::filesystem::path folder);

    // $XDG_DOWNLOAD_DIR as the user's folders file ($XDG_CONFIG_HOME/user-dirs.dirs,
    // by default ~/.config/user-dirs.dirs) names it, else ~/Downloads when it
    // exists, else the home folder; nothing without a home.
    static std::optional<std::filesystem::path> defaultFolder();

    const std::filesystem::path& folder() const { return m_folder; }

    std::filesystem::path exportPath(const std::string& name, std::string& problem) override;
    bool deliver(const std::filesystem::path& file, std::string& where, std::string& problem) override;
    void choose(Chosen chosen) override;

private:
    std::filesystem::path m_folder;
};

} // namespace tovrin
