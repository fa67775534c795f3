/*
 * Moves save files between a scratch folder and the page. An export is written at the path from
 * exportPath(), then deliver() offers it to the page and deletes it. An import keeps one callback
 * in choose() until chosen() hands it the page's file.
 */
#include "frontend/web/PageSaveTransfer.h"

namespace tovrin {

namespace fs = std::filesystem;

PageSaveTransfer::PageSaveTransfer(fs::path scratch, Download download, Pick pick)
    : m_scratch(std::move(scratch))
    , m_download(std::move(download))
    , m_pick(std::move(pick))
{ }

fs::path PageSaveTransfer::exportPath(const std::string& name, std::string& problem)
{
    std::error_code ec;
    fs::create_directories(m_scratch, ec);
    if (ec) {
        problem = "cannot create " + m_scratch.string() + ": " + ec.message();
        return {};
    }
    return m_scratch / name;
}

bool PageSaveTransfer::deliver(const fs::path& file, std::string& where, std::string& problem)
{
    problem = m_download ? m_download(file, file.filename().string()) : "the page cannot download files";
    std::error_code ec;
    fs::remove(file, ec); // the page has taken its copy
    if (!problem.empty())
        return false;
    where = "ブラウザのダウンロードに\n" + file.filename().string() + " として保存しました。";
    return true;
}

void PageSaveTransfer::choose(Chosen chosen)
{
    m_chosen = std::move(chosen);
    if (m_pick)
        m_pick();
}

void PageSaveTransfer::chosen(const fs::path& file, const std::string& name)
{
    if (!m_chosen) {
        // With no callback waiting nobody would take over the file, so it is deleted.
        release(file);
        return;
    }
    // Moved out and cleared before the call, so the callback may call choose() again without
    // losing the new callback.
    auto take = std::move(m_chosen);
    m_chosen = nullptr;
    take({ file, name, {} });
}

void PageSaveTransfer::release(const fs::path& file)
{
    std::error_code ec;
    // A file outside the scratch folder, or in a subfolder of it, is left alone.
    if (file.parent_path() == m_scratch)
        fs::remove(file, ec);
}

} // namespace tovrin
