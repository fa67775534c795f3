// The configuration screen: a change reaches the scenario engine and the
// scene at once and the settings file when the screen closes.

#include "platform/screens/Config.h"

#include "platform/Runtime.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scene/Button.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Toggle.h"
#include "platform/services/AudioService.h"
#include "platform/services/Settings.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tovrin {
namespace {

TEST(Config, ChangesApplyAtOnceAndAreSavedOnClose)
{
    test::TempFolder folder;
    RuntimeOptions options;
    options.dataDir = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    options.sceneFile
        = std::filesystem::path(TOVRIN_SOURCE_DIR) / "tests" / "fixtures" / "home" / "config-scene.json";
    options.savePath = std::filesystem::path();
    // No file exists here yet, so one found later must have been written by this run.
    options.settingsPath = folder / "settings.toml";
    options.scripted = true;
    options.echoLog = false;
    Runtime runtime(options, nullptr);
    std::vector<std::string> errors;
    // The lookups below are used without null checks, so a failed load has to end the test here.
    ASSERT_TRUE(runtime.load(errors)) << (errors.empty() ? "" : errors.front());
    auto* config = runtime.scene().findPath("/Canvas/Config")->component<Config>();
    auto* back = runtime.scene().findPath("/Canvas/Back")->component<View>();
    // Hidden first, so that finding it active after OnTapClose() shows that Config brought it
    // back.
    back->object().SetActive(false);
    config->OpenFrom(back);
    runtime.frame(1.0 / 60);

    auto* speed = runtime.scene().findPath("/Canvas/Config/Panel/TextSpeed/Slider")->component<Slider>();
    EXPECT_FLOAT_EQ(speed->value(), 40);
    runtime.scene().findPath("/Canvas/Config/Panel/TextSpeed/Plus")->component<Button>()->click();
    // One tap on Plus moves 40 to 45. The scenario engine is asked separately, since it has
    // settings of its own that must follow at once.
    EXPECT_DOUBLE_EQ(runtime.settings().textSpeed, 45);
    EXPECT_DOUBLE_EQ(runtime.scenario().settings().textSpeed, 45);
    // Dragged values snap to the step and stay in range.
    runtime.scene().findPath("/Canvas/Config/Panel/Transition/Slider")->component<Slider>()->setValue(0.33f);
    // The dragged 0.33 becomes 0.35, and the scene gets the snapped value, not the raw one.
    EXPECT_DOUBLE_EQ(runtime.settings().transitionSeconds, 0.35);
    EXPECT_DOUBLE_EQ(runtime.scene().transitionSeconds(), 0.35);
    // More taps than the range has room for, so the value must stop at the lower limit of 0.5.
    for (int i = 0; i < 40; ++i)
        runtime.scene().findPath("/Canvas/Config/Panel/AutoDelay/Minus")->component<Button>()->click();
    EXPECT_DOUBLE_EQ(runtime.settings().autoPageDelay, 0.5);
    runtime.scene().findPath("/Canvas/Config/Panel/SkipReadOnly/Toggle")->component<Toggle>()->click();
    EXPECT_FALSE(runtime.scenario().settings().skipReadPagesOnly);
    // The sound: a volume reaches the audio at once, the mute switch silences everything.
    runtime.scene().findPath("/Canvas/Config/Panel/MusicVolume/Slider")->component<Slider>()->setValue(42);
    // 42 snaps to 40. Settings hold volumes as percentages while the audio uses a gain from 0 to
    // 1, hence 0.4 below.
    EXPECT_DOUBLE_EQ(runtime.settings().musicVolume, 40);
    EXPECT_DOUBLE_EQ(runtime.audio().musicGain(), 0.4);
    runtime.scene().findPath("/Canvas/Config/Panel/SoundVolume/Minus")->component<Button>()->click();
    EXPECT_DOUBLE_EQ(runtime.audio().soundGain(), 0.75);
    runtime.scene().findPath("/Canvas/Config/Panel/Mute/Toggle")->component<Toggle>()->click();
    // Mute brings both gains to 0 without touching the volumes: the saved file still holds 40 and
    // 75, with the mute as a flag of its own.
    EXPECT_DOUBLE_EQ(runtime.audio().musicGain(), 0);
    EXPECT_DOUBLE_EQ(runtime.audio().soundGain(), 0);
    // After all these changes nothing has been written; saving waits for the close.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.toml"));

    config->OnTapClose();
    EXPECT_TRUE(back->object().activeSelf());
    // Sixty frames make one second, longer than the 0.35 second transition chosen above, so the
    // closing screen has had time to become inactive.
    for (int i = 0; i < 60; ++i)
        runtime.frame(1.0 / 60);
    EXPECT_FALSE(config->object().activeSelf());
    std::vector<std::string> problems;
    // Reads the file into a new object, so the checks below test what was written and not what the
    // runtime still holds in memory.
    Settings saved = Settings::load(folder / "settings.toml", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_DOUBLE_EQ(saved.textSpeed, 45);
    EXPECT_DOUBLE_EQ(saved.autoPageDelay, 0.5);
    EXPECT_DOUBLE_EQ(saved.transitionSeconds, 0.35);
    EXPECT_FALSE(saved.skipReadOnly);
    EXPECT_DOUBLE_EQ(saved.musicVolume, 40);
    EXPECT_DOUBLE_EQ(saved.soundVolume, 75);
    EXPECT_TRUE(saved.muted);
}

} // namespace
} // namespace tovrin
