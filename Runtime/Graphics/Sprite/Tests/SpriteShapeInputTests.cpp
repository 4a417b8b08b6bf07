// What the shape code takes from a sprite: its physics outline (the boundary of a
// polygon sprite's mesh; nothing traced without a texture) and its nine-patch inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/SpriteOutline.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTestSupport.h"

namespace
{
class SpriteShapeInputTest : public SpriteObjectTest
{
};
} // namespace

TEST_F(SpriteShapeInputTest, PolygonSpriteGivesTheBoundaryOfItsMesh)
{
    Sprite* sprite = NewSprite();
    sprite->SetIsPolygon(true);
    MakeQuad(sprite->GetRenderData());
    Polygon2D::PathList paths;
    paths.resize(3); // whatever was there is replaced by the one boundary
    GenerateSpritePhysicsOutline(*sprite, 200, 1, paths, 0, 0.25f);
    ASSERT_EQ(1u, paths.size());
    ASSERT_EQ(4u, paths[0].size());
    const Vector2f corners[4] = {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)};
    for (const Vector2f& corner : corners)
        EXPECT_NE(paths[0].end(), std::find(paths[0].begin(), paths[0].end(), corner));
    // The mesh is the sprite's own still, not a copy the outline left behind.
    EXPECT_EQ(1, sprite->GetRenderData().GetGeometry().GetRefCount());
    Destroy(sprite);
}

TEST_F(SpriteShapeInputTest, NothingIsTracedWithoutATexture)
{
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 8, 8));
    Polygon2D::PathList paths;
    GenerateSpritePhysicsOutline(*sprite, 200, 1, paths, -1, 0.25f);
    EXPECT_TRUE(paths.empty());
    Destroy(sprite);
}

TEST_F(SpriteShapeInputTest, NinePatchInputsAreInWorldUnitsWithTheOuterCornersUVs)
{
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 100, 100));
    sprite->SetBorder(Vector4f(25, 10, 25, 40));
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    NinePatchSprite unmapped = MakeNinePatchSprite(*sprite);
    EXPECT_EQ(Vector2f(1.0f, 1.0f), unmapped.size);
    EXPECT_EQ(Vector4f(0.25f, 0.1f, 0.25f, 0.4f), unmapped.border);
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 1.0f, 1.0f), unmapped.outerUV);

    // 100 pixels per unit from the pivot at pixel 50 of a 128-pixel texture: corners at pixels 0 and 100.
    Texture2D* texture = NewTexture(128, 128);
    sprite->GetRenderData().texture = texture;
    sprite->GetRenderData().uvTransform = Vector4f(100.0f, 50.0f, 100.0f, 50.0f);
    sprite->GetRenderData().textureRect = Rectf(0, 0, 100, 100);
    const NinePatchSprite mapped = MakeNinePatchSprite(*sprite);
    EXPECT_FLOAT_EQ(0.0f, mapped.outerUV.x);
    EXPECT_FLOAT_EQ(0.0f, mapped.outerUV.y);
    EXPECT_FLOAT_EQ(100.0f / 128.0f, mapped.outerUV.z);
    EXPECT_FLOAT_EQ(100.0f / 128.0f, mapped.outerUV.w);
    Destroy(sprite);
    Destroy(texture);
}
