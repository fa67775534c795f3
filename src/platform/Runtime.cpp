/*
 * Owns the platform's services, loads the settings, data set, save and scene in that order, and
 * then drives them one frame at a time. Services reach the scene's behaviours as plain pointers in
 * m_services, so the scene is destroyed before the services it uses. Requests to change the scene,
 * reload the data or import a save are only noted when made and carried out at the end of frame(),
 * because they destroy the scene that may be asking. A data set or scene that fails to load is
 * tried again after a downloaded set has been refused. The frame functions need a scene, so load()
 * has to succeed first.
 */
#include "platform/Runtime.h"

#include "platform/params/ParamDeclarations.h"
#include "platform/params/ParamStore.h"
#include "platform/params/SaveNotice.h"
#include "platform/params/SaveStore.h"
#include "platform/params/SaveTransfer.h"
#include "platform/scenario/SaveReadPages.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioLibrary.h"
#include "platform/scene/SceneLoader.h"
#include "platform/screens/AdvertView.h"
#include "platform/services/AppControl.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/AudioService.h"
#include "platform/services/Clock.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/OwnAdService.h"
#include "platform/services/Random.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/StartTrace.h"
#include "platform/services/TextResources.h"
#include "platform/services/UrlOpener.h"

#include <algorithm>
#include <iostream>

namespace tovrin {

namespace {

// Searches depth first, the object itself before its children, and returns the first match, or
// null when the tree has none.
AdvertView* findAdvertView(SceneObject& object)
{
    if (auto* view = object.component<AdvertView>())
        return view;
    for (auto& child : object.children())
        if (auto* view = findAdvertView(*child))
            return view;
    return nullptr;
}

} // namespace

void registerRuntimeBehaviours(BehaviourRegistry& registry);

// The behaviours' way to steer the runtime. Quitting and reloading only set a mark that is acted
// on later, while the two settings calls take effect at once.
class Runtime::Control final : public AppControl {
public:
    explicit Control(Runtime& runtime)
        : m_runtime(runtime)
    { }
    void Quit() override { m_runtime.m_quit = true; }
    // Any index of 0 or more leads to a reload of the scene file named in the options; -1 stands
    // for no request.
    void LoadScene(int index) override { m_runtime.m_pendingScene = index; }
    void ReloadDataSet() override { m_runtime.m_pendingData = true; }
    bool quitRequested() const override { return m_runtime.m_quit; }
    void ApplySettings() override { m_runtime.applySettings(); }
    bool SaveSettings(std::string& problem) override { return m_runtime.saveSettings(problem); }

private:
    Runtime& m_runtime;
};

Runtime::Runtime(RuntimeOptions options, Registration registerGame)
    : m_options(std::move(options))
    , m_registerGame(std::move(registerGame))
    , m_log(std::make_unique<Log>())
{
    m_log->setEcho(m_options.echoLog);
    if (m_options.scripted) {
        // For scripted runs a pointer of the concrete type is kept beside the owning interface
        // pointer. It has to be taken before the move, which leaves the local pointer null.
        auto clock = std::make_unique<ScriptedClock>();
        m_scriptedClock = clock.get();
        m_clock = std::move(clock);
        auto random = std::make_unique<ScriptedRandom>();
        m_scriptedRandom = random.get();
        m_random = std::move(random);
        auto urls = std::make_unique<RecordingUrlOpener>();
        m_recordingUrls = urls.get();
        m_urlOpener = std::move(urls);
        auto device = std::make_unique<FixedDeviceInfo>("Tovrin Test Device", "Linux test");
        m_fixedDevice = device.get();
        m_device = std::move(device);
    } else {
        m_clock = std::make_unique<SystemClock>();
        m_random = std::make_unique<SystemRandom>();
        m_urlOpener = std::make_unique<SystemUrlOpener>();
        m_device = std::make_unique<SystemDeviceInfo>();
    }
    m_params = std::make_unique<ParamStore>(*m_log);
    m_scenario = std::make_unique<ScenarioEngine>(*m_log, *m_params);
    m_texts = std::make_unique<TextResources>(m_options.dataDir / "texts");
    m_control = std::make_unique<Control>(*this);
    // The runtime's own advert; scripted runs may decide its results instead.
    m_ownAds = std::make_unique<OwnAdService>(m_settings, *m_log, m_options.dataDir / "images");
    if (m_options.scripted)
        m_scriptedAds = std::make_unique<ScriptedAdService>(m_ownAds.get());
    m_audio = std::make_unique<AudioService>(*m_log);
    m_saveTransfer = std::make_unique<SaveTransfer>(m_services,
        SaveTransfer::SaveAccess { [this](const std::filesystem::path& target, std::string& problem) {
                                      if (!m_save) {
                                          problem = m_unsavedBecause.empty() ? "this game keeps no save"
                                                                             : m_unsavedBecause;
                                          return false;
                                      }
                                      // Changes still in memory are written first, so that the
                                      // exported file holds them too.
                                      m_params->commit();
                                      return m_save->exportTo(target, problem);
                                  },
            [this](const std::filesystem::path& file, std::function<void(std::string)> done) {
                // Only noted here: the import destroys the scene, so it waits until frame() has
                // finished with it.
                m_pendingImport = file;
                m_importDone = std::move(done);
            } });

    m_services.log = m_log.get();
    m_services.clock = m_clock.get();
    m_services.random = m_random.get();
    m_services.params = m_params.get();
    m_services.scenario = m_scenario.get();
    m_services.settings = &m_settings;
    m_services.urlOpener = m_urlOpener.get();
    m_services.device = m_device.get();
    m_services.texts = m_texts.get();
    m_services.app = m_control.get();
    m_services.audio = m_audio.get();
    m_services.saveTransfer = m_saveTransfer.get();
    // A scripted run asks the scripted service, which has the runtime's own advert behind it;
    // other runs use that advert directly.
    m_services.ads = m_scriptedAds ? static_cast<RewardedAdService*>(m_scriptedAds.get()) : m_ownAds.get();

    registerRuntimeBehaviours(m_registry);
    if (m_registerGame)
        m_registerGame(m_registry);
}

Runtime::~Runtime()
{
    // Comes first because it makes a last commit, for which the save must still be open.
    reportUnsaved();
    // The scene's behaviours hold hooks on the log and other services; the
    // engine must stop using the save's read pages before the save closes.
    m_scene.reset();
    m_scenario->setReadPages(nullptr);
    m_audio->setBackend(nullptr);
}

// Prints a line only when the game has a save path, something changed during this run, and the
// changes are unwritten for a known reason.
void Runtime::reportUnsaved()
{
    if (!m_params || m_savePath.empty())
        return;
    if (m_save)
        m_params->commit(); // a last try
    // A clean parameter store proves that nothing is lost only while a save is open; without one
    // the function goes on.
    if (!m_params->dirty() && m_save)
        return;
    if (m_save && m_save->failing())
        m_unsavedBecause = SaveNotice::reasonText(m_save->fault());
    if (m_unsavedBecause.empty() || !m_changedThisRun)
        return;
    std::cerr << "tovrin: the last changes of this game were not saved to " << m_savePath.string() << " ("
              << m_unsavedBecause << ")\n";
}

bool Runtime::load(std::vector<std::string>& errors)
{
    if (m_options.settingsPath)
        m_settingsFile = *m_options.settingsPath;
    else if (auto path = Settings::defaultPath())
        m_settingsFile = *path;
    if (!m_settingsFile.empty()) {
        // Problems in the settings file are logged as warnings and never stop the start.
        std::vector<std::string> problems;
        m_settings = Settings::load(m_settingsFile, problems);
        for (auto& p : problems)
            m_log->warning("settings: " + p);
    }
    StartTrace::mark("settings");

    // A downloaded data set that cannot be loaded gives way to the bundled one.
    bool loaded = loadDataSet(errors) || (dropBrokenSet(errors) && loadDataSet(errors));
    StartTrace::mark("parameters, audio catalogue and scenarios");
    if (!loaded)
        return false;

    // If neither the options nor the platform give a path, the game runs without a save, and
    // reportUnsaved() stays silent.
    std::filesystem::path savePath;
    if (m_options.savePath)
        savePath = *m_options.savePath;
    else if (auto path = SaveStore::defaultPath())
        savePath = *path;
    if (!savePath.empty())
        openSave(savePath);
    StartTrace::mark("save");
    // There is no scene yet, so the transition time is skipped here; loadScene() sets it on the
    // new scene.
    applySettings();
    // When the scene fails and a downloaded set is dropped, the data set must be loaded again too,
    // as the one in memory still comes from the refused set.
    loaded = loadScene(errors) || (dropBrokenSet(errors) && loadDataSet(errors) && loadScene(errors));
    StartTrace::mark("scene");
    return loaded;
}

void Runtime::openSave(const std::filesystem::path& savePath)
{
    m_save = std::make_unique<SaveStore>(*m_log);
    auto opened = m_save->open(savePath);
    if (opened) {
        m_params->attachSave(m_save.get());
        // The read pages work on the save, so they have to be destroyed before it.
        m_readPages = std::make_unique<SaveReadPages>(*m_save);
        m_scenario->setReadPages(m_readPages.get());
    } else {
        // The game starts all the same, without saving, and says why.
        m_unsavedBecause = SaveNotice::reasonText(opened.fault);
        m_saveNotice.cannotOpen(opened.fault);
        m_save.reset();
    }
    // Kept even when opening failed: importSave() needs to know where the save belongs, and
    // reportUnsaved() names the path.
    m_savePath = savePath;
}

void Runtime::setService(SaveTransferPlatform* platform)
{
    m_saveTransfer->setPlatform(platform);
}

void Runtime::importSave()
{
    // The request is taken out before anything else, so that one made later is not lost. A
    // moved-from path has no specified value, so it is cleared to make frame() see it as empty.
    auto file = std::move(m_pendingImport);
    m_pendingImport.clear();
    auto done = std::move(m_importDone);
    m_importDone = nullptr;
    std::string problem;
    if (m_savePath.empty()) {
        problem = "this game keeps no save";
    } else {
        // The scene goes first, so nothing it writes as it ends reaches the
        // imported save; everything of this run is in the old file before it
        // is closed and kept.
        if (!m_scenario->IsScenarioEnded())
            m_scenario->EndScenario();
        m_ownAds->setView(nullptr);
        if (m_services.ads)
            m_services.ads->cancelAll();
        m_scene.reset();
        m_params->commit();
        if (m_readPages)
            m_readPages->flush();
        // From here the order runs from user to owner: the engine lets go of the read pages, these
        // are destroyed, the parameters let go of the save, and only then is it closed, so that
        // its file can be replaced.
        m_scenario->setReadPages(nullptr);
        m_readPages.reset();
        m_params->attachSave(nullptr);
        if (m_save)
            m_save->close();
        m_save.reset();
        std::filesystem::path kept;
        problem = SaveStore::importFrom(file, m_savePath, kept);
        if (problem.empty()) {
            m_log->info(
                "save transfer: " + file.string() + " imported; the old save is kept as " + kept.string());
            // Done only after a successful import; otherwise the file that the parameters were
            // written to is still in place.
            m_params->forgetWritten();
        }
        // The imported save, or the old one again when nothing was changed.
        m_unsavedBecause.clear();
        openSave(m_savePath);
        // The file may have been imported and still fail to open; the caller is then told that
        // reason instead of success.
        if (problem.empty() && !m_save)
            problem = m_unsavedBecause;
    }
    std::vector<std::string> errors;
    if (!loadScene(errors)) {
        for (auto& e : errors)
            m_log->error("scene reload: " + e);
        m_quit = true;
        return;
    }
    // Called last, with the new scene running; an empty text means success. When the scene cannot
    // be loaded the game quits and the callback is not called.
    if (done)
        done(problem);
}

// The asset service decides when there is one, since a downloaded set may lie outside the folder
// given in the options.
std::filesystem::path Runtime::dataFolder() const
{
    return m_services.assets ? m_services.assets->dataFolder() : m_options.dataDir;
}

bool Runtime::loadDataSet(std::vector<std::string>& errors)
{
    // Everything is read and checked before anything is replaced, so a data
    // set that fails leaves the one in memory as it was.
    auto folder = dataFolder();
    auto declarations = ParamDeclarations::loadDataSet(folder);
    std::vector<std::string> found;
    for (auto& e : declarations.errors())
        found.push_back(e.text());
    ScenarioLibrary library;
    for (auto& e : library.load((folder / "scenario").string()))
        found.push_back(e.text());
    // Parameter and scenario errors are gathered before this test, so one attempt reports both
    // kinds.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return false;
    }
    m_params->setDeclarations(declarations);
    m_scenario->setLibrary(std::move(library));
    m_audio->load(folder / "audio");
    m_texts->setFolder(folder / "texts");
    m_ownAds->setImagesDir(folder / "images");
    m_ownAds->setAssets(m_services.assets);
    return true;
}

// Returns true only when a downloaded set was in use and has been refused, which makes a second
// attempt worthwhile. With no asset service or an empty set version there is nothing to fall back
// from, and the errors stay for the caller.
bool Runtime::dropBrokenSet(std::vector<std::string>& errors)
{
    auto* assets = m_services.assets;
    if (!assets || assets->setVersion().empty())
        return false;
    for (auto& e : errors)
        m_log->error("data set " + assets->setVersion() + ": " + e);
    // The reason is the first error and a count of the rest: three errors give the first one
    // followed by "and 2 more problems".
    std::string why = errors.empty() ? std::string("it cannot be loaded") : errors.front();
    if (errors.size() > 1)
        why += " and " + std::to_string(errors.size() - 1) + " more problems";
    assets->refuseSet(why);
    // Emptied so that the second attempt reports only its own errors.
    errors.clear();
    return true;
}

void Runtime::reloadDataSet()
{
    if (!m_scenario->IsScenarioEnded())
        m_scenario->EndScenario();
    std::vector<std::string> errors;
    // The scene is touched only if the data set loaded, because loadScene() destroys the old scene
    // before it reads the new one.
    bool ok = loadDataSet(errors) && loadScene(errors);
    if (!ok && dropBrokenSet(errors))
        ok = loadDataSet(errors) && loadScene(errors);
    if (!ok) {
        for (auto& e : errors)
            m_log->error("data reload: " + e);
        m_quit = true;
    }
}

// Hands the current settings on to the parts that keep values of their own, so it must be called
// again after a change. It can run before a scene exists.
void Runtime::applySettings()
{
    auto& s = m_scenario->settings();
    s.textSpeed = m_settings.textSpeed;
    s.autoBaseDelay = m_settings.autoPageDelay;
    s.autoPerLetterDelay = m_settings.autoPagePerChar;
    s.skipReadPagesOnly = m_settings.skipReadOnly;
    if (m_scene)
        m_scene->setTransitionSeconds(m_settings.transitionSeconds);
    m_audio->applySettings(m_settings);
    if (m_settingsApplied)
        m_settingsApplied(m_settings);
}

bool Runtime::saveSettings(std::string& problem)
{
    // With no settings file there is nowhere to write, which counts as success.
    if (m_settingsFile.empty())
        return true;
    return m_settings.save(m_settingsFile, problem);
}

bool Runtime::loadScene(std::vector<std::string>& errors)
{
    // The advert view belongs to the old scene, so the service must let go of it, and open
    // requests are cancelled, before that scene is destroyed.
    m_ownAds->setView(nullptr);
    if (m_services.ads)
        m_services.ads->cancelAll();
    m_scene.reset();
    // The old scene's screens no longer ask for music; the new scene's set theirs as they start.
    m_audio->forgetScreenMusic();
    m_scene = std::make_unique<Scene>(m_services);
    m_scene->setTransitionSeconds(m_settings.transitionSeconds);
    // The hook keeps a plain pointer to the audio service; this holds because the destructor
    // resets the scene while the service still exists.
    m_scene->setButtonClickedHook([audio = m_audio.get()] { audio->playInterface("button"); });
    SceneLoader loader(m_registry);
    auto result = loader.loadFile(dataFolder() / m_options.sceneFile, *m_scene);
    for (auto& e : result.errors)
        errors.push_back(e.text());
    if (!result.ok())
        return false;
    // Set after loading, when the view exists, and before start(), so that a behaviour asking for
    // an advert as it starts finds it.
    m_ownAds->setView(findAdvertView(m_scene->root()));
    m_scene->start();
    m_params->commit();
    updateAudio();
    m_audio->refresh();
    return true;
}

void Runtime::reloadScene()
{
    // The old scene is destroyed first, so behaviours that registered hooks or
    // handlers remove them before the new scene registers its own.
    if (!m_scenario->IsScenarioEnded())
        m_scenario->EndScenario();
    std::vector<std::string> errors;
    if (!loadScene(errors)) {
        for (auto& e : errors)
            m_log->error("scene reload: " + e);
        // The old scene is already gone at this point, so there is nothing to go back to.
        m_quit = true;
    }
}

// Tells how long the caller may wait before the next frame, from 0 to 1 second. If the scene wakes
// in 0.3 seconds and the scenario changes in 0.05, the answer is 0.05; a wake time already past
// gives 0. While HTTP requests are open it is 0.1, because their results are delivered only by
// frame().
double Runtime::idleSeconds()
{
    constexpr double kLongestIdle = 1.0;
    constexpr double kPoll = 0.1;
    if (m_services.http && m_services.http->pending() > 0)
        return kPoll;
    // A page waiting for a tap sleeps; one appearing wakes for its next letter.
    double next = std::min(m_scene->nextWakeTime() - m_scene->time(), m_scenario->secondsUntilChange());
    return std::clamp(next, 0.0, kLongestIdle);
}

void Runtime::frame(double dt)
{
    // Scripted time does not pass by itself, so the run really waits for open requests, up to the
    // length of the frame: a dt of 0.5 allows 500 ms.
    if (m_options.scripted && m_services.http && m_services.http->pending() > 0)
        m_services.http->waitForResults(std::chrono::milliseconds(static_cast<long long>(dt * 1000)));
    // The clock moves first, then the scenario, then results are delivered, so that the scene's
    // own step sees this frame's state of all three.
    m_clock->advance(dt);
    m_scenario->update(dt);
    // Advert and HTTP results are delivered here, never inside the call that asked.
    if (m_services.ads)
        m_services.ads->dispatch();
    if (m_services.http)
        m_services.http->dispatch();
    m_scene->frame(dt);
    updateAudio();
    // Has to be read before the commit, which may clear it. m_changedThisRun stays true once set,
    // for the report at the end.
    m_paramsChangedInFrame = m_params->dirty();
    m_changedThisRun = m_changedThisRun || m_paramsChangedInFrame;
    m_params->commit();
    if (m_readPages)
        m_readPages->flush();
    // Follows the commit, so that a failed write can be noticed in the same frame.
    m_saveNotice.update(m_save.get(), m_services.dialog);
    // At most one request is carried out per frame, an import before a data reload before a scene
    // reload, and it drops the weaker ones. The marks are cleared before the call, so that a
    // request made by the new scene as it starts is kept for the next frame.
    if (!m_pendingImport.empty()) {
        m_pendingData = false;
        m_pendingScene = -1;
        importSave();
    } else if (m_pendingData) {
        m_pendingData = false;
        m_pendingScene = -1;
        reloadDataSet();
    } else if (m_pendingScene >= 0) {
        m_pendingScene = -1;
        reloadScene();
    }
}

void Runtime::updateAudio()
{
    auto& audio = *m_audio;
    const auto& player = m_scenario->player();
    bool running = !m_scenario->IsScenarioEnded();
    // No value means that no scenario is running; a running one passes its music name on even when
    // that is empty.
    audio.setScenarioMusic(running ? std::optional<std::string>(player.music()) : std::nullopt);
    for (auto& name : m_scenario->takeSoundEffects())
        audio.playSound(name);
    // A page turned or an option taken by the player; skipping turns pages
    // too fast for a sound each.
    std::string page = running && player.pageShown() ? player.pageId() : std::string();
    bool choosing = running && player.choiceShown();
    // Compares with the page of the previous frame. The first page makes no sound, as nothing was
    // shown before it, while leaving the last page does.
    if (!m_audioPage.empty() && page != m_audioPage && !player.skipMode())
        audio.playInterface("page");
    // A choice that vanishes while the scenario runs on was answered; one that vanishes because
    // the scenario ended stays silent.
    if (m_audioChoosing && !choosing && running)
        audio.playInterface("choice");
    m_audioPage = page;
    m_audioChoosing = choosing;
    audio.setPaused(AudioService::PauseReason::Advert, m_ownAds->playing());
    audio.flushInterface();
}

// Plays the given time in steps of a sixtieth of a second and shortens the last one: 0.04 seconds
// become two full steps and one of about 0.0067. The small margin in the test keeps rounding
// errors from adding a tiny extra frame. A request to quit ends the run early.
void Runtime::run(double seconds)
{
    constexpr double step = 1.0 / 60;
    for (double t = 0; t + 1e-9 < seconds && !m_quit; t += step)
        frame(std::min(step, seconds - t));
}

} // namespace tovrin
