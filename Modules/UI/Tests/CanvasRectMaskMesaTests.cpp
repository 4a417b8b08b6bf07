// Rectangular clipping drawn for real on Mesa: a raw-image quad of a 4 x 4 checker repeated twice
// each way (UVs 0 to 2, the texture repeating) under two nested rect masks, whose intersection is
// the rectangle the canvas renderer clips to. Read back and compared with Goldens/ui-rect-masks.png.
#include "Modules/UI/Tests/CanvasMesaFixture.h"

using namespace CanvasMesa;

TEST_F(CanvasMesaTest, ARawImageUnderTwoNestedRectMasksMatchesTheGolden)
{
    GameObject* root = Track(NewRectGameObject("Canvas"));
    UI::Canvas* canvas = AddCanvasComponent<UI::Canvas>(*root);
    canvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);

    // The image: 48 x 48 pixels from (-24, -24) in the canvas's space (pixels 8 to 56 on screen),
    // the checker twice each way, 6 x 6 pixels a texel.
    GameObject* image = NewRectGameObject("Image", root);
    UI::CanvasRenderer* renderer = AddCanvasComponent<UI::CanvasRenderer>(*image);
    std::vector<UIVertex> quad = Quad(-24.0f, -24.0f, 24.0f, 24.0f);
    for (UIVertex& vertex : quad)
        vertex.uv0 = Vector2f(vertex.uv0.x * 2.0f, vertex.uv0.y * 2.0f);
    MinMaxAABB bounds;
    SharedGeometry* geometry = QuadsGeometry(quad, bounds);
    renderer->SetGeometry(geometry, bounds, "Image", 0);
    geometry->Release();
    Texture2D* checker = MakeChecker();
    checker->SetWrapMode(0); // repeat
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(NewMaterial(checker, Vector4f(0, 0, 0, 0))->GetInstanceID(), 0);
    renderer->SetTexture(checker);
    // The outer mask covers (-20, -20) to (20, 20), the inner one (-8, -28) to (16, 12): they
    // intersect in (-8, -20) to (16, 12), the rectangle the masks' clipping pass hands the graphic.
    renderer->EnableRectClipping(Rectf(-8.0f, -20.0f, 24.0f, 32.0f));

    const std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(golden::Compare("ui-rect-masks", pixels, kGoldenSize, kGoldenSize), "");

    // From the fixture itself: inside the intersection the checker shows (screen pixels 24 to 48
    // across, 12 to 44 up); just outside it on every side, and inside the image, nothing is drawn.
    const std::vector<int> black{0, 0, 0, 255};
    EXPECT_NE(PixelAt(pixels, 30, 20), black);
    EXPECT_NE(PixelAt(pixels, 46, 42), black);
    for (const auto& [x, y] : {std::pair{22, 20}, std::pair{49, 20}, std::pair{30, 10}, std::pair{30, 45}})
        EXPECT_EQ(PixelAt(pixels, x, y), black) << x << ", " << y;
}
