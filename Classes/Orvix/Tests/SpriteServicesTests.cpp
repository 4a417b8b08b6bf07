// The shell's sprite services: logo sprites described for the splash (texture,
// aspect, the texture rectangle in texture space), the engine logo's lookup, and
// the texture code's call that marks every sprite stale.
#include <gtest/gtest.h>

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Splash/SplashScreen.h"

// Checks the services that a graphics module publishes while it is installed: the splash table
// that turns a sprite ID into a drawable image, and the texture hook that marks sprites stale. The
// fixture first registers the object types, then sets a null graphics device and installs the
// module through a ModuleHost. The tests create real sprites and textures and reach the module
// only through GetSplashServices() and GetTextureHooks(). Those tables, the type registry and the
// current device are shared by the process, so TearDown takes everything down again, beginning
// with the module.
void RegisterGraphicsServicesModule(ModuleRegistrar& registrar);

namespace
{
class SpriteServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from empty hooks means that a non-null markAllSpritesDirty later can only come
        // from the installation below.
        ResetTextureHooks();
        // Base classes are registered before the classes derived from them, as with Texture before
        // Texture2D, and the runtime indices are assigned once the last type is known.
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterSpriteClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        SetBackendGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        // Static, so that the table outlives SetUp while the host stays installed until TearDown.
        static const EngineModule kModules[] = {{"ShellDisplay", &RegisterGraphicsServicesModule}};
        ASSERT_TRUE(m_Host.Install({kModules, 1}));
    }
    void TearDown() override
    {
        // The module goes first, while the objects' registry and the device it worked with still
        // exist. One test has already removed it by then, so Remove() must accept a second call.
        m_Host.Remove();
        delete m_Scope;
        m_Scope = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        Texture::CleanupClass();
        ResetTextureHooks();
    }
    // The cast is unchecked and the caller owns the result, so each test ends by passing its
    // objects to DestroyObjectImmediate.
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    ObjectRegistryTestScope* m_Scope = new ObjectRegistryTestScope();
    GfxDeviceNull m_Device;
    ModuleHost m_Host;
};
} // namespace

TEST_F(SpriteServicesTest, SpritesAreDescribedByTextureAspectAndTextureRectangle)
{
    const SplashServices& splash = GetSplashServices();
    ASSERT_NE(nullptr, splash.getSprite);
    Texture2D* texture = Produce<Texture2D>();
    // Both sides are powers of two, so the expected fractions are exact in binary and the floats
    // can be compared with EXPECT_EQ.
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, 1, 0));
    Sprite* sprite = Produce<Sprite>();
    sprite->SetRect(Rectf(0, 0, 40, 20));
    sprite->GetRenderData().texture = texture;
    sprite->GetRenderData().textureRect = Rectf(16, 8, 32, 16);

    SplashImage image;
    ASSERT_TRUE(splash.getSprite(sprite->GetInstanceID(), image));
    EXPECT_EQ(static_cast<const Texture*>(texture), image.texture);
    EXPECT_EQ(2.0f, image.aspect);
    // (16 / 64, 8 / 32, 32 / 64, 16 / 32).
    EXPECT_EQ(Rectf(0.25f, 0.25f, 0.5f, 0.5f), image.uv);

    // A sprite without its texture draws nothing; what is not a sprite is missing.
    sprite->GetRenderData().texture = PPtr<Texture2D>();
    // The same image is reused from the call above, so the null texture shows that the field is
    // overwritten and not just left alone. The call still succeeds and the aspect is still filled
    // in.
    ASSERT_TRUE(splash.getSprite(sprite->GetInstanceID(), image));
    EXPECT_EQ(nullptr, image.texture);
    EXPECT_EQ(2.0f, image.aspect);
    EXPECT_FALSE(splash.getSprite(texture->GetInstanceID(), image));
    EXPECT_FALSE(splash.getSprite(0, image));

    // Without the built-in resources there is no engine logo.
    int32_t logoID = 7;
    // The 7 is a marker: a failed lookup must leave the caller's ID as it was.
    ASSERT_NE(nullptr, splash.getEngineLogo);
    EXPECT_FALSE(splash.getEngineLogo(image, logoID));
    EXPECT_EQ(7, logoID);
    DestroyObjectImmediate(sprite, false);
    DestroyObjectImmediate(texture, false);
}

TEST_F(SpriteServicesTest, ReloadedTexturesMarkEverySpriteStale)
{
    ASSERT_NE(nullptr, GetTextureHooks().markAllSpritesDirty);
    Sprite* sprite = Produce<Sprite>();
    // Both flags are cleared first, so that finding them set afterwards proves the hook reached
    // this sprite.
    sprite->GetRenderData().uvsDirty = false;
    sprite->GetRenderData().buffersDirty = false;
    GetTextureHooks().markAllSpritesDirty();
    EXPECT_TRUE(sprite->GetRenderData().uvsDirty);
    EXPECT_TRUE(sprite->GetRenderData().buffersDirty);
    DestroyObjectImmediate(sprite, false);
    // Removal has to take the hook back, or texture code would keep calling into a module that is
    // no longer installed.
    m_Host.Remove();
    EXPECT_EQ(nullptr, GetTextureHooks().markAllSpritesDirty);
}
