// The texture base on a recording null device: fresh state, ID lifetime, setters
// that skip unchanged values, and the anisotropic and texture-limit walks.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Texture/TestSupport/TextureTestSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
// Drives the texture base class through a fake texture and a device that only records, then
// compares the recorded lists with what each operation should cause. The device keeps the sampler
// records, names and freed IDs it receives, while the fake texture logs its unloads and uploads in
// order. The fixture registers the fake class and creates the objects. Hooks are replaced by
// lambdas that capture nothing, so whatever they read or count lives in static variables.
class SamplerDevice : public GfxDeviceNull
{
public:
    void SetTextureParams(TextureID texture, const GfxTextureParams& params) override
    {
        sent.push_back({texture, params});
    }
    void SetTextureName(TextureID texture, const char* name) override { names.push_back({texture, name}); }
    void FreeTextureID(TextureID texture) override { freed.push_back(texture); }
    std::vector<std::pair<TextureID, GfxTextureParams>> sent;
    std::vector<std::pair<TextureID, std::string>> names;
    std::vector<TextureID> freed;
};

// A minimal concrete texture. Size and reloadability are public so that a test can change them on
// a live object, and "unload!" with the mark stands for a forced unload.
class FakeTexture : public Texture
{
    DECLARE_OBJECT_CLASS(FakeTexture)
public:
    FakeTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    int GetTextureDimension() const override { return kTexDim2D; }
    bool IsReloadable() const override { return reloadable; }
    void UnloadFromGfxDevice(bool force) override { events.push_back(force ? "unload!" : "unload"); }
    void UploadToGfxDevice() override { events.push_back("upload"); }
    bool ExtractImage(ImageView&, int, bool, int) const override { return false; }
    // Sets the base class's mip count directly, with no image data behind it.
    void SetMipCount(int count) { m_MipCount = count; }

    int width = 64, height = 64;
    bool reloadable = true;
    std::vector<std::string> events;
};
// The static record needs one definition; RegisterExtraClasses hands it to the type registry.
ObjectTypeInfo FakeTexture::s_TypeRecord;

std::vector<TextureID> s_ClearedGlobals;

class TextureTest : public TextureObjectTest<SamplerDevice>
{
protected:
    // The list is static and outlives a single test, so it is emptied first. The hook goes in
    // after the base SetUp, so nothing done there can replace it.
    void SetUp() override
    {
        s_ClearedGlobals.clear();
        TextureObjectTest::SetUp();
        GetTextureHooks().clearGlobalTextureID = [](TextureID id) { s_ClearedGlobals.push_back(id); };
    }
    // Texture's record is given as the parent, which is how searches for Texture also find these
    // objects.
    void RegisterExtraClasses() override
    {
        GetObjectTypeRegistry()->RegisterType(
            MakeClassRegistrationDesc(FakeTexture::s_TypeRecord, Texture::GetClassTypeRecord(), "FakeTexture", "", 9101,
                                      sizeof(FakeTexture), &ProduceObjectOfClass<FakeTexture>, false));
    }
    FakeTexture* NewTexture() { return Produce<FakeTexture>(); }
};
} // namespace

TEST_F(TextureTest, FreshTextureHasDefaultsAndADeviceID)
{
    FakeTexture* texture = NewTexture();
    float x = 0, y = 0;
    texture->GetTexelSize(x, y);
    // The texel size starts at 1 and is not derived from the data size, which is 64 x 64 here.
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(texture->GetMipmapCount(), 1);
    EXPECT_FALSE(texture->HasMipMaps());
    EXPECT_EQ(texture->GetShadowSamplingMode(), 2);
    // The constructor takes the ID from the device, so successive textures get successive numbers,
    // 11 and then 12.
    EXPECT_EQ(texture->GetTextureID(), 11);
    EXPECT_EQ(NewTexture()->GetTextureID(), 12);
    EXPECT_EQ(texture->GetUsageMode(), 0);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 1);
}

TEST_F(TextureTest, DestroyRemovesTheIDEverywhere)
{
    FakeTexture* texture = NewTexture();
    const TextureID id = texture->GetTextureID();
    // Owning an ID does not make a texture findable; it enters the lookup map only through this
    // call.
    texture->RegisterTextureID();
    EXPECT_EQ(Texture::FindTextureByID(id), texture);
    DestroyObjectImmediate(texture, false);
    EXPECT_EQ(Texture::FindTextureByID(id), nullptr);
    // Comparing whole lists shows that the ID was cleared and freed exactly once.
    EXPECT_EQ(s_ClearedGlobals, std::vector<TextureID>{id});
    EXPECT_EQ(device.freed, std::vector<TextureID>{id});
}

TEST_F(TextureTest, RenamingTellsTheDeviceOnlyOfNewNames)
{
    FakeTexture* texture = NewTexture();
    texture->SetName("Grass");
    texture->SetName("Grass");
    ASSERT_EQ(device.names.size(), 1u);
    EXPECT_EQ(device.names[0].second, "Grass");
    EXPECT_STREQ(texture->GetName(), "Grass");
}

TEST_F(TextureTest, SettersApplyOnlyOnChange)
{
    FakeTexture* texture = NewTexture();
    // These are the values a new texture already has, so each setter returns before it reaches the
    // device.
    texture->SetFilterMode(1);
    texture->SetAnisoLevel(1);
    texture->SetUsageMode(0);
    texture->SetStoredColorSpace(0);
    texture->SetWrapMode(0);
    EXPECT_TRUE(device.sent.empty());

    texture->SetFilterMode(0);
    texture->SetAnisoLevel(4);
    texture->SetUsageMode(2);
    texture->SetStoredColorSpace(1);
    // Each of the four changes applies the settings by itself; they are not gathered into one
    // call.
    EXPECT_EQ(device.sent.size(), 4u);
    // One axis differing is enough to apply all three.
    texture->GetSettingsForWrite().m_WrapV = 1;
    // U and W already equal 0, and only V was changed, by a direct write that sends nothing. The
    // setter must compare all three axes to notice it.
    texture->SetWrapMode(0);
    ASSERT_EQ(device.sent.size(), 5u);
    EXPECT_EQ(device.sent.back().first, texture->GetTextureID());
    EXPECT_EQ(device.sent.back().second.wrapV, 0);
    // The stored value goes from 1 back to 0, but the count of five shows that nothing was sent.
    texture->SetStoredColorSpaceNoApply(0);
    EXPECT_EQ(device.sent.size(), 5u);
}

TEST_F(TextureTest, SamplerSettingsFollowColourSpaceAndPowerOfTwo)
{
    // At this support level, 2D textures whose size is not a power of two are clamped, which makes
    // the size test visible in wrapU.
    GetTextureDeviceCaps().npotSupport = 1;
    FakeTexture* texture = NewTexture();
    // The texture stores colour space 1 throughout, so the sent value changes only with the active
    // space: 0 when that is 0, and 1 when it is 1.
    texture->SetStoredColorSpaceNoApply(1);
    const struct
    {
        int width, height, activeSpace;
        int wrap, colorSpace;
    } cases[] = {
        {64, 64, 0, 0, 0},
        {100, 60, 0, 1, 0},
        {0, 0, 1, 0, 1}, // 0 counts as a power of two
        {64, 32, 1, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        static int s_Space;
        s_Space = c.activeSpace;
        GetTextureHooks().activeColorSpace = [] { return s_Space; };
        texture->width = c.width;
        texture->height = c.height;
        texture->ApplySamplerSettings();
        EXPECT_EQ(device.sent.back().second.wrapU, c.wrap);
        EXPECT_EQ(device.sent.back().second.colorSpace, c.colorSpace);
    }
}

TEST_F(TextureTest, AnisotropicModeSetsLimitsAndReappliesEveryTexture)
{
    FakeTexture* texture = NewTexture();
    texture->SetMipCount(3);
    // Written directly, without a device call. The level of 2 lies between the limits used below,
    // so raising and lowering both show.
    texture->GetSettingsForWrite().m_Aniso = 2;
    // The rows depend on their order, as each starts from the mode the previous one left. Mode 0
    // sends 1, mode 2 sends 9, and a repeat of mode 2 sends nothing unless forced. The last row
    // sends 2 again, so the stored level survived the changes.
    const struct
    {
        int mode;
        bool force;
        int minimum, maximum;
        size_t applies, aniso;
    } cases[] = {
        {1, false, 1, 16, 0, 0}, // unchanged mode: nothing
        {0, false, 1, 1, 1, 1},  {2, false, 9, 16, 1, 9}, {2, false, 9, 16, 0, 0},
        {2, true, 9, 16, 1, 9},  {1, false, 1, 16, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " force " << c.force);
        // Emptied on each pass so that the count covers this row alone.
        device.sent.clear();
        SetAnisotropicFilteringMode(c.mode, c.force);
        int minimum = 0, maximum = 0;
        GetAnisoLimits(minimum, maximum);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        ASSERT_EQ(device.sent.size(), c.applies);
        if (c.applies != 0)
        {
            EXPECT_EQ(device.sent[0].second.anisotropy, int(c.aniso));
        }
    }
}

TEST_F(TextureTest, TextureLimitReuploadsReloadableTexturesOnlyOnChange)
{
    static int s_SpriteMarks, s_ProceduralReloads;
    // Set again at each run, because statics keep their counts if the test is repeated in one
    // process.
    s_SpriteMarks = s_ProceduralReloads = 0;
    GetTextureHooks().markAllSpritesDirty = [] { ++s_SpriteMarks; };
    GetTextureHooks().reloadProceduralMaterials = [](bool, bool) { ++s_ProceduralReloads; };
    FakeTexture* reloadable = NewTexture();
    FakeTexture* fixed = NewTexture();
    fixed->reloadable = false;

    // The limit is already 0, so even a request to reupload does nothing.
    SetGlobalTextureMipLimit(0, true);
    EXPECT_TRUE(reloadable->events.empty());
    // The new limit is stored, but textures already uploaded are left alone.
    SetGlobalTextureMipLimit(2, false);
    EXPECT_EQ(GetGlobalTextureMipLimit(), 2);
    EXPECT_TRUE(reloadable->events.empty());
    SetGlobalTextureMipLimit(1, true);
    EXPECT_EQ(reloadable->events, (std::vector<std::string>{"unload", "upload"}));
    EXPECT_TRUE(fixed->events.empty());
    // The hooks run once for the whole change, not once for each texture.
    EXPECT_EQ(s_SpriteMarks, 1);
    EXPECT_EQ(s_ProceduralReloads, 1);
}

TEST_F(TextureTest, ReloadAllVisitsEveryTextureExceptProceduralOnes)
{
    FakeTexture* a = NewTexture();
    FakeTexture* b = NewTexture();
    static Texture* s_Procedural;
    // The lambda compares addresses with this static, so only b counts as procedural.
    s_Procedural = b;
    GetTextureHooks().isProceduralTexture = [](const Texture& t) { return &t == s_Procedural; };
    // The arguments ask for unload, reload and force; the last one produces "unload!" in the log
    // of a.
    Texture::ReloadAll(true, true, true);
    EXPECT_EQ(a->events, (std::vector<std::string>{"unload!", "upload"}));
    EXPECT_TRUE(b->events.empty());
}
