// The save transfer from the configuration screen, between two machines that
// share the transfer folder (as a player carries the file across): the export,
// the import after the confirmation, a declined question, a file that is not
// a save, and a folder with no save in it.

#include "platform/Runtime.h"
#include "platform/params/FolderSaveTransfer.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveStore.h"
#include "platform/params/SaveTransfer.h"
#include "platform/scene/Button.h"
#include "platform/services/SystemDialog.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// One machine: the game's configuration screen over a save of its own.
struct Machine {
    // Builds the runtime on the real data folder but with the small transfer scene. The dialog and
    // the transfer are registered before load, so the game uses these two objects and a test can
    // read and press what the player would see.
    Machine(const fs::path& save, const fs::path& transferFolder)
        : transfer(transferFolder)
    {
        RuntimeOptions options;
        options.dataDir = fs::path(TOVRIN_SOURCE_DIR) / "data";
        options.sceneFile
            = fs::path(TOVRIN_SOURCE_DIR) / "tests" / "fixtures" / "home" / "transfer-scene.json";
        options.savePath = save;
        options.settingsPath = fs::path();
        options.scripted = true;
        options.echoLog = false;
        runtime = std::make_unique<Runtime>(options, nullptr);
        runtime->setService(&dialog);
        runtime->setService(&transfer);
        std::vector<std::string> errors;
        loaded = runtime->load(errors);
        openConfig();
    }
    // Here tap serves as a lookup: it returns the object whether or not there was a button to
    // click.
    void openConfig() { tap("/Canvas/Config")->SetActive(true); }
    // Clicks the Button component directly, with no pointer input involved. Returns null when the
    // path is not in the scene, and clicks nothing when the object has no button.
    SceneObject* tap(const std::string& path)
    {
        auto* object = runtime->scene().findPath(path);
        if (object)
            if (auto* button = object->component<Button>())
                button->click();
        return object;
    }
    // Steps the game by n frames of 1/60 second. Tests call it after setting a value and after
    // answering a dialog, because a confirmed import takes effect only after the frame.
    void frames(int n = 2)
    {
        for (int i = 0; i < n; ++i)
            runtime->frame(1.0 / 60);
    }
    std::string name() { return runtime->params().GetString("player_name"); }

    // The runtime is given pointers to the dialog and the transfer, so it is declared after them
    // and destroyed first.
    SystemDialog dialog;
    FolderSaveTransfer transfer;
    std::unique_ptr<Runtime> runtime;
    bool loaded = false;
};

const char* kExport = "/Canvas/Config/Panel/SaveTransfer/ExportButton";
const char* kImport = "/Canvas/Config/Panel/SaveTransfer/ImportButton";

TEST(SaveTransferFlow, ASaveExportedOnOneMachineIsImportedOnAnotherAfterTheQuestion)
{
    test::TempFolder folder;
    fs::path carried = folder / "Downloads";
    // Each machine has a save of its own; the one thing they share is the transfer folder, which
    // the first export has to create.
    Machine desktop(folder / "desktop" / "save.sqlite", carried);
    Machine browser(folder / "browser" / "save.sqlite", carried);
    ASSERT_TRUE(desktop.loaded && browser.loaded);
    // Different names on the two sides show later whose save is in use.
    desktop.runtime->params().SetParam("player_name", "さくら姫");
    browser.runtime->params().SetParam("player_name", "つばき");
    desktop.frames();
    browser.frames();

    desktop.tap(kExport);
    ASSERT_TRUE(desktop.dialog.showing());
    EXPECT_NE(desktop.dialog.text().find("セーブを書き出しました。"), std::string::npos)
        << desktop.dialog.text();
    EXPECT_NE(desktop.dialog.text().find("tovrin-save.sqlite"), std::string::npos);
    // An empty string from checkFile means that no problem was found.
    EXPECT_EQ(SaveStore::checkFile(carried / "tovrin-save.sqlite"), "");
    desktop.dialog.pressButton();
    // A second export keeps the first file.
    desktop.tap(kExport);
    // The new file gets a number in its name instead of overwriting the first. Nothing was changed
    // between the exports, so both hold the same player name and the import below gives the same
    // result from either.
    EXPECT_TRUE(fs::exists(carried / "tovrin-save (2).sqlite"));
    desktop.dialog.pressButton();

    // Declined: nothing changes.
    browser.tap(kImport);
    ASSERT_TRUE(browser.dialog.showing());
    EXPECT_NE(browser.dialog.text().find("置き換えます"), std::string::npos) << browser.dialog.text();
    // A cancel text is what marks this dialog as a question; the notices in these tests have none
    // or are simply closed.
    EXPECT_EQ(browser.dialog.cancelText(), "やめる");
    browser.dialog.pressCancel();
    browser.frames();
    EXPECT_FALSE(browser.dialog.showing());
    EXPECT_EQ(browser.name(), "つばき");

    // Confirmed: after the frame the game runs on the imported save, and the
    // save it replaced is kept beside it.
    browser.tap(kImport);
    ASSERT_TRUE(browser.runtime->saveTransfer().asking());
    browser.dialog.pressButton();
    // Pressing the button only records the answer. The running store must keep its old values
    // until the frame is over.
    EXPECT_EQ(browser.name(), "つばき") << "the save is replaced after the frame";
    browser.frames();
    EXPECT_EQ(browser.name(), "さくら姫");
    ASSERT_TRUE(browser.dialog.showing());
    EXPECT_EQ(browser.dialog.text(), "セーブを読み込みました。");
    int kept = 0;
    for (auto& entry : fs::directory_iterator(folder / "browser"))
        if (entry.path().filename().string().rfind("save.sqlite.before-import-", 0) == 0) {
            ++kept;
            EXPECT_EQ(SaveStore::checkFile(entry.path()), "");
        }
    EXPECT_EQ(kept, 1);
    // What is played from here goes into the imported save.
    browser.runtime->params().SetParam("player_name", "ふじ");
    browser.frames();
    // The runtime must be gone before another machine opens the same file, or that one would find
    // the save in use.
    browser.runtime.reset();
    Machine again(folder / "browser" / "save.sqlite", carried);
    EXPECT_EQ(again.name(), "ふじ");
}

TEST(SaveTransferFlow, AFileThatIsNotASaveIsRefusedWithItsReasonAndNothingChanges)
{
    test::TempFolder folder;
    fs::path carried = folder / "Downloads";
    fs::create_directories(carried);
    Machine machine(folder / "save.sqlite", carried);
    ASSERT_TRUE(machine.loaded);
    // The transfer folder exists but is empty: the player gets a notice, not a question.
    machine.tap(kImport);
    ASSERT_TRUE(machine.dialog.showing());
    EXPECT_NE(machine.dialog.text().find("読み込むセーブが見つかりません"), std::string::npos)
        << machine.dialog.text();
    machine.dialog.pressButton();

    machine.runtime->params().SetParam("player_name", "つばき");
    machine.frames();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The explicit length 16 keeps the zero byte that ends the SQLite signature. That file
    // therefore starts like a database but has nothing after it, and must be refused like the text
    // and the empty file.
    for (const Case& c : { Case { "text", "これはセーブではありません\n" }, Case { "empty", "" },
             Case { "SQLite header only", std::string("SQLite format 3\0", 16) } }) {
        SCOPED_TRACE(c.what);
        {
            // The stream is a temporary, closed at the end of the statement, so the bytes are in
            // the file before the import reads it. Each case replaces the file of the one before.
            std::ofstream(carried / "tovrin-save.sqlite", std::ios::binary) << c.bytes;
        }
        machine.tap(kImport);
        ASSERT_TRUE(machine.dialog.showing());
        // The expected text stops after the file name and colon; the reason that follows differs
        // by case and is not fixed here.
        EXPECT_NE(
            machine.dialog.text().find("このファイルはセーブとして読み込めません。\ntovrin-save.sqlite: "),
            std::string::npos)
            << machine.dialog.text();
        EXPECT_EQ(machine.dialog.cancelText(), "") << "no question is asked";
        machine.dialog.pressButton();
        // Frames are run before the name is checked, because an import accepted by mistake would
        // show only after them.
        machine.frames();
        EXPECT_EQ(machine.name(), "つばき");
    }
}

} // namespace
} // namespace tovrin
