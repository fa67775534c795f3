#pragma once
// The composition root of a running game: owns the services, the parameter
// store with its save, the scenario engine, the behaviour registry and the
// scene, and runs one frame at a time. Front-ends (window, terminal, scripted
// runner) create one Runtime and drive it; the game only registers its
// behaviours and never sees this class.
//
// A frame: the scenario engine advances, the scene runs its frame, changed
// parameters are committed to the save in one transaction, and a requested
// scene reload takes place.

#include "platform/params/SaveNotice.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"
#include "platform/services/Settings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrin {

class Log;
class ParamStore;
class SaveStore;
class SaveReadPages;
class ScenarioEngine;
class ScriptedClock;
class ScriptedRandom;
class RecordingUrlOpener;
class FixedDeviceInfo;
class OwnAdService;
class ScriptedAdService;
class AudioService;
class SaveTransfer;
class SaveTransferPlatform;

struct RuntimeOptions {
    std::filesystem::path dataDir = "data";
    // The scene file, relative to the data set.
    std::filesystem::path sceneFile = "scene/game.json";
    // The save; nothing: the default save of the user's data folder. An empty
    // path keeps the game in memory only.
    std::optional<std::filesystem::path> savePath;
    // The settings file; nothing: the default one; an empty path: defaults only.
    std::optional<std::filesystem::path> settingsPath;
    // Scripted clock, random numbers, URL opener and device (tests, play scripts).
    bool scripted = false;
    // Echo log messages to standard error.
    bool echoLog = true;
};

class Runtime {
public:
    using Registration = std::function<void(BehaviourRegistry&)>;

    Runtime(RuntimeOptions options, Registration registerGame);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Loads the settings, the data set, the save and the scene, and starts the
    // scene. On failure returns false and `errors` says what was wrong (file,
    // line or object path); the game must not start then.
    bool load(std::vector<std::string>& errors);

    // Runs one frame of `dt` seconds. With scripted services, a frame while a
    // request is out first waits up to `dt` of real time for its answer, so a
    // headless run lets the network take as long as a player would wait.
    void frame(double dt);
    // Runs frames of 1/60 s until `seconds` of frame time have passed.
    void run(double seconds);
    // How long a front-end without input may wait before the next frame: until
    // the scene's next wake-up (Scene::wakeIn, routines) or the story's next
    // change (a letter, the end of a wait), at most one second for screens
    // that follow the clock without asking; while HTTP requests are out, a
    // tenth of a second.
    double idleSeconds();

    Scene& scene() { return *m_scene; }
    Services& services() { return m_services; }
    Log& log() { return *m_log; }
    ParamStore& params() { return *m_params; }
    ScenarioEngine& scenario() { return *m_scenario; }
    Settings& settings() { return m_settings; }
    // The save file; null while the game runs without one (in memory only).
    SaveStore* save() { return m_save.get(); }
    AudioService& audio() { return *m_audio; }
    const RuntimeOptions& options() const { return m_options; }
    // The folder the data set is read from: the asset files' data folder (a
    // committed download set, or the bundled data), else options().dataDir.
    std::filesystem::path dataFolder() const;
    const BehaviourRegistry& registry() const { return m_registry; }
    // Saves the settings to their file (the configuration screen calls this).
    bool saveSettings(std::string& problem);
    // Present only with scripted services.
    ScriptedClock* scriptedClock() { return m_scriptedClock; }
    ScriptedRandom* scriptedRandom() { return m_scriptedRandom; }
    RecordingUrlOpener* recordingUrlOpener() { return m_recordingUrls; }
    FixedDeviceInfo* fixedDevice() { return m_fixedDevice; }
    ScriptedAdService* scriptedAds() { return m_scriptedAds.get(); }

    bool quitRequested() const { return m_quit; }
    // Whether the last frame changed the game's parameters (which screens
    // read in their next frame).
    bool paramsChangedInLastFrame() const { return m_paramsChangedInFrame; }
    // Services provided from outside (HTTP, dialogs, assets, or adverts other
    // than the runtime's own); the runtime does not own them. Set before load().
    void setService(HttpClient* http) { m_services.http = http; }
    void setService(RewardedAdService* ads) { m_services.ads = ads; }
    void setService(SystemDialog* dialog) { m_services.dialog = dialog; }
    void setService(AssetFiles* assets) { m_services.assets = assets; }
    // How this platform hands save files to the player (see SaveTransfer).
    void setService(SaveTransferPlatform* platform);
    SaveTransfer& saveTransfer() { return *m_saveTransfer; }

    // Called after the settings have been applied (the configuration screen
    // changed one), so a front-end applies what is its own (the window scale).
    void onSettingsApplied(std::function<void(const Settings&)> callback)
    {
        m_settingsApplied = std::move(callback);
    }

    // Applies the reading and window settings to the engine and the scene.
    void applySettings();

private:
    class Control;
    bool loadScene(std::vector<std::string>& errors);
    void reloadScene();
    // Reads the data set (tables, scenarios, audio, texts, advert pictures)
    // from dataFolder(); nothing changes when it has errors.
    bool loadDataSet(std::vector<std::string>& errors);
    // A committed download set in use with these errors is refused (logged,
    // errors cleared); false when the bundled data was in use.
    bool dropBrokenSet(std::vector<std::string>& errors);
    void reloadDataSet();
    // Opens the save at `path` and attaches it to the parameters and the
    // scenario's read pages; without it the game runs on and says why.
    void openSave(const std::filesystem::path& path);
    // Replaces the save by the checked file `m_pendingImport` (the old one
    // kept beside it), opens it and starts the game scene again.
    void importSave();
    // Tells the audio what the scenario and the advert want after a frame.
    void updateAudio();
    // At the end: a clear message on standard error when changes of this run
    // did not reach the save (a full disk, a save that could not be opened).
    void reportUnsaved();

    RuntimeOptions m_options;
    Registration m_registerGame;
    Settings m_settings;
    std::filesystem::path m_settingsFile;
    BehaviourRegistry m_registry;
    std::unique_ptr<Log> m_log;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Random> m_random;
    std::unique_ptr<ParamStore> m_params;
    std::unique_ptr<SaveStore> m_save;
    std::filesystem::path m_savePath; // empty: the game keeps nothing on disk by choice
    std::string m_unsavedBecause; // why the save could not be opened, empty if it was
    SaveNotice m_saveNotice;
    bool m_changedThisRun = false;
    bool m_paramsChangedInFrame = false;
    std::unique_ptr<SaveReadPages> m_readPages;
    std::unique_ptr<ScenarioEngine> m_scenario;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<DeviceInfo> m_device;
    std::unique_ptr<TextResources> m_texts;
    std::unique_ptr<Control> m_control;
    std::unique_ptr<OwnAdService> m_ownAds;
    std::unique_ptr<ScriptedAdService> m_scriptedAds;
    std::unique_ptr<AudioService> m_audio;
    std::unique_ptr<SaveTransfer> m_saveTransfer;
    std::filesystem::path m_pendingImport;
    std::function<void(std::string)> m_importDone;
    std::unique_ptr<Scene> m_scene;
    Services m_services;
    ScriptedClock* m_scriptedClock = nullptr;
    ScriptedRandom* m_scriptedRandom = nullptr;
    RecordingUrlOpener* m_recordingUrls = nullptr;
    FixedDeviceInfo* m_fixedDevice = nullptr;
    std::function<void(const Settings&)> m_settingsApplied;
    bool m_quit = false;
    int m_pendingScene = -1;
    bool m_pendingData = false;
    // What the scenario showed at the last audio update (page turns and choices sound).
    std::string m_audioPage;
    bool m_audioChoosing = false;
};

} // namespace tovrin
