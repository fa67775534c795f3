// A picture in the data set's download cache is drawn instead of the bundled one.

#include "frontend/sdl/FontLocator.h"
#include "frontend/sdl/OffscreenRenderer.h"
#include "frontend/sdl/PictureCodec.h"
#include "platform/scene/Image.h"
#include "support/FrontendFixture.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tovrin {
namespace {

// A one-colour PNG.
bool writeSolidPng(const std::filesystem::path& file, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    std::string error;
    bool saved = PictureCodec::writePng(surface, file.string(), error);
    SDL_FreeSurface(surface);
    return saved;
}

Color drawCentre(const SdlRendererOptions& options)
{
    auto scene = loadFrontendFixture("popup.json");
    scene->findPath("/Canvas/PopUp")->SetActive(false);
    auto* button = scene->findPath("/Canvas/Home/QuizButton");
    auto* image = button->component<Image>();
    image->setColor(Color { 255, 255, 255, 255 });
    image->setPicture("emblem");
    OffscreenRenderer r(540, 960, options);
    EXPECT_TRUE(r.ok()) << r.error();
    r.draw(*scene);
    Rect rect = button->worldRect();
    // Below the label, inside the picture (fitted into the middle of the button).
    return r.pixelAt({ rect.x + rect.width / 2, rect.y + rect.height / 2 - 55 });
}

TEST(DownloadedPicture, TheCachedFileIsDrawnInsteadOfTheBundledOne)
{
    test::TempFolder temp;
    std::filesystem::path folder = temp.path();
    ASSERT_TRUE(writeSolidPng(folder / "emblem.png", 0, 200, 0));

    std::string problem;
    auto font = FontLocator::find("", problem);
    ASSERT_TRUE(font) << problem;
    SdlRendererOptions options;
    options.fontPath = *font;
    options.pictureFolder = frontendFixture("data/images");
    Color bundled = drawCentre(options);

    std::vector<std::string> asked;
    options.locate = [&](const std::string& path) -> std::optional<std::filesystem::path> {
        asked.push_back(path);
        return folder / "emblem.png";
    };
    Color cached = drawCentre(options);
    // The first name of the picture that the data set has is taken.
    EXPECT_EQ(asked, std::vector<std::string> { "images/emblem.webp" });
    EXPECT_EQ(cached, (Color { 0, 200, 0, 255 }));
    EXPECT_NE(bundled, cached);
}

} // namespace
} // namespace tovrin
