/*
 * Turns changes in the save's state into one waiting message for the player. update() compares the
 * store's failing() with m_toldFailing, so a lasting failure queues its text once, not every
 * frame. The text waits in m_queued until a dialog is available, and a newer one replaces it.
 */
#include "platform/params/SaveNotice.h"

#include "platform/services/SystemDialog.h"

namespace tovrin {

const char* SaveNotice::reasonText(SaveFault fault)
{
    switch (fault) {
    case SaveFault::NoSpace:
        return "the disk is full";
    case SaveFault::ReadOnly:
        return "the save folder or file is read-only";
    case SaveFault::InUse:
        return "another running game is using the save";
    case SaveFault::NotAFile:
        return "a folder lies where the save file should be";
    case SaveFault::None:
    case SaveFault::Other:
        break;
    }
    return "the save cannot be written";
}

std::string SaveNotice::cannotSaveText(SaveFault fault, bool atStart)
{
    std::string reason;
    switch (fault) {
    case SaveFault::NoSpace:
        reason = "空き容量不足";
        break;
    case SaveFault::ReadOnly:
        reason = "保存先が読み取り専用です";
        break;
    case SaveFault::InUse:
        reason = "ほかのゲームがセーブデータを使用中です";
        break;
    case SaveFault::NotAFile:
        reason = "保存先にファイルではなくフォルダがあります";
        break;
    case SaveFault::None:
    case SaveFault::Other:
        reason = "セーブデータに書き込めません";
        break;
    }
    // Only a save that did open is retried, so the start text promises no later saving.
    if (atStart)
        return "保存できません（" + reason + "）。\nこのまま遊べますが、進み具合は保存されません。";
    return "保存できません（" + reason + "）。\n書き込めるようになりしだい、続きから保存します。";
}

void SaveNotice::cannotOpen(SaveFault fault)
{
    m_queued = cannotSaveText(fault, true);
}

void SaveNotice::update(const SaveStore* save, SystemDialog* dialog)
{
    // Without an open save this is skipped, which leaves the text from cannotOpen() queued.
    if (save && save->isOpen()) {
        if (save->failing() && !m_toldFailing) {
            m_toldFailing = true;
            m_queued = cannotSaveText(save->fault(), false);
        } else if (!save->failing() && m_toldFailing) {
            // Clearing the flag lets a later failure be told again.
            m_toldFailing = false;
            m_queued = savingAgainText;
        }
    }
    // Runs even when nothing changed this frame, so a text queued while no dialog was available is
    // shown later.
    if (m_queued && dialog && dialog->available()) {
        dialog->ShowOneButtonDialog(*m_queued, dialog->LocalizeSystemText(SystemTextKey::Ok), {});
        m_queued.reset();
    }
}

} // namespace tovrin
