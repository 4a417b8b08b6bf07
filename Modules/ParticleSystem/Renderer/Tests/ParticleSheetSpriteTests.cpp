// The texture-sheet module's sprite table on a renderer: no usable sprite gives the one degenerate
// record and no texture, leaving sprite mode takes the module's texture off the renderer, sprites of
// one texture give their rectangles and that texture, sprites of mixed textures show the first.
#include <vector>

#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Renderer/Tests/ParticleRendererTestSupport.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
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

namespace
{
void RegisterSpriteClasses()
{
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterSpriteClass();
}

class ParticleSheetSpriteTest : public ParticleRendererTest
{
protected:
    ParticleSheetSpriteTest() { m_ExtraClasses = &RegisterSpriteClasses; }
    void TearDown() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroyObjectImmediate(*it, true);
        ParticleRendererTest::TearDown();
    }
    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = Produce<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1, 0));
        m_Made.push_back(texture);
        return texture;
    }
    Sprite* NewSprite(Texture2D& texture, const Rectf& rect, const Vector2f& pivot)
    {
        Sprite* sprite = Produce<Sprite>();
        sprite->GetRenderData().texture = PPtr<Texture2D>(&texture);
        sprite->GetRenderData().textureRect = rect;
        sprite->SetPivot(pivot);
        m_Made.push_back(sprite);
        return sprite;
    }
    static void AddEntry(UVModule& uv, Object* object)
    {
        SpriteData entry;
        entry.sprite = PPtr<Object>(object);
        uv.sprites.push_back(entry);
    }
    // The texture the renderer's block gives "_MainTex", 0 without one.
    static int32_t MainTexture(const ParticleSystemRenderer& renderer)
    {
        const ShaderPropertySheet* block = renderer.GetPropertyBlock();
        if (block == nullptr)
            return 0;
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        const ShaderTextureProperty* texture = block->GetTexture(mainTex.index);
        return texture != nullptr ? texture->textureID : 0;
    }
    static std::vector<float> Record(const ParticleSpriteInfo& info)
    {
        return {info.uMin, info.vMin, info.uMax, info.vMax, info.pivotX, info.pivotY, info.width, info.height};
    }

private:
    std::vector<Object*> m_Made;
};
} // namespace

// Three sprites of a 128 x 64 sheet: each record is the sprite's rectangle over the texture's size,
// 0.5 less its pivot, and its size over the first sprite's width (32); the sheet becomes "_MainTex".
// An entry that is no sprite is passed over. A fourth sprite on another texture makes every record
// a copy of the first, and the first's texture stays.
TEST_F(ParticleSheetSpriteTest, SpritesOnOneTextureGiveTheirRectanglesAndMixedTexturesShowTheFirst)
{
    ParticleSystemRenderer* renderer = NewRenderer();
    Texture2D* sheet = NewTexture(128, 64);
    UVModule uv;
    uv.enabled = true;
    uv.mode = kUVModeSprites;
    uv.sprites.clear();
    AddEntry(uv, NewSprite(*sheet, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f)));
    AddEntry(uv, sheet);
    AddEntry(uv, NewSprite(*sheet, Rectf(32, 0, 32, 64), Vector2f(0.0f, 1.0f)));
    AddEntry(uv, NewSprite(*sheet, Rectf(64, 32, 64, 32), Vector2f(0.25f, 0.75f)));
    uv.PrepareSprites(*renderer);
    const std::vector<std::vector<float>> expected = {
        {0.0f, 0.0f, 0.25f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f},
        {0.25f, 0.0f, 0.5f, 1.0f, 0.5f, -0.5f, 1.0f, 2.0f},
        {0.5f, 0.5f, 1.0f, 1.0f, 0.25f, -0.25f, 2.0f, 1.0f},
    };
    ASSERT_EQ(uv.spriteInfos.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Record(uv.spriteInfos[i]), expected[i]) << i;
    EXPECT_EQ(uv.GetFrameCount(), 3);
    EXPECT_TRUE(uv.ownsPropertyBlock);
    EXPECT_EQ(MainTexture(*renderer), sheet->GetTextureID());

    Texture2D* other = NewTexture(16, 16);
    AddEntry(uv, NewSprite(*other, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f)));
    uv.PrepareSprites(*renderer);
    ASSERT_EQ(uv.spriteInfos.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Record(uv.spriteInfos[i]), expected[0]) << i;
    EXPECT_EQ(MainTexture(*renderer), sheet->GetTextureID());
    DestroyObjectImmediate(renderer, true);
}
