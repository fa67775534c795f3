// Pictures decoded at the size they are drawn at, through libwebp and libpng,
// and bad picture files reported with their name.

#include "frontend/sdl/SdlPictures.h"

#include "frontend/sdl/PictureCodec.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>
#include <webp/encode.h>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// A picture whose left half is red and right half blue; alpha 255 or 128.
std::vector<Uint8> halves(int w, int h, Uint8 alpha)
{
    // Rows are packed with no padding, so a row is exactly w * 4 bytes. Both writers below pass
    // that figure as the stride, and a change here must be made there too.
    std::vector<Uint8> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Integer division puts the seam at w / 2: with w = 64, columns 0 to 31 are red and 32
            // to 63 blue.
            bool left = x < w / 2;
            p[0] = left ? 220 : 10;
            p[1] = 20;
            p[2] = left ? 30 : 200;
            p[3] = alpha;
        }
    return rgba;
}

// Encodes losslessly, so the file holds exactly the colours of halves() and the tests can ask for
// them back within a small tolerance. The signature is the same as writePng's, which lets a test
// case hold either one as a function pointer.
void writeWebp(const fs::path& file, int w, int h, Uint8 alpha)
{
    auto rgba = halves(w, h, alpha);
    // libwebp allocates the output and sets this pointer. A returned size of 0 means that encoding
    // failed, and the buffer has to go back through WebPFree.
    uint8_t* out = nullptr;
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    ASSERT_GT(size, 0u);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<long>(size));
    WebPFree(out);
}

void writePng(const fs::path& file, int w, int h, Uint8 alpha)
{
    auto rgba = halves(w, h, alpha);
    // The surface borrows the pixels of rgba and does not copy them, so rgba must outlive it, and
    // freeing the surface leaves the vector alone. RGBA32 means the bytes R, G, B, A in memory on
    // any byte order, which is how halves() lays them out.
    SDL_Surface* surface
        = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::string error;
    ASSERT_TRUE(PictureCodec::writePng(surface, file.string(), error)) << error;
    SDL_FreeSurface(surface);
}

// B, G, R, A of a pixel of a decoded picture.
std::array<int, 4> at(const std::vector<Uint8>& pixels, int w, int x, int y)
{
    // There is no bounds check: x must be below w, and y below the height the buffer was made for.
    // The bytes are widened to int so that a failed check prints numbers and not characters.
    const Uint8* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return { p[0], p[1], p[2], p[3] };
}

TEST(PictureCodec, DecodesEachFormatAtItsOwnSizeAndSmaller)
{
    test::TempFolder temp;
    struct Case {
        const char* file;
        void (*write)(const fs::path&, int, int, Uint8);
        int width, height; // decoded at
    };
    // The picture written is 64 x 32 in all four cases; only the size asked of the decoder
    // changes, so the 20 x 10 cases cover scaling down.
    for (const Case& c : { Case { "a.webp", writeWebp, 64, 32 }, Case { "a.webp", writeWebp, 20, 10 },
             Case { "a.png", writePng, 64, 32 }, Case { "a.png", writePng, 20, 10 } }) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.width));
        fs::path file = temp.path() / c.file;
        c.write(file, 64, 32, 255);
        std::string error;
        auto bytes = PictureCodec::readFile(file, error);
        ASSERT_TRUE(bytes) << error;
        auto header = PictureCodec::readHeader(*bytes, error);
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(header->width, 64);
        EXPECT_EQ(header->height, 32);
        if (c.write == writeWebp) { // (the PNGs written here always have an alpha channel)
            EXPECT_FALSE(header->hasAlpha);
        }
        // The caller owns the pixel buffer and tells decode() the stride, here w * 4 without
        // padding, so height * stride bytes must be there.
        std::vector<Uint8> pixels(static_cast<size_t>(c.width) * c.height * 4);
        ASSERT_TRUE(PictureCodec::decode(*bytes, c.width, c.height, pixels.data(), c.width * 4, error))
            << error;
        // Away from the seam each half keeps its colour, in B, G, R, A order.
        auto left = at(pixels, c.width, 1, c.height / 2);
        // At width 20 the samples are columns 1 and 18 with the seam between 9 and 10; at width 64
        // they are 1 and 62 with the seam between 31 and 32. Scaling may blend colours near the
        // seam, so the samples stay close to the outer edges.
        auto right = at(pixels, c.width, c.width - 2, c.height / 2);
        // Index 2 is red and index 0 is blue in the decoded order, so the red half written as R
        // 220, B 30 is read back as [2] = 220 and [0] = 30.
        EXPECT_NEAR(left[2], 220, 3);
        EXPECT_NEAR(left[0], 30, 3);
        EXPECT_NEAR(right[2], 10, 3);
        EXPECT_NEAR(right[0], 200, 3);
        EXPECT_EQ(left[3], 255);
    }
}

TEST(PictureCodec, TransparencyIsSeenInTheHeader)
{
    test::TempFolder temp;
    std::string error;
    // Alpha 128 in every pixel is the counterpart of the opaque WebP above, whose header must
    // report no alpha. No pixels are decoded here, so the answer has to come from readHeader()
    // alone.
    writeWebp(temp.path() / "a.webp", 16, 16, 128);
    writePng(temp.path() / "a.png", 16, 16, 128);
    for (const char* name : { "a.webp", "a.png" }) {
        auto bytes = PictureCodec::readFile(temp.path() / name, error);
        ASSERT_TRUE(bytes) << error;
        auto header = PictureCodec::readHeader(*bytes, error);
        ASSERT_TRUE(header) << name << ": " << error;
        EXPECT_TRUE(header->hasAlpha) << name;
    }
}

TEST(PictureCodec, BrokenDataIsAnErrorNotAPicture)
{
    test::TempFolder temp;
    writeWebp(temp.path() / "whole.webp", 64, 32, 255);
    std::string error;
    std::string whole = *PictureCodec::readFile(temp.path() / "whole.webp", error);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The signature is given its length of 8 explicitly. The cut WebP keeps its first half, so its
    // header may still be readable although the pixel data is incomplete.
    for (const Case& c : { Case { "text", "not a picture at all" }, Case { "empty", "" },
             Case { "cut WebP", whole.substr(0, whole.size() / 2) },
             Case { "PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8) } }) {
        // Cleared for each case, so that a message left by the one before cannot satisfy the check
        // for a non-empty error.
        error.clear();
        auto header = PictureCodec::readHeader(c.bytes, error);
        std::vector<Uint8> pixels(64 * 32 * 4);
        bool decoded = PictureCodec::decode(c.bytes, 64, 32, pixels.data(), 64 * 4, error);
        // Either step may be the one that refuses the data. What counts is that they do not both
        // succeed and that a message was left.
        EXPECT_FALSE(header && decoded) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The software renderer draws into this surface, so the tests need no window or display.
        // The surface has to outlive the renderer.
        m_target = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(m_target, nullptr);
        m_renderer = SDL_CreateSoftwareRenderer(m_target);
        ASSERT_NE(m_renderer, nullptr);
    }
    void TearDown() override
    {
        // The pictures go first, because destroying a renderer also frees its textures and would
        // leave them with dangling pointers. The null checks matter because TearDown also runs
        // after a failed assertion in SetUp.
        m_pictures.reset();
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_target)
            SDL_FreeSurface(m_target);
    }
    // Each call builds a new SdlPictures and destroys the one before, so a reference from an
    // earlier call is no longer valid. Its reports are collected in m_reports in the order they
    // arrive.
    SdlPictures& pictures()
    {
        m_pictures = std::make_unique<SdlPictures>(
            m_renderer, m_temp.path(), [this](const std::string& m) { m_reports.push_back(m); });
        return *m_pictures;
    }
    test::TempFolder m_temp;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlPictures> m_pictures;
    std::vector<std::string> m_reports;
};

TEST_F(Pictures, TheTextureIsAsLargeAsTheDrawingNeverAboveThePicture)
{
    writeWebp(m_temp.path() / "bg.webp", 640, 400, 255);
    auto& p = pictures();
    const PictureTexture* found = p.find("bg");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->width, 640);
    EXPECT_TRUE(found->opaque);
    EXPECT_EQ(found->texture, nullptr); // nothing decoded for the header

    const PictureTexture* small = p.get("bg", 160, 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->textureWidth, 160);
    EXPECT_EQ(small->textureHeight, 100);
    // About as large: the texture held is used.
    EXPECT_EQ(p.get("bg", 170, 106)->textureWidth, 160);
    // Much larger: decoded again, but never above its own size.
    EXPECT_EQ(p.get("bg", 400, 250)->textureWidth, 400);
    // The requests for widths 160, 170, 400 and 2000 give textures 160, 160, 400 and 640 wide: the
    // last is held to the picture's own width.
    EXPECT_EQ(p.get("bg", 2000, 1250)->textureWidth, 640);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(Pictures, AMissingOrBrokenPictureIsReportedOnceWithItsFile)
{
    // The RIFF and WEBP marks are where a WebP file has them, but what follows is no valid picture
    // data.
    std::ofstream(m_temp.path() / "broken.webp") << "RIFF1234WEBPnonsense";
    auto& p = pictures();
    // Nine failing calls must leave three reports, one for each name, so a failure has to be
    // remembered between calls.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.get("broken", 50, 50), nullptr);
        EXPECT_EQ(p.get("absent", 50, 50), nullptr);
        EXPECT_EQ(p.get("../secret", 50, 50), nullptr);
    }
    // This is an assertion, not an expectation, because the lines below index the vector. The
    // reports follow the order of the first round.
    ASSERT_EQ(m_reports.size(), 3u);
    EXPECT_NE(m_reports[0].find("broken.webp"), std::string::npos) << m_reports[0];
    EXPECT_NE(m_reports[1].find("absent"), std::string::npos) << m_reports[1];
    EXPECT_NE(m_reports[2].find("not a picture name"), std::string::npos) << m_reports[2];
}

// The pixels of a picture's texture (the software renderer's textures can be
// locked and read).
std::vector<Uint8> texturePixels(const PictureTexture* picture)
{
    std::vector<Uint8> out;
    void* pixels = nullptr;
    int pitch = 0;
    if (!picture || SDL_LockTexture(picture->texture, nullptr, &pixels, &pitch) != 0)
        return out;
    // Rows are copied one by one because the pitch may be larger than textureWidth * 4; padding
    // bytes would make equal pictures compare as different.
    for (int y = 0; y < picture->textureHeight; ++y) {
        const Uint8* row = static_cast<const Uint8*>(pixels) + static_cast<size_t>(y) * pitch;
        out.insert(out.end(), row, row + picture->textureWidth * 4);
    }
    SDL_UnlockTexture(picture->texture);
    return out;
}

// Pictures decoded side by side are the ones get() then hands out, with the
// same pixels as one by one; a broken one among them is reported once.
TEST_F(Pictures, PicturesPreparedSideBySideAreReadyWithTheSamePixels)
{
    writeWebp(m_temp.path() / "bg.webp", 640, 400, 255);
    writeWebp(m_temp.path() / "figure.webp", 300, 500, 128);
    writePng(m_temp.path() / "frame.png", 200, 120, 255);
    writeWebp(m_temp.path() / "icon.webp", 64, 64, 255);
    std::ofstream(m_temp.path() / "broken.webp") << "RIFF1234WEBPnonsense";
    // "bg" is asked for at two sizes, and the checks below expect the first, 320 x 200, to be the
    // one held afterwards.
    const std::vector<PictureRequest> requests
        = { { "bg", 320, 200 }, { "figure", 150, 250 }, { "frame", 200, 120 }, { "broken", 50, 50 },
              { "icon", 32, 32 }, { "bg", 640, 400 }, { "absent", 10, 10 } };

    // A second, separate instance decodes the same files through get() alone and serves as the
    // reference for the pixels.
    SdlPictures serial(m_renderer, m_temp.path(), {});
    auto& p = pictures();
    ASSERT_NE(p.get("icon", 64, 64), nullptr); // held already, at a size that will do
    const SDL_Texture* icon = p.get("icon", 64, 64)->texture;
    p.prepare(requests);
    EXPECT_EQ(p.get("icon", 32, 32)->texture, icon);
    for (const auto& [name, w, h] : { std::tuple { "bg", 320, 200 }, std::tuple { "figure", 150, 250 },
             std::tuple { "frame", 200, 120 } }) {
        SCOPED_TRACE(name);
        const PictureTexture* found = p.find(name);
        ASSERT_NE(found, nullptr);
        // find() by itself decodes nothing, so a texture here can only come from prepare().
        ASSERT_NE(found->texture, nullptr) << "not decoded by prepare";
        const SDL_Texture* prepared = found->texture;
        const PictureTexture* got = p.get(name, w, h);
        EXPECT_EQ(got->texture, prepared) << "decoded again";
        EXPECT_EQ(got->textureWidth, w);
        EXPECT_EQ(got->textureHeight, h);
        EXPECT_EQ(texturePixels(got), texturePixels(serial.get(name, w, h)));
    }
    EXPECT_EQ(p.get("broken", 50, 50), nullptr);
    // The get() just above adds no third report: prepare() has already reported "broken", and then
    // "absent", in the order of the requests.
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_NE(m_reports[0].find("broken.webp"), std::string::npos) << m_reports[0];
    EXPECT_NE(m_reports[1].find("absent"), std::string::npos) << m_reports[1];
}

} // namespace
} // namespace tovrin
