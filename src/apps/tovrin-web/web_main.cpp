// The page's module: the game on an HTML canvas. The page (web/tovrin-page.js)
// mounts the browser's storage at /save, starts the game with tovrin_start,
// calls tovrin_tick from its frame loop and passes the player's input on.
// The data set (without its pictures, which the page loads as images) is
// packaged at /data.
//
// For a play script the page starts a scripted game instead
// (tovrin_script_start) and drives the runner a frame at a time
// (tovrin_script_step): the runner's taps come back to the page, which
// dispatches them as pointer events at the canvas, then runs the frame with
// tovrin_tick, so a script plays through the page's input and drawing.

#include "frontend/script/ScriptRunner.h"
#include "frontend/web/CanvasSurface.h"
#include "frontend/web/FetchHttpClient.h"
#include "frontend/web/PageSaveTransfer.h"
#include "frontend/web/ScriptedGame.h"
#include "frontend/web/WebAudio.h"
#include "frontend/web/WebFrontend.h"
#include "game/GameBehaviours.h"
#include "platform/Runtime.h"
#include "platform/scene/Button.h"
#include "platform/scene/PathQuery.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"
#include "platform/services/AssetFiles.h"
#include "platform/services/AudioService.h"
#include "platform/services/Log.h"
#include "platform/services/ServerHttp.h"
#include "platform/services/SystemDialog.h"

#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace tovrin;

extern "C" {
void tovrin_canvas_clear();
void tovrin_canvas_fill(float x, float y, float w, float h, std::uint32_t rgba, float radius);
void tovrin_canvas_picture(
    const char* name, float x, float y, float w, float h, std::uint32_t rgba, int aspect);
void tovrin_canvas_text(const char* text, float x, float y, float size, std::uint32_t rgba);
void tovrin_canvas_push_clip(float x, float y, float w, float h);
void tovrin_canvas_pop_clip();
float tovrin_canvas_measure(std::uint32_t codepoint);
void tovrin_http_start(double id, int post, const char* url, const char* body, int bodyLength, double limit);
void tovrin_http_cancel(double id);
int tovrin_save_download(const char* path, const char* name);
void tovrin_save_pick();
}

namespace {

const fs::path kData = "/data";
const fs::path kSaveFolder = "/save";

std::uint32_t rgba(Color c)
{
    return std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
}

class PageCanvas final : public CanvasSurface {
public:
    void clear() override { tovrin_canvas_clear(); }
    void fillRect(const Rect& r, Color color, float cornerRadius) override
    {
        tovrin_canvas_fill(r.x, r.y, r.width, r.height, rgba(color), cornerRadius);
    }
    void drawPicture(const std::string& name, const Rect& r, Color color, bool preserveAspect) override
    {
        tovrin_canvas_picture(name.c_str(), r.x, r.y, r.width, r.height, rgba(color), preserveAspect ? 1 : 0);
    }
    void fillText(const std::string& text, float x, float baseline, float size, Color color) override
    {
        tovrin_canvas_text(text.c_str(), x, baseline, size, rgba(color));
    }
    void pushClip(const Rect& r) override { tovrin_canvas_push_clip(r.x, r.y, r.width, r.height); }
    void popClip() override { tovrin_canvas_pop_clip(); }
    float measure(char32_t codepoint) override { return tovrin_canvas_measure(codepoint); }
};

struct Game {
    PageCanvas canvas;
    FetchHttpClient page { [](std::uint64_t id, const HttpRequest& r, std::uint64_t limit) {
                              tovrin_http_start(static_cast<double>(id),
                                  r.method == HttpRequest::Method::Post ? 1 : 0, r.url.c_str(), r.body.data(),
                                  static_cast<int>(r.body.size()), static_cast<double>(limit));
                          },
        [](std::uint64_t id) { tovrin_http_cancel(static_cast<double>(id)); } };
    ServerHttp http { page, nullptr };
    SystemDialog dialog { SystemDialog::languageFromEnvironment() };
    PageSaveTransfer transfer { "/tmp/transfer",
        [](const fs::path& file, const std::string& name) {
            return tovrin_save_download(file.c_str(), name.c_str()) == 0
                ? std::string()
                : std::string("the browser did not take the download");
        },
        [] { tovrin_save_pick(); } };
    Runtime* runtime = nullptr; // the player's game or the play script's
    std::unique_ptr<Runtime> playerRuntime;
    std::unique_ptr<AssetFiles> assets;
    std::unique_ptr<ScriptedGame> scripted;
    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream scriptOut;
    std::vector<Vec2> taps; // the runner's taps, for the page to dispatch
    std::unique_ptr<WebFrontend> frontend;
    WebAudio audio;
    std::string answer; // the last text handed to the page
};

Game* g_game = nullptr;

Game& theGame()
{
    static Game instance;
    return instance;
}

const char* hand(std::string text)
{
    g_game->answer = std::move(text);
    return g_game->answer.c_str();
}

} // namespace

extern "C" {

// Starts the game; `origin` is the page's server ("https://host:port").
// Gives 0, or 2 when the game cannot start (the reasons on the console).
EMSCRIPTEN_KEEPALIVE int tovrin_start(const char* origin)
{
    g_game = &theGame();
    std::error_code ec;
    fs::create_directories(kSaveFolder, ec);
    RuntimeOptions options;
    options.dataDir = kData;
    options.savePath = kSaveFolder / "save.sqlite";
    options.settingsPath = kSaveFolder / "settings.toml";
    g_game->playerRuntime = std::make_unique<Runtime>(options, game::registerGameBehaviours);
    g_game->runtime = g_game->playerRuntime.get();
    g_game->http.setBaseAddress(origin);
    g_game->assets
        = std::make_unique<AssetFiles>(kData, kSaveFolder / "cache", &g_game->http, &g_game->runtime->log());
    g_game->runtime->setService(static_cast<HttpClient*>(&g_game->http));
    g_game->runtime->setService(&g_game->dialog);
    g_game->runtime->setService(static_cast<SaveTransferPlatform*>(&g_game->transfer));
    // The page loads the pictures and the music from the server as it needs them.
    g_game->assets->setLoadedByFrontEnd([](const std::string& path) {
        return path.rfind("images/", 0) == 0 || (path.rfind("audio/", 0) == 0 && path.ends_with(".ogg"));
    });
    g_game->runtime->setService(g_game->assets.get());
    std::vector<std::string> errors;
    if (!g_game->runtime->load(errors)) {
        std::cerr << "tovrin: the game cannot start:\n";
        for (auto& e : errors)
            std::cerr << "  " << e << "\n";
        return 2;
    }
    g_game->frontend = std::make_unique<WebFrontend>(*g_game->runtime, g_game->canvas);
    g_game->runtime->audio().setBackend(&g_game->audio);
    return 0;
}

// Starts a scripted game for the play script `text` (named `name` in its
// verdict), its save in memory. Gives 0, or 2 when the game cannot start.
EMSCRIPTEN_KEEPALIVE int tovrin_script_start(const char* text, const char* name)
{
    g_game = &theGame();
    g_game->scripted = std::make_unique<ScriptedGame>(kData, "/tmp/script", true);
    std::vector<std::string> errors;
    if (!g_game->scripted->load(errors)) {
        g_game->scriptOut << name << ": the game cannot start:\n";
        for (auto& e : errors)
            g_game->scriptOut << "  " << e << "\n";
        return 2;
    }
    g_game->runtime = &g_game->scripted->runtime();
    g_game->frontend = std::make_unique<WebFrontend>(*g_game->runtime, g_game->canvas);
    g_game->runner = std::make_unique<ScriptRunner>(*g_game->runtime, g_game->scriptOut);
    g_game->runner->setTapHook([](Vec2 point) { g_game->taps.push_back(point); });
    g_game->runner->begin(text, name);
    return 0;
}

// Runs the play script up to its next frame, as JSON: {"frame": SECONDS,
// "taps": [[x, y], ...], "line": "FILE:LINE"} when the page is to dispatch
// those taps and then run a frame of SECONDS (tovrin_tick), or {"status": N,
// "output": TEXT} when the script has ended (0: every line held, 1: the
// failure in TEXT, as the headless runner prints it).
EMSCRIPTEN_KEEPALIVE const char* tovrin_script_step()
{
    if (!g_game || !g_game->runner)
        return hand(
            nlohmann::json { { "status", 2 }, { "output", g_game ? g_game->scriptOut.str() : "" } }.dump());
    nlohmann::json out;
    if (g_game->runner->advance() == ScriptRunner::Step::Frame) {
        nlohmann::json taps = nlohmann::json::array();
        for (Vec2 p : g_game->taps)
            taps.push_back({ p.x, p.y });
        g_game->taps.clear();
        out = { { "frame", g_game->runner->frameSeconds() }, { "taps", taps },
            { "line", g_game->runner->where() } };
    } else {
        if (g_game->runner->status() != 0)
            g_game->runner->printRecentLog();
        out = { { "status", g_game->runner->status() }, { "output", g_game->scriptOut.str() } };
    }
    return hand(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// One frame; 1 while something moves, 0 when idle, 2 when the game quit.
EMSCRIPTEN_KEEPALIVE int tovrin_tick(double dt)
{
    if (!g_game || !g_game->frontend)
        return 0;
    bool busy = g_game->frontend->tick(dt);
    if (g_game->runtime->quitRequested())
        return 2;
    return busy ? 1 : 0;
}

// kind: 0 down, 1 move, 2 up, 3 cancel; canvas units (origin at the centre, y up).
EMSCRIPTEN_KEEPALIVE void tovrin_pointer(int kind, float x, float y)
{
    if (!g_game || !g_game->frontend)
        return;
    auto& input = g_game->frontend->input();
    Vec2 p { x, y };
    switch (kind) {
    case 0:
        input.pointerDown(p);
        break;
    case 1:
        input.pointerMove(p);
        break;
    case 2:
        input.pointerUp(p);
        break;
    default:
        input.pointerCancel();
        break;
    }
}

EMSCRIPTEN_KEEPALIVE void tovrin_wheel(float x, float y, float delta)
{
    if (g_game && g_game->frontend)
        g_game->frontend->input().wheel({ x, y }, delta);
}

EMSCRIPTEN_KEEPALIVE void tovrin_key(const char* name, int down, int repeat)
{
    if (g_game && g_game->frontend)
        g_game->frontend->input().key(name, down != 0, repeat != 0);
}

EMSCRIPTEN_KEEPALIVE void tovrin_field_text(const char* committed, const char* composition)
{
    if (g_game && g_game->frontend)
        g_game->frontend->input().fieldText(committed, composition);
}

EMSCRIPTEN_KEEPALIVE void tovrin_end_edit()
{
    if (g_game && g_game->frontend)
        g_game->frontend->input().endEdit();
}

// The focused field as JSON {"x","y","w","h","text"} (canvas units, top left
// origin), or "" when no field has the focus.
EMSCRIPTEN_KEEPALIVE const char* tovrin_focus()
{
    if (!g_game || !g_game->frontend)
        return "";
    auto field = g_game->frontend->focusedField();
    if (!field.focused)
        return hand("");
    nlohmann::json out { { "x", field.box.x }, { "y", field.box.y }, { "w", field.box.width },
        { "h", field.box.height }, { "text", field.text } };
    return hand(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// What the page's tests see of an object the path names (see PathQuery), as
// JSON: {"found", "error", "active", "interactable", "text", "point"}, where
// "point" is where a tap reaches it (canvas units) or null.
EMSCRIPTEN_KEEPALIVE const char* tovrin_probe(const char* path)
{
    if (!g_game || !g_game->frontend)
        return "";
    Scene& scene = g_game->runtime->scene();
    auto match = PathQuery::find(scene, path);
    nlohmann::json out { { "found", match.object != nullptr }, { "error", match.error } };
    if (match.object) {
        auto* object = match.object;
        out["active"] = object->activeInHierarchy();
        auto* button = object->component<Button>();
        if (button)
            out["interactable"] = button->interactable();
        auto* text = object->component<Text>();
        out["text"] = text ? text->plainText() : std::string();
        auto point = object->activeInHierarchy() ? WebFrontend::reachablePoint(scene, *object) : std::nullopt;
        out["point"] = point ? nlohmann::json::array({ point->x, point->y }) : nlohmann::json();
    }
    return hand(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The page's answer to request `id` (see FetchHttpClient::finish).
EMSCRIPTEN_KEEPALIVE void tovrin_http_done(
    double id, int status, const char* body, int length, const char* error)
{
    if (g_game)
        g_game->page.finish(static_cast<std::uint64_t>(id), status,
            std::string(body ? body : "", static_cast<std::size_t>(length)), error ? error : "");
}

EMSCRIPTEN_KEEPALIVE void tovrin_invalidate()
{
    if (g_game && g_game->frontend)
        g_game->frontend->invalidate();
}

EMSCRIPTEN_KEEPALIVE void tovrin_font_changed()
{
    if (g_game && g_game->frontend)
        g_game->frontend->fontChanged();
}

EMSCRIPTEN_KEEPALIVE double tovrin_draw_count()
{
    return g_game && g_game->frontend ? static_cast<double>(g_game->frontend->drawCount()) : 0;
}

// The page's answer to the file picker of a save import: the file the player
// chose (`name`), written by the page at `path` under PageSaveTransfer::scratch().
EMSCRIPTEN_KEEPALIVE void tovrin_save_chosen(const char* path, const char* name)
{
    if (g_game)
        g_game->transfer.chosen(path, name);
}

} // extern "C"

int main()
{
    return 0;
}
