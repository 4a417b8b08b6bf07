// Image: its settings, repaired stored values, the alpha hit test's short cuts, and its meshes as
// vertex tables over a sprite stand-in (rectangles, borders, uvs and texture answers set per test).
// Expected values are the ones the package documents for these cases unless a case says otherwise.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/Graphics/Tests/SpriteStandIn.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

namespace UITest
{
namespace
{
using OrvixEngine::Sprite;
using OrvixEngine::Vector4;

struct Corner
{
    float x, y, u, v;
};

class ImageTest : public GraphicWorld
{
protected:
    void SetUp() override
    {
        GraphicWorld::SetUp();
        RegisterSpriteStandIns();
    }
    void TearDown() override
    {
        ClearSpriteStandIns();
        Image::ResetStatics();
        GraphicWorld::TearDown();
    }

    // An image of the size, pivot at its centre, so its rectangle is (-w/2, -h/2, w, h).
    Image* NewImage(Vector2 size = {100.0f, 100.0f})
    {
        auto* image = Add<Image>(NewRectObject("Image", nullptr, size));
        GiveRenderer(image);
        return image;
    }
    static Sprite* NewSprite(const SpriteStandInState& state = {}) { return NewStandInSprite(state); }
    static std::vector<Corner> Mesh(Image* image)
    {
        VertexHelper* vh = VertexHelper::New();
        image->OnPopulateMesh(vh);
        std::vector<Corner> corners;
        for (int32_t i = 0; i < vh->get_currentVertexCount(); ++i)
        {
            OrvixEngine::UIVertex vertex{};
            vh->PopulateUIVertex(&vertex, i);
            corners.push_back({vertex.position.x, vertex.position.y, vertex.uv0.x, vertex.uv0.y});
        }
        return corners;
    }
    static void ExpectCorners(const std::vector<Corner>& actual, const std::vector<Corner>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(actual[i].u, expected[i].u, 1e-6f) << "vertex " << i;
            EXPECT_NEAR(actual[i].v, expected[i].v, 1e-6f) << "vertex " << i;
        }
    }
};

TEST_F(ImageTest, SettersHoldTheFillInRangeAndStartANewMethodAtOriginZero)
{
    Image* image = NewImage();
    image->set_fillAmount(1.5f);
    EXPECT_EQ(image->get_fillAmount(), 1.0f);
    image->set_fillAmount(-1.0f);
    EXPECT_EQ(image->get_fillAmount(), 0.0f);

    image->set_fillMethod(FillMethod::Radial360);
    image->set_fillOrigin(3);
    image->set_fillMethod(FillMethod::Radial360);
    EXPECT_EQ(image->get_fillOrigin(), 3) << "the same method keeps the origin";
    image->set_fillMethod(FillMethod::Radial90);
    EXPECT_EQ(image->get_fillOrigin(), 0);

    Sprite* sprite = NewSprite();
    image->set_sprite(sprite);
    EXPECT_EQ(image->get_overrideSprite(), sprite) << "without an override the sprite shows";
    image->set_eventAlphaThreshold(0.25f);
    EXPECT_EQ(image->get_alphaHitTestMinimumThreshold(), 0.75f);
}

TEST_F(ImageTest, LoadingRepairsOriginsTheMethodHasNoMeaningFor)
{
    struct Case
    {
        FillMethod method;
        int32_t storedOrigin;
        float storedAmount;
        int32_t origin;
        float amount;
    };
    const Case cases[] = {
        {FillMethod::Vertical, 3, 0.5f, 0, 0.5f},   {FillMethod::Horizontal, 1, 0.5f, 1, 0.5f},
        {FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, {FillMethod::Radial90, 3, 2.0f, 3, 1.0f},
        {FillMethod::Radial360, 4, -0.5f, 0, 0.0f}, {FillMethod::Radial180, -1, 0.5f, 0, 0.5f},
    };
    Image* image = NewImage();
    for (const Case& c : cases)
    {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.storedOrigin;
        image->m_FillAmount = c.storedAmount;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillOrigin, c.origin) << "method " << int(c.method) << " origin " << c.storedOrigin;
        EXPECT_EQ(image->m_FillAmount, c.amount) << "method " << int(c.method);
    }
}

TEST_F(ImageTest, TheAlphaTestReadsNoPixelAtThresholdZeroAndRefusesAboveOne)
{
    Image* image = NewImage();
    image->set_sprite(NewSprite());
    EXPECT_TRUE(image->AcceptsRaycastAt(Vector2{0.0f, 0.0f}, nullptr));
    image->set_alphaHitTestMinimumThreshold(1.5f);
    EXPECT_FALSE(image->AcceptsRaycastAt(Vector2{0.0f, 0.0f}, nullptr));
    EXPECT_EQ(StandInPixelReads(), 0);
}

TEST_F(ImageTest, SimpleNinePatchAndUnknownTypes)
{
    Image* image = NewImage();
    image->set_sprite(NewSprite());
    image->set_imageType(ImageType::NinePatch);
    ExpectCorners(Mesh(image), {{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}});
    image->set_imageType(ImageType(7));
    EXPECT_TRUE(Mesh(image).empty());
}

TEST_F(ImageTest, NinePatchCellsAndBordersThatDoNotFit)
{
    SpriteStandInState state;
    state.border = Vector4{10.0f, 10.0f, 30.0f, 10.0f};
    state.inner = Vector4{0.1f, 0.1f, 0.7f, 0.9f};
    Image* image = NewImage();
    image->set_sprite(NewSprite(state));
    image->set_imageType(ImageType::NinePatch);
    EXPECT_EQ(Mesh(image).size(), 36u);
    image->set_fillCenter(false);
    EXPECT_EQ(Mesh(image).size(), 32u);

    // 20 wide against borders of 10 + 30: they shrink to 5 and 15 and the centre column closes.
    image->set_fillCenter(true);
    static_cast<RectTransform*>(image->get_transform())->set_sizeDelta(Vector2{20.0f, 100.0f});
    const std::vector<Corner> mesh = Mesh(image);
    ASSERT_EQ(mesh.size(), 36u);
    ExpectCorners({mesh[0], mesh[1], mesh[2], mesh[3]},
                  {{-10, -50, 0, 0}, {-10, -40, 0, 0.1f}, {-5, -40, 0.1f, 0.1f}, {-5, -50, 0.1f, 0}});
    EXPECT_NEAR(mesh[12].x, -5.0f, 1e-4f) << "centre column from -5";
    EXPECT_NEAR(mesh[14].x, -5.0f, 1e-4f) << "to -5";
}

TEST_F(ImageTest, TiledRepeatsOneQuadOrLaysTilesCutAtTheEdge)
{
    Image* image = NewImage(Vector2{250.0f, 100.0f});
    image->set_sprite(NewSprite());
    image->set_imageType(ImageType::Tiled);
    StandInWrapMode() = 0;
    ExpectCorners(Mesh(image), {{-125, -50, 0, 0}, {-125, 50, 0, 1}, {125, 50, 2.5f, 1}, {125, -50, 2.5f, 0}});

    StandInWrapMode() = 1;
    const std::vector<Corner> tiles = Mesh(image);
    ASSERT_EQ(tiles.size(), 12u) << "2.5 tiles: three columns";
    ExpectCorners({tiles[8], tiles[9], tiles[10], tiles[11]},
                  {{75, -50, 0, 0}, {75, 50, 0, 1}, {125, 50, 0.5f, 1}, {125, -50, 0.5f, 0}});
}

TEST_F(ImageTest, TooManyTilesAreEnlargedBelowTheVertexLimit)
{
    // 130 x 125 tiles estimate exactly 65000 vertices, which no mesh holds: refused, logged, and
    // the replacement counts (125 x 130 by the fixed 16250 tiles) lose a row to fit. The count
    // past the limit is this package's own choice (no published reference).
    struct Case
    {
        Vector2 size;
        size_t vertices;
        int32_t errors;
        float border = 0.0f;
        bool fillCenter = true;
    };
    const Case cases[] = {
        {{100.0f * 130.0f, 100.0f * 125.0f}, 4u * 125u * 129u, 1},
        {{100.0f * 130.0f, 100.0f * 124.0f}, 4u * 130u * 124u, 0},
        // A strip 20000 tiles long and a hundredth of one high: still at least one row.
        {{100.0f * 20000.0f, 1.0f}, 4u * 16249u, 1},
        // Borders only, 8200 tiles long with no room between the top and bottom borders: the
        // replacement counts come out infinite and not a number, and stay one each (8 pieces).
        {{80.0f * 8200.0f + 20.0f, 20.0f}, 32u, 1, 10.0f, false},
    };
    for (const Case& c : cases)
    {
        SpriteStandInState state;
        state.border = Vector4{c.border, c.border, c.border, c.border};
        state.inner = Vector4{0.1f, 0.1f, 0.9f, 0.9f};
        Image* image = NewImage(c.size);
        image->set_sprite(NewSprite(state));
        image->set_imageType(ImageType::Tiled);
        image->set_fillCenter(c.fillCenter);
        Logged().clear();
        EXPECT_EQ(Mesh(image).size(), c.vertices) << c.size.x << " x " << c.size.y;
        EXPECT_EQ(CountLogged("Too many sprite tiles"), c.errors);
    }
}

TEST_F(ImageTest, TilesOfASizeThatIsNotANumberCoverNothingAlongIt)
{
    // Stored sprite rectangles and image sizes come from files: a tile or an area that is not a
    // number has no tile count along that axis, so nothing is tiled there (this package's own
    // choice, no published reference), where the count was once converted from not a number. With
    // borders the four corners and the one row of left and right pieces (80 of 80 high) stay.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Vector2 imageSize;
        float spriteWidth;
        float border;
        size_t vertices;
    } cases[] = {
        {"sprite width", {100.0f, 100.0f}, nan, 0.0f, 0u},
        {"sprite width with borders", {100.0f, 100.0f}, nan, 10.0f, 4u * (4u + 2u)},
        {"image width", {nan, 100.0f}, 100.0f, 0.0f, 0u},
    };
    for (const Case& c : cases)
    {
        SpriteStandInState state;
        state.rect = Rect{0.0f, 0.0f, c.spriteWidth, 100.0f};
        state.border = Vector4{c.border, c.border, c.border, c.border};
        Image* image = NewImage(c.imageSize);
        image->set_sprite(NewSprite(state));
        image->set_imageType(ImageType::Tiled);
        Logged().clear();
        EXPECT_EQ(Mesh(image).size(), c.vertices) << c.what;
        EXPECT_EQ(CountLogged("Too many sprite tiles"), 0) << c.what;
    }
}

TEST_F(ImageTest, FilledCuts)
{
    struct Case
    {
        const char* name;
        FillMethod method;
        int32_t origin;
        float amount;
        std::vector<Corner> corners;
    };
    const std::vector<Case> cases = {
        {"nothing below a thousandth", FillMethod::Radial360, 0, 0.0005f, {}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         1,
         0.25f,
         {{25, -50, 0.75f, 0}, {25, 50, 0.75f, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}},
        {"radial 90 half: a triangle",
         FillMethod::Radial90,
         0,
         0.5f,
         {{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, 50, 1, 1}}},
        {"radial 360 quarter: lower left",
         FillMethod::Radial360,
         0,
         0.25f,
         {{-50, -50, 0, 0}, {-50, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {0, -50, 0.5f, 0}}},
    };
    Image* image = NewImage();
    image->set_sprite(NewSprite());
    image->set_imageType(ImageType::Filled);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillAmount(c.amount);
        ExpectCorners(Mesh(image), c.corners);
    }
}

TEST_F(ImageTest, FullRadialFillsDrawEachPart)
{
    const struct
    {
        FillMethod method;
        size_t vertices;
    } cases[] = {{FillMethod::Radial90, 4u}, {FillMethod::Radial180, 8u}, {FillMethod::Radial360, 16u}};
    Image* image = NewImage();
    image->set_sprite(NewSprite());
    image->set_imageType(ImageType::Filled);
    for (const auto& c : cases)
    {
        image->set_fillMethod(c.method);
        image->set_fillAmount(1.0f);
        EXPECT_EQ(Mesh(image).size(), c.vertices) << int(c.method);
    }
}
} // namespace
} // namespace UITest
