// The texture-sheet module's sprite table on a renderer: no usable sprite gives the one degenerate
// record and no texture, and leaving sprite mode takes the module's texture off the renderer.
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

TEST_F(ParticleRendererTest, SpritesWithoutAUsableOneGiveOneEmptyRecordAndNoTexture)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    for (size_t entries : {size_t(0), size_t(1)})
    {
        UVModule uv;
        uv.enabled = true;
        uv.mode = kUVModeSprites;
        // No entries, or the default entry with no sprite.
        uv.sprites.resize_initialized(entries, SpriteData());
        uv.PrepareSprites(*renderer);
        ASSERT_EQ(uv.spriteInfos.size(), 1u) << entries;
        const ParticleSpriteInfo& info = uv.spriteInfos[0];
        const float expected[8] = {0, 0, 0, 0, 0, 0, 1, 1};
        const float got[8] = {info.uMin,   info.vMin,   info.uMax,  info.vMax,
                              info.pivotX, info.pivotY, info.width, info.height};
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(got[c], expected[c]) << entries << " " << c;
        EXPECT_EQ(renderer->GetPropertyBlock(), nullptr) << "no _MainTex";
        EXPECT_FALSE(uv.ownsPropertyBlock);
        EXPECT_EQ(uv.GetFrameCount(), 1);
    }
    // A block the module put there goes when the module leaves sprite mode.
    UVModule uv;
    uv.enabled = true;
    renderer->GetWritablePropertyBlock();
    uv.ownsPropertyBlock = true;
    uv.PrepareSprites(*renderer);
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    EXPECT_FALSE(uv.ownsPropertyBlock);
    DestroyObjectImmediate(renderer, true);
}
