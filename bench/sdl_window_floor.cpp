// The floor under the window's start-up figure: a bare SDL program that
// opens a window of the game's size with the same renderer, presents one
// cleared frame and quits. window-startup.sh times it beside `tovrin`, so the
// game's own share of the start-up time can be read off; run alone it prints
// the time from main() to the frame presented. Without a display (or when SDL
// cannot open a window) it says why and exits with status 1.

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <string>

int main(int, char**)
{
    auto start = std::chrono::steady_clock::now();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_sdl_window_floor: cannot measure: no window: %s\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL may fall back to a driver that draws nowhere; its
    // figure would mean nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (name != "x11" && name != "wayland") {
        std::fprintf(stderr,
            "bench_sdl_window_floor: cannot measure: no display (SDL's video driver is \"%s\")\n",
            name.c_str());
        SDL_Quit();
        return 1;
    }
    SDL_Window* window
        = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 486, 864, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bench_sdl_window_floor: cannot measure: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 255, 244, 248, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    std::printf("bare SDL window, main() to one frame presented: %.1f ms\n", ms);
    return 0;
}
