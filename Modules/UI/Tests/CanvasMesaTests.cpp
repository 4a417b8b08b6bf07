// An overlay canvas drawn for real on Mesa through the OpenGL ES device: an image of a 4 x 4
// checker texture and a label of text-generator quads (rich-text colour, a star from the font),
// both with the "UI/Default" material, batched by the canvas and drawn by the manager's overlay
// pass onto a 64 x 64 display. Read back and compared with Goldens/canvas.png.
#include "Modules/UI/Tests/CanvasMesaFixture.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TestSupport/FontEngineSetup.h"

using namespace CanvasMesa;

TEST_F(CanvasMesaTest, AnOverlayImageAndRichTextLabelMatchTheGolden)
{
    Texture2D* fontTexture = Produce<Texture2D>();
    m_Made.push_back(fontTexture);
    TextRendering::Font* font =
        MakeDynamicFontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, fontTexture, "DejaVu Sans");
    if (font == nullptr)
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    m_Made.push_back(font); // destroyed before its texture

    GameObject* root = Track(NewRectGameObject("Canvas"));
    UI::Canvas* canvas = AddCanvasComponent<UI::Canvas>(*root);
    canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);

    // The image: the checker stretched over 32 x 32 pixels of the upper half, 8 x 8 per texel.
    GameObject* image = NewRectGameObject("Image", root);
    UI::CanvasRenderer* imageRenderer = AddCanvasComponent<UI::CanvasRenderer>(*image);
    MinMaxAABB bounds;
    SharedGeometry* quad = QuadsGeometry(Quad(-28.0f, -2.0f, 4.0f, 30.0f), bounds);
    imageRenderer->SetGeometry(quad, bounds, "Image", 0);
    quad->Release();
    Texture2D* checker = MakeChecker();
    imageRenderer->SetMaterialCount(1);
    imageRenderer->SetMaterial(NewMaterial(checker, Vector4f(0, 0, 0, 0))->GetInstanceID(), 0);
    imageRenderer->SetTexture(checker);

    // The label: laid out by the text generator into a 60 x 24 box below the image.
    GameObject* label = NewRectGameObject("Label", root);
    UI::CanvasRenderer* labelRenderer = AddCanvasComponent<UI::CanvasRenderer>(*label);
    TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 14;
    settings.richText = true;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.anchor = 4; // middle centre
    settings.extents = Vector2f(60.0f, 24.0f);
    settings.pivot = Vector2f(0.5f, 0.5f);
    NativeTextGenerator generator;
    generator.Populate(core::string("<color=#ffff00>Go</color> \xE2\x98\x85"), settings, nullptr);
    ASSERT_GE(generator.GetVertexCount(), 12) << "three glyphs";
    std::vector<UIVertex> vertices(generator.GetVertices().begin(), generator.GetVertices().end());
    for (UIVertex& vertex : vertices)
        vertex.position.y -= 18.0f;
    SharedGeometry* text = QuadsGeometry(vertices, bounds);
    labelRenderer->SetGeometry(text, bounds, "Label", 0);
    text->Release();
    Texture* atlas = dynamic_object_cast<Texture>(Object::IDToPointer(font->GetTextureInstanceID()));
    ASSERT_NE(atlas, nullptr);
    labelRenderer->SetMaterialCount(1);
    labelRenderer->SetMaterial(NewMaterial(atlas, Vector4f(1, 1, 1, 0))->GetInstanceID(), 0);
    labelRenderer->SetTexture(atlas);

    const std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(golden::Compare("canvas", pixels, kGoldenSize, kGoldenSize), "");

    // From the fixture itself: the checker's texels are 8 x 8 pixels from (4, 30) to (36, 62),
    // red at the bottom-left texel, white beside it; nothing is drawn right of the image at its
    // height; the label's first glyphs are yellow, the star white (the alpha-only atlas adds
    // (1, 1, 1, 0) to its texels).
    const std::vector<int> red{0xE0, 0x20, 0x20, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(PixelAt(pixels, 8, 34), red);
    EXPECT_EQ(PixelAt(pixels, 16, 34), white);
    EXPECT_EQ(PixelAt(pixels, 50, 50), black);
    bool yellow = false, starWhite = false;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < kGoldenSize; ++x)
        {
            const std::vector<int> p = PixelAt(pixels, x, y);
            yellow = yellow || (x < 32 && p[0] > 200 && p[1] > 200 && p[2] < 60);
            starWhite = starWhite || (x >= 32 && p[0] > 200 && p[1] > 200 && p[2] > 200);
        }
    EXPECT_TRUE(yellow) << "the coloured run";
    EXPECT_TRUE(starWhite) << "the star";
}

// The canvases' default materials: made once from their shaders, "UI/Default" through the script
// mapper, and the error shader for the alpha-texture variant, which the mapper does not have here.
TEST_F(CanvasMesaTest, DefaultCanvasMaterialsAreMadeOnceFromTheirShaders)
{
    Material* standard = UI::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(standard, nullptr);
    m_Made.push_back(standard);
    Material* etc1 = UI::Canvas::GetETC1SupportedCanvasMaterial();
    ASSERT_NE(etc1, nullptr);
    m_Made.push_back(etc1);
    EXPECT_EQ(standard->GetShader(), m_Shader);
    EXPECT_EQ(etc1->GetShader(), GetErrorShader());
    EXPECT_STREQ(standard->GetName(), "Default UI Material");
    EXPECT_STREQ(etc1->GetName(), "ETC1 Supported UI Material");
    EXPECT_EQ(standard->GetHideFlags(), 61u);
    EXPECT_EQ(UI::Canvas::GetDefaultCanvasMaterial(), standard);
    EXPECT_EQ(UI::Canvas::GetETC1SupportedCanvasMaterial(), etc1);
}
