/*
 * Builds the surroundings sprite tests run in: the fixture instantiates the texture fixture over a
 * null device that records buffer names, and overrides its registration hook to add the sprite
 * class. Tests get textures and sprites from helpers over the base's Produce, fill a render data
 * with the shared quad and read its texture coordinates back per vertex. The names pile up in call
 * order, and nothing here clears them.
 */
#pragma once
// Fixture of the sprite tests: the texture fixture with the sprite class, a null
// device that also keeps the debug names given to buffers, and a quad mesh.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteRenderData.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteQuad.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

class NamingNullDevice : public GfxDeviceNull
{
public:
    void SetBufferName(GfxBuffer* buffer, const char* name) override
    {
        // Stored as a string of its own, so the caller's buffer may go away afterwards; name must
        // not be null.
        bufferNames.push_back(name);
        GfxDeviceNull::SetBufferName(buffer, name);
    }
    std::vector<std::string> bufferNames;
};

class SpriteObjectTest : public TextureObjectTest<NamingNullDevice>
{
protected:
    void RegisterExtraClasses() override { RegisterSpriteClass(); }

    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = Produce<Texture2D>();
        // A failed initialisation is reported but does not stop the helper, which still returns
        // the texture.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1, 0));
        return texture;
    }
    Sprite* NewSprite(const char* name = "sprite")
    {
        Sprite* sprite = Produce<Sprite>();
        sprite->SetName(name);
        return sprite;
    }
    static void Destroy(Object* object) { DestroyObjectImmediate(object, false); }

    static void MakeQuad(SpriteRenderData& data) { MakeSpriteQuad(data); }
    static Vector2f UV(const SpriteRenderData& data, int vertex)
    {
        return GetChannelIterator<Vector2f>(data.GetGeometry().m_VertexData, kShaderChannelTexCoord0)[vertex];
    }
};
