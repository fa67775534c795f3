#pragma once
// The save transfer of the browser: an export is handed to the page, which
// offers it as a download (tovrin-save.sqlite in the browser's downloads); an
// import opens the page's file picker, and the page writes the chosen file
// into the module's memory file system and calls chosen(). The page's side is
// reached through the two functions given at construction (web_main.cpp binds
// them to web/tovrin-page.js).

#include "platform/params/SaveTransferPlatform.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tovrin {

class PageSaveTransfer final : public SaveTransferPlatform {
public:
    // `download(file, name)` offers the file for download under `name` and
    // gives "" or what went wrong; `pick()` opens the file picker.
    using Download = std::function<std::string(const std::filesystem::path& file, const std::string& name)>;
    using Pick = std::function<void()>;

    PageSaveTransfer(std::filesystem::path scratch, Download download, Pick pick);

    std::filesystem::path exportPath(const std::string& name, std::string& problem) override;
    bool deliver(const std::filesystem::path& file, std::string& where, std::string& problem) override;
    void choose(Chosen chosen) override;
    void release(const std::filesystem::path& file) override;

    // The page's answer: the player chose the file `name`, written at `file`.
    void chosen(const std::filesystem::path& file, const std::string& name);
    // Where the page writes a chosen file.
    const std::filesystem::path& scratch() const { return m_scratch; }

private:
    std::filesystem::path m_scratch;
    Download m_download;
    Pick m_pick;
    Chosen m_chosen;
};

} // namespace tovrin
