#pragma once
// The services a behaviour may use, handed to every behaviour through its
// scene once, at creation. Pointers are non-owning; the Runtime owns them.
// A service that a run does not provide is null (a unit test may give only a
// parameter store and a log); each screen documents which ones it needs.

namespace tovrin {

class Log;
class Clock;
class Random;
class ParamStore;
class ScenarioEngine;
class Settings;
class HttpClient;
class RewardedAdService;
class SystemDialog;
class AssetFiles;
class UrlOpener;
class DeviceInfo;
class TextResources;
class AppControl;
class AudioService;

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
};

} // namespace tovrin
