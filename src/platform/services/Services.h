#pragma once
// The services a run provides (log, clock, parameters, scenario engine, ...).
// Pointers are non-owning; the Runtime owns them. A service that a run does
// not provide is null (a unit test may give only a parameter store and a log).
//
// Behaviours never see this bag: each one's registration names the services
// it needs (BehaviourType::needs) or can do without (BehaviourType::canUse),
// and the scene loader hands exactly those to the behaviour's own members
// when it creates it. A scene whose run lacks a needed service does not load;
// the error names the behaviour and the service.

#include <string_view>

namespace tovrin {

class Log;
class Clock;
class Random;
class ParamStore;
class ScenarioEngine;
struct Settings;
class HttpClient;
class RewardedAdService;
class SystemDialog;
class AssetFiles;
class UrlOpener;
class DeviceInfo;
class TextResources;
class AppControl;
class AudioService;
class SaveTransfer;

struct Services {
    Log* log = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    ParamStore* params = nullptr;
    ScenarioEngine* scenario = nullptr;
    Settings* settings = nullptr;
    HttpClient* http = nullptr;
    RewardedAdService* ads = nullptr;
    SystemDialog* dialog = nullptr;
    AssetFiles* assets = nullptr;
    UrlOpener* urlOpener = nullptr;
    DeviceInfo* device = nullptr;
    TextResources* texts = nullptr;
    AppControl* app = nullptr; // quit, scene reload
    AudioService* audio = nullptr;
    SaveTransfer* saveTransfer = nullptr; // the save's export and import
};

// Where a service type lives in the bag and the name errors use for it; only
// the types above are services (any other type does not compile).
template <class S> struct ServiceSlot;
#define TOVRIN_SERVICE_SLOT(Type, member)                                                                    \
    template <> struct ServiceSlot<Type> {                                                                   \
        static constexpr Type* Services::*slot = &Services::member;                                          \
        static constexpr std::string_view name = #member;                                                    \
    }
TOVRIN_SERVICE_SLOT(Log, log);
TOVRIN_SERVICE_SLOT(Clock, clock);
TOVRIN_SERVICE_SLOT(Random, random);
TOVRIN_SERVICE_SLOT(ParamStore, params);
TOVRIN_SERVICE_SLOT(ScenarioEngine, scenario);
TOVRIN_SERVICE_SLOT(Settings, settings);
TOVRIN_SERVICE_SLOT(HttpClient, http);
TOVRIN_SERVICE_SLOT(RewardedAdService, ads);
TOVRIN_SERVICE_SLOT(SystemDialog, dialog);
TOVRIN_SERVICE_SLOT(AssetFiles, assets);
TOVRIN_SERVICE_SLOT(UrlOpener, urlOpener);
TOVRIN_SERVICE_SLOT(DeviceInfo, device);
TOVRIN_SERVICE_SLOT(TextResources, texts);
TOVRIN_SERVICE_SLOT(AppControl, app);
TOVRIN_SERVICE_SLOT(AudioService, audio);
TOVRIN_SERVICE_SLOT(SaveTransfer, saveTransfer);
#undef TOVRIN_SERVICE_SLOT

} // namespace tovrin
