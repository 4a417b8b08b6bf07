// The package's stencil masks, image meshes and a shadowed text drawn for real on Mesa over a 64 x 64 display with
// a stencil buffer, read back and compared with Goldens/ui-masks.png and Goldens/ui-images.png.
// The probed pixels are what the graphics' colours, rectangles and the masks' stencil rules give;
// the canvas's space has the display's centre at its origin, one unit a pixel.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Graphics/Tests/CanvasDrawWorld.h"
#include "Managed/UI/Text/Text.h"
#include "Runtime/GfxDevice/opengles/TestSupport/GoldenImageGLES.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
using OrvixEngine::Sprite;
using OrvixEngine::Vector4;

constexpr uint32_t kWhiteTexel = 0xFFFFFFFFu;
// Texels are RGBA bytes in memory order: 0xAABBGGRR.
constexpr uint32_t kRedTexel = 0xFF0000FFu;
constexpr uint32_t kBlueTexel = 0xFFFF0000u;

class CanvasDrawMesaTest : public CanvasDrawWorld
{
protected:
    // A 4 x 4 white sprite, what the plain shapes draw with.
    Sprite* WhiteSprite()
    {
        if (m_White == nullptr)
            m_White = NewSprite(NewPixelTexture(4, 4, std::vector<uint32_t>(16, kWhiteTexel), false),
                                Vector4{0.0f, 0.0f, 0.0f, 0.0f});
        return m_White;
    }
    Image* NewImage(const char* name, GameObject* parent, Vector2 size, Vector2 centre, Color color,
                    Sprite* sprite = nullptr)
    {
        auto* image = Add<Image>(NewGraphicObject(name, parent, size, centre));
        image->set_sprite(sprite != nullptr ? sprite : WhiteSprite());
        image->set_color(color);
        return image;
    }
    Mask* NewMask(const char* name, GameObject* parent, Vector2 size, Vector2 centre, Color color, bool shown)
    {
        Image* graphic = NewImage(name, parent, size, centre, color);
        auto* mask = Add<Mask>(graphic->get_gameObject());
        mask->set_showMaskGraphic(shown);
        return mask;
    }
    // The pixel whose centre is at canvas point (x + 0.5, y + 0.5).
    static std::vector<int> At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return PixelAt(pixels, x + kDisplaySize / 2, y + kDisplaySize / 2);
    }

    Sprite* m_White = nullptr;
};

struct Probe
{
    const char* what;
    int x, y; // canvas units, the pixel's lower-left corner
    std::vector<int> rgba;
};

void ExpectProbes(const std::vector<uint8_t>& pixels, const std::vector<Probe>& probes,
                  std::vector<int> (*at)(const std::vector<uint8_t>&, int, int))
{
    for (const Probe& p : probes)
    {
        const std::vector<int> seen = at(pixels, p.x, p.y);
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(seen[c], p.rgba[c], 2) << p.what << " at (" << p.x << ", " << p.y << ") channel " << c;
    }
}

const std::vector<int> kBlack{0, 0, 0, 255};
const std::vector<int> kRed{255, 0, 0, 255};
const std::vector<int> kGreen{0, 255, 0, 255};
const std::vector<int> kBlue{0, 0, 255, 255};
const std::vector<int> kYellow{255, 255, 0, 255};
const std::vector<int> kWhite{255, 255, 255, 255};

TEST_F(CanvasDrawMesaTest, AMaskAndANestedMaskWithAHiddenGraphicClipTheirChildren)
{
    GameObject* canvas = NewOverlayCanvas();
    // Left: one mask, its blue graphic shown, over (-28, -12) to (-4, 12); its red child reaches
    // from (-22, -20) to (-10, 20) and shows only inside the mask.
    Mask* single = NewMask("Mask", canvas, {24.0f, 24.0f}, {-16.0f, 0.0f}, Color{0.0f, 0.0f, 1.0f, 1.0f}, true);
    NewImage("Clipped", single->get_gameObject(), {12.0f, 40.0f}, {0.0f, 0.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Right: an outer mask, green and shown, over (4, -12) to (28, 12); inside it a mask whose
    // magenta graphic is hidden, over (10, -20) to (22, 20); its yellow child, (13, -16) to
    // (19, 16), shows only where both masks are.
    Mask* outer = NewMask("Outer", canvas, {24.0f, 24.0f}, {16.0f, 0.0f}, Color{0.0f, 1.0f, 0.0f, 1.0f}, true);
    Mask* inner =
        NewMask("Inner", outer->get_gameObject(), {12.0f, 40.0f}, {0.0f, 0.0f}, Color{1.0f, 0.0f, 1.0f, 1.0f}, false);
    NewImage("Nested", inner->get_gameObject(), {6.0f, 32.0f}, {0.0f, 0.0f}, Color{1.0f, 1.0f, 0.0f, 1.0f});

    const std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(golden::Compare("ui-masks", pixels, kDisplaySize, kDisplaySize), "");
    ExpectProbes(pixels,
                 {
                     {"the single mask's child inside it", -16, 0, kRed},
                     {"the child above the mask", -16, 16, kBlack},
                     {"the child below the mask", -16, -17, kBlack},
                     {"the shown mask graphic beside the child", -26, 0, kBlue},
                     {"the nested child inside both masks", 16, 0, kYellow},
                     {"the nested child above the outer mask", 16, 14, kBlack},
                     {"the hidden inner graphic over the outer one", 11, 0, kGreen},
                     {"the hidden inner graphic outside the outer mask", 11, 16, kBlack},
                     {"the outer graphic beside the inner mask", 26, -10, kGreen},
                     {"between the two", 0, 0, kBlack},
                 },
                 &At);
}

TEST_F(CanvasDrawMesaTest, ANinePatchATiledAndARadialImageAndAShadowedTextDrawTheirMeshes)
{
    OrvixEngine::Font* font = NewDejaVuFont(16);
    if (font == nullptr)
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    GameObject* canvas = NewOverlayCanvas();
    // Nine-patch: a 12 x 12 texture with 4-texel borders, blue corners, red edges, a white
    // centre, over (-30, 2) to (-2, 30): corners stay 4 x 4, the centre stretches to 20 x 20.
    std::vector<uint32_t> patch(144);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
            patch[size_t(y * 12 + x)] = edgeX && edgeY ? kBlueTexel : edgeX || edgeY ? kRedTexel : kWhiteTexel;
        }
    Image* patchImage = NewImage("Nine-patch", canvas, {28.0f, 28.0f}, {-16.0f, 16.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f},
                                 NewSprite(NewPixelTexture(12, 12, patch, false), Vector4{4.0f, 4.0f, 4.0f, 4.0f}));
    patchImage->set_imageType(ImageType::NinePatch);
    // Tiled: a borderless 8 x 8 texture of 2 x 2 blocks, white and blue, repeating, over
    // (4, 8) to (28, 24): one quad whose uvs run to 3 across and 2 up, a block every 2 pixels.
    std::vector<uint32_t> blocks(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            blocks[size_t(y * 8 + x)] = ((x / 2 + y / 2) & 1) != 0 ? kBlueTexel : kWhiteTexel;
    Image* tiled = NewImage("Tiled", canvas, {24.0f, 16.0f}, {16.0f, 16.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f},
                            NewSprite(NewPixelTexture(8, 8, blocks, true), Vector4{0.0f, 0.0f, 0.0f, 0.0f}));
    tiled->set_imageType(ImageType::Tiled);
    // Radial: a green 24 x 24 image over (-28, -28) to (-4, -4), filled 360 degrees from the
    // bottom, clockwise, a quarter: the lower-left quarter.
    Image* radial = NewImage("Radial", canvas, {24.0f, 24.0f}, {-16.0f, -16.0f}, Color{0.0f, 1.0f, 0.0f, 1.0f});
    radial->set_imageType(ImageType::Filled);
    radial->set_fillMethod(FillMethod::Radial360);
    radial->set_fillAmount(0.25f);
    // Text: a white full block in the middle of (4, -30) to (30, -4), with a red shadow 2 pixels
    // right and 2 down (the copy drawn first, the text over it).
    auto* label = Add<Text>(NewGraphicObject("Label", canvas, {26.0f, 26.0f}, {17.0f, -17.0f}));
    label->set_font(font);
    label->set_fontSize(16);
    label->set_alignment(OrvixEngine::TextAnchor::MiddleCenter);
    label->set_text(KestromStringFromUTF8("\xE2\x96\x88"));
    auto* shadow = Add<Shadow>(label->get_gameObject());
    shadow->set_effectColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    shadow->set_effectDistance(Vector2{2.0f, -2.0f});

    const std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(golden::Compare("ui-images", pixels, kDisplaySize, kDisplaySize), "");
    ExpectProbes(pixels,
                 {
                     {"nine-patch lower-left corner", -29, 3, kBlue},
                     {"nine-patch upper-right corner", -4, 28, kBlue},
                     {"nine-patch left edge", -29, 16, kRed},
                     {"nine-patch top edge", -16, 28, kRed},
                     {"nine-patch centre", -16, 16, kWhite},
                     {"nine-patch centre by its left border", -26, 16, kWhite},
                     {"tiled first block", 4, 8, kWhite},
                     {"tiled second block across", 6, 8, kBlue},
                     {"tiled second block up", 4, 10, kBlue},
                     {"tiled past the texture's width", 21, 9, kWhite},
                     {"tiled last block", 27, 23, kWhite},
                     {"right of the tiles", 29, 16, kBlack},
                     {"radial lower-left quarter", -22, -22, kGreen},
                     {"radial lower-right quarter", -10, -22, kBlack},
                     {"radial upper-left quarter", -22, -10, kBlack},
                     {"radial upper-right quarter", -10, -10, kBlack},
                 },
                 &At);

    // The shadow is the text moved by (2, -2) under it: where a pixel is fully red, the text
    // fully covers the pixel 2 left and 2 up; where the text fully covers one, the pixel 2 right
    // and 2 down is covered by the text or the shadow.
    const auto full = [](const std::vector<int>& p, int r, int g)
    { return (r < 0 || p[0] >= r) && (g < 0 ? p[1] <= 40 : p[1] >= g) && p[2] <= (g < 0 ? 40 : 255); };
    int whites = 0, reds = 0;
    for (int y = -30; y < -4; ++y)
        for (int x = 4; x < 30; ++x)
        {
            const std::vector<int> p = At(pixels, x, y);
            if (full(p, 215, 215) && p[2] >= 215)
            {
                ++whites;
                EXPECT_GE(At(pixels, x + 2, y - 2)[0], 215) << "below-right of the text at " << x << ", " << y;
            }
            else if (full(p, 215, -1))
            {
                ++reds;
                const std::vector<int> above = At(pixels, x - 2, y + 2);
                EXPECT_TRUE(above[0] >= 215 && above[1] >= 215 && above[2] >= 215)
                    << "above-left of the shadow at " << x << ", " << y;
            }
        }
    EXPECT_GT(whites, 16) << "the block";
    EXPECT_GT(reds, 8) << "its shadow's rim";
}
} // namespace
} // namespace UITest
