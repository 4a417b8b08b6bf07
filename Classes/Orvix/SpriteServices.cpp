// Sprites for the start splash (as textures with an aspect and a UV rectangle;
// the splash passes textures on as `Texture` pointers) and the texture code's
// call after a reload of every texture.
#include "Classes/Orvix/SpriteServices.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Splash/SplashScreen.h"

namespace
{
const char kEngineLogoName[] = "OrvixSplash-cube.png";

// The sprite's rectangle of its texture in texture space, and its aspect; a sprite
// whose texture is missing gives no texture (the splash draws nothing for it).
void DescribeSprite(const Sprite& sprite, SplashImage& image)
{
    image = SplashImage();
    const Rectf& rect = sprite.GetRect();
    if (rect.height > 0.0f)
        image.aspect = rect.width / rect.height;
    const Texture2D* texture = sprite.GetRenderData().GetTexture();
    if (texture == nullptr)
    {
        image.texture = nullptr;
        return;
    }
    image.texture = static_cast<const Texture*>(texture);
    const float width = float(texture->GetDataWidth()), height = float(texture->GetDataHeight());
    if (width > 0.0f && height > 0.0f)
    {
        const Rectf& r = sprite.GetRenderData().textureRect;
        image.uv = Rectf(r.x / width, r.y / height, r.width / width, r.height / height);
    }
}

bool GetEngineLogo(SplashImage& image, int32_t& instanceID)
{
    BuiltinResources* resources = GetBuiltinResources();
    Object* logo =
        resources != nullptr ? resources->GetResource(Sprite::GetClassTypeRecord(), kEngineLogoName) : nullptr;
    if (logo == nullptr || !logo->Is<Sprite>())
        return false;
    DescribeSprite(*static_cast<const Sprite*>(logo), image);
    instanceID = logo->GetInstanceID();
    return true;
}

// Loads the sprite when it is not loaded yet; anything but a sprite is missing.
bool GetSprite(int32_t instanceID, SplashImage& image)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    if (object == nullptr || !object->Is<Sprite>())
        return false;
    DescribeSprite(*static_cast<const Sprite*>(object), image);
    return true;
}
} // namespace

void InstallSpriteServices(ModuleRegistrar& registrar)
{
    SplashServices& splash = GetSplashServices();
    registrar.Set(splash.getEngineLogo, &GetEngineLogo);
    registrar.Set(splash.getSprite, &GetSprite);
    registrar.Set(GetTextureHooks().markAllSpritesDirty, &MarkAllSpritesDirty);
}
