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
#include <type_traits>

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
template <class S> struct ServiceSlot {
    S* Services::*member;
    std::string_view name;
};

template <class S> constexpr ServiceSlot<S> serviceSlot()
{
    if constexpr (std::is_same_v<S, Log>)
        return { &Services::log, "log" };
    else if constexpr (std::is_same_v<S, Clock>)
        return { &Services::clock, "clock" };
    else if constexpr (std::is_same_v<S, Random>)
        return { &Services::random, "random" };
    else if constexpr (std::is_same_v<S, ParamStore>)
        return { &Services::params, "params" };
    else if constexpr (std::is_same_v<S, ScenarioEngine>)
        return { &Services::scenario, "scenario" };
    else if constexpr (std::is_same_v<S, Settings>)
        return { &Services::settings, "settings" };
    else if constexpr (std::is_same_v<S, HttpClient>)
        return { &Services::http, "http" };
    else if constexpr (std::is_same_v<S, RewardedAdService>)
        return { &Services::ads, "ads" };
    else if constexpr (std::is_same_v<S, SystemDialog>)
        return { &Services::dialog, "dialog" };
    else if constexpr (std::is_same_v<S, AssetFiles>)
        return { &Services::assets, "assets" };
    else if constexpr (std::is_same_v<S, UrlOpener>)
        return { &Services::urlOpener, "urlOpener" };
    else if constexpr (std::is_same_v<S, DeviceInfo>)
        return { &Services::device, "device" };
    else if constexpr (std::is_same_v<S, TextResources>)
        return { &Services::texts, "texts" };
    else if constexpr (std::is_same_v<S, AppControl>)
        return { &Services::app, "app" };
    else if constexpr (std::is_same_v<S, AudioService>)
        return { &Services::audio, "audio" };
    else if constexpr (std::is_same_v<S, SaveTransfer>)
        return { &Services::saveTransfer, "saveTransfer" };
    else
        static_assert(sizeof(S) == 0, "not one of the services of Services");
}

} // namespace tovrin
