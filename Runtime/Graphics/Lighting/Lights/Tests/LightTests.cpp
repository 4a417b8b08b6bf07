// The light component: its stored form byte by byte, older stored versions, renamed fields, the
// copy on write of its record, and joining and leaving the light manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Lights/LightingStartup.h"
#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"

namespace
{
// Appends values as the binary writer lays them out: little-endian 4-byte words, single bytes padded.
struct ExpectedBytes
{
    std::vector<uint8_t> bytes;
    // Copies the value's bytes as they lie in memory, so the expectation assumes a little-endian
    // host. It adds no padding itself.
    template <class T> ExpectedBytes& Add(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    // Pads to the next multiple of four counted from the start of the buffer. After a 12-byte
    // reference, one byte makes 13 and three zeros bring it to 16.
    ExpectedBytes& Byte(uint8_t value)
    {
        bytes.push_back(value);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // An in-memory reference: the instance ID as file ID, then a 64-bit path ID of 0.
    ExpectedBytes& Reference(int32_t instanceID) { return Add(instanceID).Add(int64_t(0)); }
};

// Wraps a baking output by reference to give it a Transfer with the stored field names. It owns
// nothing, so the wrapped value must outlive it.
struct StoredBaking
{
    LightBakingOutput& value;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(value.m_ProbeOcclusionLightIndex, "probeOcclusionLightIndex");
        transfer.Transfer(value.m_OcclusionMaskChannel, "occlusionMaskChannel");
        transfer.Transfer(value.m_LightmappingMask, "lightmappingMask");
    }
};

// A light as older versions stored it; fields set to "absent" are left out.
struct StoredLight
{
    int version = Light::kVersion;
    float intensity = 1.0f;
    float spotAngle = 30.0f;
    float cookieSize = 10.0f;
    int actuallyLightmapped = -1; // -1 absent, else the bool
    // The name is variable so that a test can store the bounce value under a former field name.
    const char* bounceName = "m_BounceIntensity";
    float bounce = 1.0f;
    float temperature = 6570.0f;
    bool useTemperature = false;
    LightBakingOutput baking;

    static const char* GetTypeString() { return "Light"; }
    // The same function writes the bytes and builds the type tree, so both follow the same
    // conditions and stay in step. Fields of the real light that are missing here, such as shadows
    // and cookie, are simply absent from the stored data.
    template <class V> void Transfer(V& transfer)
    {
        // The version is set before any field, as it belongs to the whole object and decides which
        // conversions the reader applies.
        transfer.SetVersion(version);
        int32_t type = kLightSpot;
        transfer.Transfer(type, "m_Type");
        ColorRGBA color(1.0f, 0.5f, 0.25f, 1.0f);
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(intensity, "m_Intensity");
        float range = 10.0f;
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        transfer.Transfer(cookieSize, "m_CookieSize");
        // The flag takes one byte, and Align pads it so that the next field starts on a four-byte
        // boundary.
        if (actuallyLightmapped >= 0)
        {
            bool value = actuallyLightmapped != 0;
            transfer.Transfer(value, "m_ActuallyLightmapped");
            transfer.Align();
        }
        StoredBaking stored{baking};
        transfer.Transfer(stored, "m_BakingOutput");
        transfer.Transfer(bounce, bounceName);
        // Versions below 8 had no temperature fields, so the values set in the struct do not reach
        // the bytes for them.
        if (version >= 8)
        {
            transfer.Transfer(temperature, "m_ColorTemperature");
            transfer.Transfer(useTemperature, "m_UseColorTemperature");
            transfer.Align();
        }
    }
};

// Takes a copy because Transfer is not const while the test cases are. The bytes and the tree must
// come from the same values: the tree tells the safe read which fields the bytes hold.
Light* ReadStored(StoredLight stored)
{
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    Light* light = LightTest::NewObject<Light>();
    // The safe read matches fields through the tree instead of assuming the current layout, which
    // is what lets old versions and names load.
    SafeReadObjectBytes(*light, tree, bytes);
    return light;
}

// The hook's lambda captures nothing, so the value sits in a static that it can read. In the cases
// below 0 stands for gamma and 1 for linear.
void SetColorSpace(int space)
{
    static int s_Space;
    s_Space = space;
    GetLightDataHooks().activeColorSpace = [] { return s_Space; };
}
} // namespace

// Pins the layout that stored data depends on: a field added, moved or given another default
// breaks the byte comparison.
TEST_F(LightTest, StoredFormOfADefaultLight)
{
    Light* light = NewObject<Light>();
    ExpectedBytes expected;
    expected.Reference(0).Byte(1);                                              // game object, enabled
    expected.Add(int32_t(kLightPoint)).Add(1.0f).Add(1.0f).Add(1.0f).Add(1.0f); // type, colour
    expected.Add(1.0f).Add(10.0f).Add(30.0f).Add(10.0f); // intensity, range, spot angle, cookie size
    // Shadows: none, resolution and custom resolution from the quality settings, strength, biases, near plane.
    expected.Add(int32_t(0)).Add(int32_t(-1)).Add(int32_t(-1)).Add(1.0f).Add(0.05f).Add(0.4f).Add(0.2f);
    expected.Reference(0).Byte(0);                               // cookie, draw halo
    expected.Add(int32_t(-1)).Add(int32_t(-1)).Add(int32_t(0));  // baking output
    expected.Reference(0);                                       // flare
    expected.Add(int32_t(0)).Add(0xFFFFFFFFu).Add(int32_t(4));   // render mode, culling mask, realtime
    expected.Add(1.0f).Add(1.0f).Add(1.0f).Add(6570.0f).Byte(0); // area size, bounce, kelvin, use kelvin
    // Checks the expectation itself before the light: 16 bytes of component, 20 of type and
    // colour, 16 of floats, 28 of shadows, 16 of cookie and halo, 12 of baking, 12 of flare, 12 of
    // modes and mask, and 20 for the rest make 152.
    ASSERT_EQ(expected.bytes.size(), 152u);
    EXPECT_EQ(ToVector(WriteObjectBytes(*light)), expected.bytes);
}

TEST_F(LightTest, TypeTreeNamesTypesAndVersions)
{
    Light* light = NewObject<Light>();
    TypeTree tree;
    BuildObjectTypeTree(*light, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "Light");
    EXPECT_EQ(root->m_Version, 8);
    // Pairs of name and type in stored order; the loop below walks the tree's children in step
    // with them.
    const char* fields[][2] = {{"m_GameObject", "PPtr<GameObject>"},
                               {"m_Enabled", "UInt8"},
                               {"m_Type", "int"},
                               {"m_Color", "ColorRGBA"},
                               {"m_Intensity", "float"},
                               {"m_Range", "float"},
                               {"m_SpotAngle", "float"},
                               {"m_CookieSize", "float"},
                               {"m_Shadows", "ShadowSettings"},
                               {"m_Cookie", "PPtr<Texture>"},
                               {"m_DrawHalo", "bool"},
                               {"m_BakingOutput", "LightBakingOutput"},
                               {"m_Flare", "PPtr<Flare>"},
                               {"m_RenderMode", "int"},
                               {"m_CullingMask", "BitField"},
                               {"m_Lightmapping", "int"},
                               {"m_AreaSize", "Vector2f"},
                               {"m_BounceIntensity", "float"},
                               {"m_ColorTemperature", "float"},
                               {"m_UseColorTemperature", "bool"}};
    // Must stop the test on a mismatch, as the loop takes one sibling per entry and would
    // otherwise walk past the last child.
    ASSERT_EQ(root.CountChildren(), std::size(fields));
    TypeTreeIterator child = root.Children();
    for (const auto& field : fields)
    {
        EXPECT_STREQ(child.Name(), field[0]);
        EXPECT_STREQ(child.Type(), field[1]) << field[0];
        child = child.Next();
    }
    const char* shadowFields[] = {"m_Type", "m_Resolution", "m_CustomResolution", "m_Strength",
                                  "m_Bias", "m_NormalBias", "m_NearPlane"};
    TypeTreeIterator shadow = root.FindChild("m_Shadows").Children();
    for (const char* name : shadowFields)
    {
        EXPECT_STREQ(shadow.Name(), name);
        shadow = shadow.Next();
    }
    const TypeTreeIterator mask = root.FindChild("m_CullingMask");
    // The mask carries a version of its own, independent of the light's version 8.
    EXPECT_EQ(mask->m_Version, 2);
    // Masking before comparing asks for these bits and lets other flags be set as well.
    EXPECT_EQ(mask.FindChild("m_Bits")->m_MetaFlag & 0x400001u, 0x400001u);
    EXPECT_STREQ(mask.FindChild("m_Bits").Type(), "unsigned int");
    EXPECT_EQ(root.FindChild("m_AreaSize")->m_MetaFlag & 0x200000u, 0x200000u);
    EXPECT_STREQ(root.FindChild("m_BakingOutput").FindChild("lightmappingMask").Type(), "int");
}

// Gives the fields values that mostly differ from the defaults, so a field lost on the way shows
// as a default in the copy.
TEST_F(LightTest, BinaryAndSafeRoundTrips)
{
    Light* light = NewObject<Light>();
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBA(0.2f, 0.4f, 0.6f, 0.8f));
    light->SetIntensity(2.5f);
    light->SetRange(7.0f);
    light->SetSpotAngle(45.0f);
    light->SetCookieSize(3.0f);
    LightShadowSettings shadows;
    shadows.m_Type = 2;
    shadows.m_Resolution = 3;
    shadows.m_NearPlane = 0.5f;
    light->SetShadowSettings(shadows);
    // The test creates no texture for 77 and no flare for 88; what is checked is that the IDs
    // survive.
    light->SetCookie(PPtr<Texture>(int32_t(77)));
    light->SetDrawHalo(true);
    light->SetBakingOutput(LightBakingOutput{3, 1, 0x10001});
    light->SetFlare(88);
    light->SetRenderMode(1);
    light->SetCullingMask(0x5u);
    light->SetLightmapBakeType(1);
    light->SetAreaSize(Vector2f(2.0f, 3.0f));
    light->SetBounceIntensity(0.25f);
    light->SetColorTemperature(3200.0f);
    light->SetUseColorTemperature(true);
    ByteArray bytes = WriteObjectBytes(*light);
    TypeTree tree;
    BuildObjectTypeTree(*light, tree);

    // Both readers get the same bytes. The safe one also takes the tree, while the binary one
    // relies on the layout matching the current code.
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        Light* copy = NewObject<Light>();
        if (safe)
            SafeReadObjectBytes(*copy, tree, bytes);
        else
            ReadObjectBytes(*copy, bytes);
        // Writing the copy again and comparing bytes covers the whole stored form at once. The
        // getters after it catch what that cannot: a field missing from both the writer and the
        // reader.
        EXPECT_EQ(ToVector(WriteObjectBytes(*copy)), ToVector(bytes));
        EXPECT_EQ(copy->GetType(), kLightSpot);
        EXPECT_EQ(copy->GetColor().g, 0.4f);
        EXPECT_EQ(copy->GetShadowSettings().m_Resolution, 3);
        EXPECT_EQ(copy->GetCookie().GetInstanceID(), 77);
        EXPECT_EQ(copy->GetFlare(), 88);
        EXPECT_EQ(copy->GetCullingMask(), 0x5u);
        EXPECT_EQ(copy->GetBakingOutput().m_LightmappingMask, 0x10001);
        EXPECT_EQ(copy->GetColorTemperature(), 3200.0f);
        EXPECT_TRUE(copy->GetUseColorTemperature());
    }
}

TEST_F(LightTest, OlderStoredVersions)
{
    // Linear-space intensities of old data were gamma values: 1.055 * x^(1/2.4) - 0.055 of the doubled value.
    const float linearOfHalf = 1.055f * std::pow(0.5f, 1.0f / 2.4f) - 0.055f; // about 0.7354
    struct Case
    {
        const char* name;
        StoredLight stored;
        int colorSpace;
        float intensity;
        float cookieSize;
        LightBakingOutput baking;
        float temperature;
        bool useTemperature;
    };
    // Builds a case's data with a temperature and baking output unlike the defaults, so kept
    // values can be told from reset ones. The change runs last and may override any field.
    auto stored = [](int version, auto change)
    {
        StoredLight s;
        s.version = version;
        s.temperature = 3000.0f;
        s.useTemperature = true;
        s.baking = LightBakingOutput{4, 2, 0x10001};
        change(s);
        return s;
    };
    auto none = [](StoredLight&) {};
    const LightBakingOutput kept{4, 2, 0x10001};
    // The conversions add up going back. Below 8 the temperature is reset; below 7 the baking
    // output is rebuilt from the lightmapped flag, with a missing flag treated as set; at 5 and
    // older the intensity doubles, so 0.25 gives 0.5; at version 2 the cookie size becomes twice
    // the spot angle, 2 * 40 = 80, whatever was stored. In linear space a doubled value of 1 stays
    // 1, as 1.055 - 0.055 is 1.
    const Case cases[] = {
        {"current", stored(8, none), 0, 1.0f, 10.0f, kept, 3000.0f, true},
        {"v7 resets the temperature", stored(7, none), 0, 1.0f, 10.0f, kept, 6570.0f, false},
        {"v6 lightmapped", stored(6, [](StoredLight& s) { s.actuallyLightmapped = 1; }), 0, 1.0f, 10.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v6 not lightmapped", stored(6, [](StoredLight& s) { s.actuallyLightmapped = 0; }), 0, 1.0f, 10.0f,
         LightBakingOutput{-1, -1, 0}, 6570.0f, false},
        {"v6 without the flag", stored(6, none), 0, 1.0f, 10.0f, LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v5 half, gamma", stored(5, [](StoredLight& s) { s.intensity = 0.5f; }), 0, 1.0f, 10.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v5 half, linear", stored(5, [](StoredLight& s) { s.intensity = 0.5f; }), 1, 1.0f, 10.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v5 quarter, gamma", stored(5, [](StoredLight& s) { s.intensity = 0.25f; }), 0, 0.5f, 10.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v5 quarter, linear", stored(5, [](StoredLight& s) { s.intensity = 0.25f; }), 1, linearOfHalf, 10.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v2 cookie covers twice the angle",
         stored(2, [](StoredLight& s) { s.spotAngle = 40.0f, s.cookieSize = 7.0f; }), 0, 2.0f, 80.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
        {"v3 keeps the stored cookie size", stored(3, [](StoredLight& s) { s.cookieSize = 7.0f; }), 0, 2.0f, 7.0f,
         LightBakingOutput{-1, -1, 0x20002}, 6570.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to come before the read, because the intensity is converted while the light loads.
        SetColorSpace(c.colorSpace);
        Light* light = ReadStored(c.stored);
        // The intensity needs a tolerance because of the power function; the other fields are
        // compared exactly.
        EXPECT_NEAR(light->GetIntensity(), c.intensity, 1e-5f);
        EXPECT_EQ(light->GetCookieSize(), c.cookieSize);
        EXPECT_EQ(light->GetBakingOutput().m_ProbeOcclusionLightIndex, c.baking.m_ProbeOcclusionLightIndex);
        EXPECT_EQ(light->GetBakingOutput().m_OcclusionMaskChannel, c.baking.m_OcclusionMaskChannel);
        EXPECT_EQ(light->GetBakingOutput().m_LightmappingMask, c.baking.m_LightmappingMask);
        EXPECT_EQ(light->GetColorTemperature(), c.temperature);
        EXPECT_EQ(light->GetUseColorTemperature(), c.useTemperature);
    }
}

TEST_F(LightTest, FormerBounceFieldNameStillReads)
{
    StoredLight stored;
    stored.bounceName = "m_IndirectIntensity";
    // Differs from the default bounce of 1, so a field that was skipped by name could not pass.
    stored.bounce = 3.5f;
    EXPECT_EQ(ReadStored(stored)->GetBounceIntensity(), 3.5f);
}

TEST_F(LightTest, WritesGoIntoACopyWhileAJobHoldsTheRecord)
{
    Light* light = NewLight(kLightPoint);
    SharedLightData* held = light->GetSharedLightDataPtr();
    // Stands in for the job's reference. It must be taken before the setter runs, which otherwise
    // has no reason to copy.
    held->Retain();
    light->SetRange(3.0f);
    EXPECT_NE(light->GetSharedLightDataPtr(), held);
    EXPECT_EQ(held->m_Range, 10.0f);
    // The light let go of the old record when it moved to its copy, so the holder's reference is
    // the one left.
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(light->GetRange(), 3.0f);
    // This gives up the last reference, so the record must not be read after it.
    held->Release();
}

TEST_F(LightTest, RegistrationFollowsEnabledAndActive)
{
    Light* first = NewLight(kLightPoint);
    Light* second = NewLight(kLightSpot);
    LightManager& manager = *GetLightManager();
    ASSERT_EQ(manager.Count(), 2u);
    EXPECT_EQ(manager.First()->GetOwner(), first);

    // Leaving with neither halo nor flare keeps the "none" handles.
    first->SetEnabled(false);
    EXPECT_FALSE(first->IsListed());
    EXPECT_EQ(first->GetHaloHandle(), 0);
    EXPECT_EQ(first->GetFlareHandle(), -1);
    first->SetEnabled(true);
    // Enabling adds the light at the end, so the one that stayed is now first.
    EXPECT_EQ(manager.First()->GetOwner(), second);

    second->GetGameObject().Deactivate(0);
    EXPECT_FALSE(second->IsListed());
    // What remains is the first light, which was enabled again above.
    EXPECT_EQ(manager.Count(), 1u);

    // Adding a listed light again moves it to the end.
    Light* third = NewLight(kLightDirectional);
    // The list was first, third; moving the first light behind gives third, first, with no
    // duplicate entry.
    manager.AddLight(*first);
    EXPECT_EQ(manager.First()->GetOwner(), third);
    EXPECT_EQ(manager.First()->GetNext()->GetOwner(), first);
}

TEST_F(LightTest, HaloFollowsTheDrawHaloSetting)
{
    // Static so that the hook can reach it without a capture. It is cleared because it keeps its
    // content if the test runs again in the same process.
    static std::vector<int32_t> s_Removed;
    s_Removed.clear();
    LightEffectHooks& hooks = GetLightEffectHooks();
    hooks.addHalo = [] { return int32_t(5); };
    hooks.removeHalo = [](int32_t handle) { s_Removed.push_back(handle); };
    Light* light = NewLight(kLightPoint);
    EXPECT_EQ(light->GetHaloHandle(), 0);
    // The light is already listed, so the halo must be added by the setter itself, without leaving
    // and joining again.
    light->SetDrawHalo(true);
    EXPECT_EQ(light->GetHaloHandle(), 5);
    light->SetEnabled(false);
    // Leaving the manager returns the handle to 0, the value for no halo, so a stale handle is not
    // kept.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    // The comparison covers the handle passed and the number of calls: a second removal would make
    // the vector longer.
    EXPECT_EQ(s_Removed, std::vector<int32_t>{5});
}

TEST_F(LightTest, RemapVisitsTheCookieThenTheFlare)
{
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack ? "writing back" : "reading only");
        Light* light = NewObject<Light>();
        light->SetCookie(PPtr<Texture>(int32_t(20)));
        light->SetFlare(30);
        SharedLightData* held = light->GetSharedLightDataPtr();
        // Holding the record makes any write go into a copy, so a changed pointer reveals whether
        // the remap wrote.
        held->Retain();
        // The functor answers each ID with that ID plus 100 and records what it was asked, so 20
        // becomes 120 and 30 becomes 130 when written back.
        RecordingIDFunctor functor(100);
        InstanceIDRemapTransfer transfer(&functor, writeBack);
        light->TransferInstanceIDRemap(transfer);
        std::vector<int32_t> seen;
        for (const auto& entry : functor.seen)
            seen.push_back(entry.first);
        // The game object reference of the component part comes first.
        EXPECT_EQ(seen, (std::vector<int32_t>{0, 20, 30}));
        EXPECT_EQ(light->GetCookie().GetInstanceID(), writeBack ? 120 : 20);
        EXPECT_EQ(light->GetFlare(), writeBack ? 130 : 30);
        // Only a writing remap makes the record private; the holder keeps its values either way.
        EXPECT_EQ(light->GetSharedLightDataPtr() != held, writeBack);
        // The old record keeps 20 even when the light itself has moved on to 120.
        EXPECT_EQ(held->m_Cookie.GetInstanceID(), 20);
        held->Release();
    }
}

namespace
{
class LightSwitchTest : public LightTest
{
protected:
    // Runs from SetUp while the light world is being built, through the callback passed to it,
    // which is early enough for these classes to be numbered with the others.
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterGraphicsSettingsClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
    }
    static GraphicsSettings* NewSettings()
    {
        return static_cast<GraphicsSettings*>(Object::Produce(GraphicsSettings::GetClassTypeRecord(),
                                                              GraphicsSettings::GetClassTypeRecord(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    }
};
} // namespace

// Loading graphics settings that switch lights to linear intensity has every light recompute its
// colour, through the walk the lighting class start-up gives the settings.
TEST_F(LightSwitchTest, ReadingTheLinearIntensitySwitchRecomputesEveryLight)
{
    // Must run before the settings are read, since it installs the walk over the lights that the
    // read sets off.
    InitializeLightingClass();
    GraphicsSettings* settings = NewSettings();
    // Puts the settings in the slot for graphics settings, making this object the active one that
    // the later read changes.
    SetManagerInTable(kGraphicsSettingsSlot, settings);
    Light* light = NewLight(kLightPoint);
    light->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    light->SetIntensity(2.0f);
    // Legacy intensity: the colour is scaled before it is taken to linear, sRGB 1.0 stays 1.0.
    EXPECT_FLOAT_EQ(light->GetSharedLightData().m_FinalColor.r, 1.0f);

    // A second settings object serves just as the source of bytes with the switch on, so the
    // active one changes through reading alone.
    GraphicsSettings* stored = NewSettings();
    stored->m_LightsUseLinearIntensity = true;
    ByteArray bytes = WriteToBytes(*stored);
    // The light is not touched here. Its final colour can change only through the recompute set
    // off by this read: from 1.0 to 2 * 0.21404114, about 0.428.
    ReadFromBytes(bytes, *settings);
    // Linear intensity: sRGB 0.5 is 0.21404114 linear (IEC 61966-2-1), then scaled by 2.
    EXPECT_NEAR(light->GetSharedLightData().m_FinalColor.r, 2.0f * 0.21404114f, 1e-5f);

    // The slot is emptied before the class is cleaned up, so the table no longer names the test's
    // settings.
    SetManagerInTable(kGraphicsSettingsSlot, nullptr);
    CleanupLightingClass();
    EXPECT_EQ(GetLightDataHooks().lightsUseLinearIntensity, nullptr);
}

// A light's cookie resolves to the live texture it names, through the description the lighting
// class start installs; a cookie whose texture is gone leaves the light without one.
TEST_F(LightSwitchTest, ACookieResolvesToItsLiveTexture)
{
    InitializeLightingClass();
    // The texture takes its device ID from the backend device.
    GfxDeviceNull device;
    // The device lives on this function's stack, so the pointer set here has to be taken back
    // before the test returns.
    SetBackendGfxDevice(&device);
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    // The test stops if the texture cannot be set up, since the ID and the sizes checked below
    // come from it.
    ASSERT_TRUE(texture->InitTexture(32, 16, 4, 0, 1, -1, 0));
    Light* light = NewLight(kLightSpot);
    light->SetCookie(PPtr<Texture>(texture));
    // The cookie description is filled in by this call; the test makes it explicitly after setting
    // the cookie.
    light->GetSharedLightDataPtr()->UpdateCookieInfo();
    const SharedLightData& data = light->GetSharedLightData();
    EXPECT_EQ(data.m_HasCookie, 1);
    // Rules out a match of two zeros in the next check, as 0 is also the ID of a light without a
    // cookie.
    EXPECT_NE(texture->GetTextureID(), 0);
    EXPECT_EQ(data.m_CookieInfo.m_TextureID, texture->GetTextureID());
    EXPECT_EQ(data.m_CookieInfo.m_Width, 32);
    EXPECT_EQ(data.m_CookieInfo.m_Height, 16);
    // A plain texture (usage mode 0) decodes as stored.
    const float plain[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data.m_CookieInfo.m_DecodeValues[i], plain[i]) << i;

    // The light is not told. It still names the destroyed texture, and the next update has to find
    // that nothing lives under that reference.
    DestroyObjectImmediate(texture, false);
    light->SetIntensity(1.5f);
    light->GetSharedLightDataPtr()->UpdateCookieInfo();
    EXPECT_EQ(light->GetSharedLightData().m_HasCookie, 0);
    // The description is reset along with the flag, so no ID of a dead texture is left in the
    // record.
    EXPECT_EQ(light->GetSharedLightData().m_CookieInfo.m_TextureID, 0);
    CleanupLightingClass();
    // Withdraws the device while it still exists; it is destroyed at the end of this scope.
    SetBackendGfxDevice(nullptr);
    EXPECT_EQ(GetLightDataHooks().describeCookie, nullptr);
}
