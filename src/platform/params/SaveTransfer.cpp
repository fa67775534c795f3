/*
 * Carries an export or import request through platform, save and dialog, and turns each failure
 * into a message for the player. An export runs to its end in one call. An import is spread over
 * callbacks: importSave() has the platform choose, chosen() checks the file and asks, and the
 * confirmed answer calls replaceWith, whose result is told last.
 */
#include "platform/params/SaveTransfer.h"

#include "platform/params/SaveStore.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"
#include "platform/services/SystemDialog.h"

namespace tovrin {

SaveTransfer::SaveTransfer(const Services& services, SaveAccess save)
    : m_services(services)
    , m_save(std::move(save))
{ }

void SaveTransfer::tell(std::string text)
{
    if (auto* dialog = m_services.dialog)
        dialog->ShowOneButtonDialog(std::move(text), dialog->LocalizeSystemText(SystemTextKey::Ok), {});
}

void SaveTransfer::exportSave()
{
    if (!m_platform) {
        tell("この環境ではセーブを書き出せません。");
        return;
    }
    std::string problem;
    std::filesystem::path target = m_platform->exportPath(std::string(kExportName), problem);
    std::string where;
    // The steps run left to right and stop at the first failure, so nothing is delivered unless
    // the copy was written. The failing step's text in problem goes to the log and the player.
    if (!target.empty() && m_save.exportTo && m_save.exportTo(target, problem)
        && m_platform->deliver(target, where, problem)) {
        tell("セーブを書き出しました。\n" + where);
        return;
    }
    if (m_services.log)
        m_services.log->error("save transfer: the save could not be exported: " + problem);
    tell("セーブを書き出せませんでした。\n" + problem);
}

void SaveTransfer::importSave()
{
    if (!m_platform) {
        tell("この環境ではセーブを読み込めません。");
        return;
    }
    m_platform->choose([this](SaveTransferPlatform::Choice choice) { chosen(std::move(choice)); });
}

void SaveTransfer::chosen(SaveTransferPlatform::Choice choice)
{
    if (choice.file.empty()) {
        tell("読み込むセーブが見つかりません。\n" + choice.problem);
        return;
    }
    // From here on each way out must release the chosen file, whether it is refused, declined or
    // imported.
    if (auto problem = SaveStore::checkFile(choice.file); !problem.empty()) {
        m_platform->release(choice.file);
        tell("このファイルはセーブとして読み込めません。\n" + choice.name + ": " + problem);
        return;
    }
    auto* dialog = m_services.dialog;
    if (!dialog || !dialog->available()) {
        m_platform->release(choice.file);
        return;
    }
    m_asking = true;
    // Both answers capture their own copy of the path, because choice ends with this function.
    auto file = choice.file;
    dialog->ShowTwoButtonDialog(
        "今のセーブを「" + choice.name + "」で置き換えます。よろしいですか？\n（今のセーブは残しておきます）",
        "置き換える",
        [this, file] {
            m_asking = false;
            if (!m_save.replaceWith) {
                m_platform->release(file);
                return;
            }
            // The file is released only once the result is in, since the replacement reads it
            // after the current frame.
            m_save.replaceWith(file, [this, file](std::string problem) {
                m_platform->release(file);
                if (problem.empty()) {
                    tell("セーブを読み込みました。");
                    return;
                }
                if (m_services.log)
                    m_services.log->error("save transfer: the save could not be imported: " + problem);
                tell("セーブを読み込めませんでした。\n" + problem);
            });
        },
        // In the question's own language, as its other button.
        "やめる",
        [this, file] {
            m_asking = false;
            m_platform->release(file);
        });
}

} // namespace tovrin
