// The render settings: defaults and consistency, the stored form with its older versions, the
// runtime ambient probe, the indirect specular colour, fog, and what applying writes into the
// global shader state and the device's built-in values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Lights/Tests/LightTestSupport.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"

namespace
{
// sRGB 0.5 made linear, and linear 0.5 made sRGB, by the standard curves.
constexpr float kHalfToLinear = 0.2140411f;
// The encoding curve gives 1.055 * 0.5^(1/2.4) - 0.055 = 0.7353570; the decoding one gives ((0.5 +
// 0.055) / 1.055)^2.4 = 0.2140411.
constexpr float kHalfToGamma = 0.7353570f;
// Must not be 0, the hook's answer for a missing resource. The tests create no object under this
// ID, so they compare the ID and never the resolved cookie.
constexpr int32_t kSoftCookieID = 4242;

// At file scope because the colour space hook is a plain function pointer, whose lambda cannot
// capture the fixture. 1 selects linear space, 0 gamma.
int s_ColorSpace = 0;

// Replaces the colour space and resource hooks for the length of a test and destroys the settings
// made through Make.
class RenderSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests change this shared value, so each one starts again from gamma space.
        s_ColorSpace = 0;
        m_PreviousColorSpace = GetTextureHooks().activeColorSpace;
        GetTextureHooks().activeColorSpace = [] { return s_ColorSpace; };
        // Starts from empty hooks, so setDefaultReflection is null and ApplySettings skips the
        // reflection step.
        RenderSettingsHooks hooks;
        // Both the class and the name must match, so a lookup with the wrong class ID gets 0 and
        // shows up as a missing cookie.
        hooks.findBuiltinResourceID = [](int32_t classID, const char* name)
        { return classID == kClassIDTexture2D && std::strcmp(name, "Soft.psd") == 0 ? kSoftCookieID : 0; };
        m_PreviousHooks = SetRenderSettingsHooks(hooks);
    }
    void TearDown() override
    {
        // The slot is emptied before the objects go, so the manager table does not keep a pointer
        // to destroyed settings.
        SetManagerInTable(kRenderSettingsSlot, nullptr);
        for (Object* object : m_Made)
            DestroyObjectImmediate(object, true);
        // Put back after the objects are destroyed, so their destruction still runs under the
        // test's hooks.
        SetRenderSettingsHooks(m_PreviousHooks);
        GetTextureHooks().activeColorSpace = m_PreviousColorSpace;
    }

    // The result is recorded for TearDown, so a test must not destroy it itself. A new object
    // already has its default values, including the cookie ID found through the hook.
    RenderSettings* Make()
    {
        RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetClassTypeRecord(),
                                                                                RenderSettings::GetClassTypeRecord(), 0,
                                                                                kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(settings);
        return settings;
    }
    // A material on a shader with one pass is enough here: the tests need the skybox reference to
    // resolve to a material, not to draw.
    Material* SkyMaterial() { return m_Scope.Create(m_Scope.MakeShader("Test/Sky", {}, {MaterialTestScope::Pass()})); }

    // The first member, so it is built before the others and destroyed after them. The function
    // for the manager classes comes before the one for RenderSettings, which derives from one of
    // them.
    MaterialTestScope m_Scope{&RegisterGameManagerClasses, &RegisterRenderSettingsClass};
    std::vector<Object*> m_Made;
    RenderSettingsHooks m_PreviousHooks;
    int (*m_PreviousColorSpace)() = nullptr;
};

// The stored record of an older version, with only the fields its conversions read; a field whose
// name is null is left out.
struct StoredSettings
{
    // With no changes the record is a current one in trilight mode, so a case states just the
    // fields in which it differs.
    int version = 8;
    const char* ambientLightName = nullptr; // "m_AmbientLight" or its old name "m_Ambient"
    // Differs from the three colours below in every case that reads it, so a result shows which
    // stored field it came from.
    ColorRGBA ambientLight{0.2f, 0.4f, 0.6f, 1.0f};
    ColorRGBA sky{0.1f, 0.2f, 0.3f, 1.0f};
    ColorRGBA equator{0.4f, 0.4f, 0.4f, 1.0f};
    ColorRGBA ground{0.05f, 0.05f, 0.05f, 1.0f};
    const char* intensityName = "m_AmbientIntensity"; // or its old name "m_AmbientSkyboxAmount"
    float intensity = 1.0f;
    int32_t mode = 1;
    float reflectionIntensity = 1.0f;
    const char* shadowColorName = "m_SubtractiveShadowColor"; // or "m_MixedShadowColor"
    ColorRGBA shadowColor{0.3f, 0.3f, 0.3f, 1.0f};

    static const char* GetTypeString() { return "RenderSettings"; }
    // One function serves both for writing the bytes and for building the type tree, so the two
    // agree for any choice of names. The order differs from the real layout, which is fine because
    // the safe read matches fields by name.
    template <class V> void Transfer(V& transfer)
    {
        // The version travels in the type tree and decides which conversions the reader runs.
        transfer.SetVersion(version);
        if (ambientLightName != nullptr)
            transfer.Transfer(ambientLight, ambientLightName);
        transfer.Transfer(sky, "m_AmbientSkyColor");
        transfer.Transfer(equator, "m_AmbientEquatorColor");
        transfer.Transfer(ground, "m_AmbientGroundColor");
        transfer.Transfer(intensity, intensityName);
        transfer.Transfer(mode, "m_AmbientMode");
        transfer.Transfer(shadowColor, shadowColorName);
        transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
    }
};

// Alpha is compared as well, since folding an intensity into a colour scales all four components.
// The tolerance absorbs the rounding of the sRGB curves.
void ExpectColor(const ColorRGBA& actual, const ColorRGBA& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

void ExpectVector(const Vector4f& actual, const Vector4f& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Little-endian bytes of the stored form, written field by field from the documented layout.
struct ExpectedBytes
{
    std::vector<uint8_t> bytes;
    // Copies the value's memory as it is, which matches the stored form on a little-endian
    // machine.
    void Int(int32_t value) { Raw(&value, 4); }
    void Long(int64_t value) { Raw(&value, 8); }
    void Float(float value) { Raw(&value, 4); }
    void Color(float r, float g, float b, float a) { Float(r), Float(g), Float(b), Float(a); }
    // An empty reference takes 12 bytes: a 4-byte zero followed by an 8-byte zero.
    void NoReference() { Int(0), Long(0); }
    void Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};
} // namespace

// Pins the exact layout and the default values together: moving, adding or resizing a field
// changes these bytes and breaks reading by position.
TEST_F(RenderSettingsTest, StoredBytesOfTheDefaults)
{
    RenderSettings* settings = Make();
    // Shows that creating the object already looked up the built-in cookie.
    EXPECT_EQ(settings->m_SpotCookie.GetInstanceID(), kSoftCookieID);
    // Cleared so that the cookie's place in the expected bytes is a plain empty reference that
    // does not depend on the hook's ID.
    settings->m_SpotCookie = PPtr<Object>();
    ExpectedBytes e;
    e.Int(0); // fog off, padded to four bytes
    e.Color(0.5f, 0.5f, 0.5f, 1.0f);
    // kFogExponentialSquared, followed by the density and the linear start and end, which are
    // stored whatever the mode.
    e.Int(3);
    e.Float(0.01f);
    e.Float(0.0f);
    e.Float(300.0f);
    // Sky, equator and ground colours, then the ambient intensity and mode 0, kAmbientSkybox.
    e.Color(0.212f, 0.227f, 0.259f, 1.0f);
    e.Color(0.114f, 0.125f, 0.133f, 1.0f);
    e.Color(0.047f, 0.043f, 0.035f, 1.0f);
    e.Float(1.0f);
    e.Int(0);
    e.Color(0.42f, 0.478f, 0.627f, 1.0f);
    e.NoReference(); // skybox material
    // Halo strength, flare strength and flare fade speed, equal to the kDefault constants that
    // lights see without active settings.
    e.Float(0.5f);
    e.Float(1.0f);
    e.Float(3.0f);
    e.NoReference(); // halo texture
    e.NoReference(); // spot cookie
    // Default reflection mode, resolution and bounces, then the reflection intensity.
    e.Int(0);
    e.Int(128);
    e.Int(1);
    e.Float(1.0f);
    e.NoReference(); // custom reflection
    // The stored ambient probe: 3 channels of 9 coefficients, 108 bytes. The probe in use is
    // derived at run time and has no place in the record.
    for (int i = 0; i < 27; ++i)
        e.Float(0.0f);
    e.NoReference(); // generated reflection
    e.NoReference(); // sun
    // The indirect specular colour is computed, yet it is stored too; its default is opaque black.
    e.Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Six colours of 16 bytes (96), six references of 12 (72), the 27 probe floats (108) and
    // fourteen 4-byte values (56) make 332. Checked first, so a slip in the expected bytes is not
    // taken for a wrong layout.
    ASSERT_EQ(e.bytes.size(), 332u);
    EXPECT_EQ(ToVector(WriteObjectBytes(*settings)), e.bytes);
}

TEST_F(RenderSettingsTest, TypeTreeOrderAndRemapOrder)
{
    RenderSettings* settings = Make();
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root->m_Version, 8);
    // The stored order, which is not the order of the members in the class; m_AmbientProbeInUse is
    // missing because it is not saved.
    const char* names[] = {"m_Fog",
                           "m_FogColor",
                           "m_FogMode",
                           "m_FogDensity",
                           "m_LinearFogStart",
                           "m_LinearFogEnd",
                           "m_AmbientSkyColor",
                           "m_AmbientEquatorColor",
                           "m_AmbientGroundColor",
                           "m_AmbientIntensity",
                           "m_AmbientMode",
                           "m_SubtractiveShadowColor",
                           "m_SkyboxMaterial",
                           "m_HaloStrength",
                           "m_FlareStrength",
                           "m_FlareFadeSpeed",
                           "m_HaloTexture",
                           "m_SpotCookie",
                           "m_DefaultReflectionMode",
                           "m_DefaultReflectionResolution",
                           "m_ReflectionBounces",
                           "m_ReflectionIntensity",
                           "m_CustomReflection",
                           "m_AmbientProbe",
                           "m_GeneratedSkyboxReflection",
                           "m_Sun",
                           "m_IndirectSpecularColor"};
    // An assertion, because the walk below steps through the children by this count and would
    // otherwise run past the last one.
    ASSERT_EQ(root.CountChildren(), std::size(names));
    TypeTreeIterator child = root.Children();
    for (const char* name : names)
    {
        EXPECT_STREQ(child.Name(), name);
        child = child.Next();
    }
    // The members are all PPtr<Object>, but the tree must carry the concrete type names.
    EXPECT_STREQ(root.FindChild("m_SkyboxMaterial").Type(), "PPtr<Material>");
    EXPECT_STREQ(root.FindChild("m_SpotCookie").Type(), "PPtr<Texture2D>");
    EXPECT_STREQ(root.FindChild("m_CustomReflection").Type(), "PPtr<Cubemap>");
    EXPECT_STREQ(root.FindChild("m_Sun").Type(), "PPtr<Light>");
    EXPECT_STREQ(root.FindChild("m_AmbientProbe").Type(), "SphericalHarmonicsL2");

    // The IDs rise in stored order, so a reference that is skipped or visited out of turn shows up
    // in the list of seen IDs.
    settings->m_SkyboxMaterial = PPtr<Object>(int32_t(10));
    settings->m_HaloTexture = PPtr<Object>(int32_t(12));
    settings->m_SpotCookie = PPtr<Object>(int32_t(14));
    settings->m_CustomReflection = PPtr<Object>(int32_t(16));
    settings->m_GeneratedSkyboxReflection = PPtr<Object>(int32_t(18));
    settings->m_Sun = PPtr<Object>(int32_t(20));
    // The functor maps an ID to itself plus 100, so the sun's 20 has to come back as 120.
    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer transfer(&functor, true);
    settings->TransferInstanceIDRemap(transfer);
    std::vector<int32_t> seen;
    for (const auto& entry : functor.seen)
        seen.push_back(entry.first);
    // The first of each pair is the ID before remapping.
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(settings->m_Sun.GetInstanceID(), 120);
}

// Both readers get the same bytes: the binary one goes by position alone, the safe one matches
// them through the type tree.
TEST_F(RenderSettingsTest, BinaryAndSafeRoundTrips)
{
    RenderSettings* settings = Make();
    // The changed values differ from the defaults, so a field that is not read cannot pass by
    // accident. They also lie within the ranges CheckConsistency keeps, which would leave them
    // alone.
    settings->m_Fog = true;
    settings->m_FogMode = kFogLinear;
    settings->m_LinearFogEnd = 55.0f;
    settings->m_AmbientMode = kAmbientCustom;
    // The last of the 27 coefficients: it arrives intact just when the whole array has been
    // transferred.
    settings->m_AmbientProbe.sh[26] = 0.75f;
    settings->m_ReflectionBounces = 4;
    settings->m_SkyboxMaterial = PPtr<Object>(int32_t(30));
    ByteArray bytes = WriteObjectBytes(*settings);
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        RenderSettings* copy = Make();
        if (safe)
            SafeReadObjectBytes(*copy, tree, bytes);
        else
            ReadObjectBytes(*copy, bytes);
        EXPECT_TRUE(copy->m_Fog);
        EXPECT_EQ(copy->m_FogMode, kFogLinear);
        EXPECT_EQ(copy->m_LinearFogEnd, 55.0f);
        EXPECT_EQ(copy->m_AmbientMode, kAmbientCustom);
        EXPECT_EQ(copy->m_AmbientProbe.sh[26], 0.75f);
        EXPECT_EQ(copy->m_ReflectionBounces, 4);
        EXPECT_EQ(copy->m_SkyboxMaterial.GetInstanceID(), 30);
        // Writing the copy again also covers the fields that are not compared one by one above.
        EXPECT_EQ(ToVector(WriteObjectBytes(*copy)), ToVector(bytes));
    }
}

// Older records are read by field names; each version's meaning is turned into today's.
TEST_F(RenderSettingsTest, SafeReadOfOlderVersions)
{
    // Registers the old field names; without them "m_Ambient" and "m_AmbientSkyboxAmount" would
    // match no field and the defaults would stay.
    InitializeRenderSettingsClass();
    struct Case
    {
        const char* name;
        int colorSpace;
        // The record to read; the members after it are what the settings must hold afterwards.
        StoredSettings stored;
        ColorRGBA sky, equator, ground;
        float intensity;
        int32_t mode;
        float reflectionIntensity;
        ColorRGBA shadow;
    };
    // Applies a change to a default record and returns it, so that a table row can build its
    // record in place.
    auto stored = [](auto change)
    {
        StoredSettings s;
        change(s);
        return s;
    };
    const ColorRGBA storedSky(0.1f, 0.2f, 0.3f, 1.0f);
    const ColorRGBA storedEquator(0.4f, 0.4f, 0.4f, 1.0f);
    const ColorRGBA storedGround(0.05f, 0.05f, 0.05f, 1.0f);
    // The single ambient colour of version 1. It must end up in sky, equator and ground alike,
    // with the mode turned from 1 to 3, kAmbientFlat.
    const ColorRGBA single(0.2f, 0.4f, 0.6f, 1.0f);
    const ColorRGBA shadow(0.3f, 0.3f, 0.3f, 1.0f);
    // Expected where "m_MixedShadowColor" appears in a version 8 record: that name counts for
    // version 7 and older, so the field goes unread and the default remains.
    const ColorRGBA defaultShadow(0.42f, 0.478f, 0.627f, 1.0f);
    // The single colour times the stored intensity 0.5. Alpha is scaled too, from 1 to 0.5.
    const ColorRGBA halfSingle(0.1f, 0.2f, 0.3f, 0.5f);
    // The conversions add up, so an older record passes through the newer steps as well. Up to
    // version 6 the colours are multiplied by the intensity, which itself stays: sky 0.1 at
    // intensity 2 gives 0.2. Version 5 in linear space first makes the reflection intensity sRGB
    // (0.5 to 0.7353570), and the ambient intensity too, but that one in skybox mode and not in
    // trilight. Version 4 in flat mode copies the equator colour to the sky.
    const Case cases[] = {
        {"current", 1, stored([](StoredSettings&) {}), storedSky, storedEquator, storedGround, 1.0f, 1, 1.0f, shadow},
        {"v8 ignores the mixed shadow colour", 1,
         stored([](StoredSettings& s) { s.shadowColorName = "m_MixedShadowColor"; }), storedSky, storedEquator,
         storedGround, 1.0f, 1, 1.0f, defaultShadow},
        {"v7 mixed shadow colour", 1,
         stored([](StoredSettings& s) { s.version = 7, s.shadowColorName = "m_MixedShadowColor"; }), storedSky,
         storedEquator, storedGround, 1.0f, 1, 1.0f, shadow},
        {"v6 intensity folded into the colours", 0,
         stored([](StoredSettings& s) { s.version = 6, s.intensity = 2.0f; }), ColorRGBA(0.2f, 0.4f, 0.6f, 2.0f),
         ColorRGBA(0.8f, 0.8f, 0.8f, 2.0f), ColorRGBA(0.1f, 0.1f, 0.1f, 2.0f), 2.0f, 1, 1.0f, shadow},
        {"v5 trilight in linear space keeps the intensity", 1,
         stored([](StoredSettings& s) { s.version = 5, s.intensity = 0.5f, s.reflectionIntensity = 0.5f; }),
         ColorRGBA(0.05f, 0.1f, 0.15f, 0.5f), ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f),
         ColorRGBA(0.025f, 0.025f, 0.025f, 0.5f), 0.5f, 1, kHalfToGamma, shadow},
        {"v5 skybox mode in linear space", 1,
         stored([](StoredSettings& s) { s.version = 5, s.mode = 0, s.intensity = 0.5f; }),
         ColorRGBA(0.1f * kHalfToGamma, 0.2f * kHalfToGamma, 0.3f * kHalfToGamma, kHalfToGamma),
         ColorRGBA(0.4f * kHalfToGamma, 0.4f * kHalfToGamma, 0.4f * kHalfToGamma, kHalfToGamma),
         ColorRGBA(0.05f * kHalfToGamma, 0.05f * kHalfToGamma, 0.05f * kHalfToGamma, kHalfToGamma), kHalfToGamma, 0,
         1.0f, shadow},
        {"v5 skybox mode in gamma space, old intensity name", 0,
         stored([](StoredSettings& s)
                { s.version = 5, s.mode = 0, s.intensity = 0.5f, s.intensityName = "m_AmbientSkyboxAmount"; }),
         ColorRGBA(0.05f, 0.1f, 0.15f, 0.5f), ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f),
         ColorRGBA(0.025f, 0.025f, 0.025f, 0.5f), 0.5f, 0, 1.0f, shadow},
        {"v4 flat takes the equator colour", 0, stored([](StoredSettings& s) { s.version = 4, s.mode = 3; }),
         storedEquator, storedEquator, storedGround, 1.0f, 3, 1.0f, shadow},
        {"v1 single ambient colour", 0,
         stored([](StoredSettings& s) { s.version = 1, s.ambientLightName = "m_AmbientLight", s.intensity = 0.5f; }),
         halfSingle, halfSingle, halfSingle, 0.5f, 3, 1.0f, shadow},
        {"v1 under the old name", 0, stored([](StoredSettings& s) { s.version = 1, s.ambientLightName = "m_Ambient"; }),
         single, single, single, 1.0f, 3, 1.0f, shadow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the read, because the version 5 conversions ask for the colour space while
        // the record is being loaded.
        s_ColorSpace = c.colorSpace;
        // A copy, because the cases are const and Transfer is not.
        StoredSettings s = c.stored;
        ByteArray bytes = WriteToBytes(s);
        TypeTree tree;
        BuildTypeTree(s, tree);
        // New settings for each case, so a field missing from the record shows its default and not
        // the value of the case before.
        RenderSettings* settings = Make();
        SafeReadObjectBytes(*settings, tree, bytes);
        ExpectColor(settings->m_AmbientSkyColor, c.sky);
        ExpectColor(settings->m_AmbientEquatorColor, c.equator);
        ExpectColor(settings->m_AmbientGroundColor, c.ground);
        EXPECT_NEAR(settings->m_AmbientIntensity, c.intensity, 1e-6f);
        EXPECT_EQ(settings->m_AmbientMode, c.mode);
        EXPECT_NEAR(settings->m_ReflectionIntensity, c.reflectionIntensity, 1e-6f);
        ExpectColor(settings->m_SubtractiveShadowColor, c.shadow);
    }
    // Undoes the class start above, then drops the registry of old names that it filled, so later
    // tests start without either.
    CleanupRenderSettingsClass();
    DestroyRenamedFieldRegistry();
}

// Each case breaks one rule on otherwise default settings and checks the value after the
// correction.
TEST_F(RenderSettingsTest, ConsistencyKeepsValuesInRange)
{
    struct Case
    {
        const char* name;
        // Plain function pointers, which the lambdas in the table convert to because they capture
        // nothing.
        void (*change)(RenderSettings&);
        bool (*holds)(const RenderSettings&);
    };
    // Bounces stay within 1 to 5 and the fog density within 0 to 1. A linear fog end that is not
    // beyond its start moves to 0.01 past it: 20 and 20 become 20 and 20.01. The exact comparison
    // holds because the expected value is the same float sum.
    const Case cases[] = {
        {"no bounces become one", [](RenderSettings& s) { s.m_ReflectionBounces = 0; },
         [](const RenderSettings& s) { return s.m_ReflectionBounces == 1; }},
        {"nine bounces become five", [](RenderSettings& s) { s.m_ReflectionBounces = 9; },
         [](const RenderSettings& s) { return s.m_ReflectionBounces == 5; }},
        {"resolution one becomes two", [](RenderSettings& s) { s.m_DefaultReflectionResolution = 1; },
         [](const RenderSettings& s) { return s.m_DefaultReflectionResolution == 2; }},
        {"density below zero", [](RenderSettings& s) { s.m_FogDensity = -0.5f; },
         [](const RenderSettings& s) { return s.m_FogDensity == 0.0f; }},
        {"density above one", [](RenderSettings& s) { s.m_FogDensity = 3.0f; },
         [](const RenderSettings& s) { return s.m_FogDensity == 1.0f; }},
        {"halo above one", [](RenderSettings& s) { s.m_HaloStrength = 1.5f; },
         [](const RenderSettings& s) { return s.m_HaloStrength == 1.0f; }},
        {"fog end at its start", [](RenderSettings& s) { s.m_LinearFogStart = s.m_LinearFogEnd = 20.0f; },
         [](const RenderSettings& s) { return s.m_LinearFogEnd == 20.0f + 0.01f; }},
        {"fog end after its start stays", [](RenderSettings& s) { s.m_LinearFogStart = 5.0f; },
         [](const RenderSettings& s) { return s.m_LinearFogEnd == 300.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSettings* settings = Make();
        c.change(*settings);
        // Called directly, since setting the public fields corrects nothing by itself.
        settings->CheckConsistency();
        EXPECT_TRUE(c.holds(*settings));
    }
}

// The test stays in gamma space, yet expects linear coefficients: the probe in use is linear in
// both colour spaces.
TEST_F(RenderSettingsTest, AmbientProbeInUse)
{
    RenderSettings* settings = Make();
    const ColorRGBA half(0.5f, 0.5f, 0.5f, 1.0f);
    settings->m_AmbientSkyColor = half;
    // Without a material the skybox mode falls back to the flat sky colour, so both modes must
    // give the same probe.
    for (int32_t mode : {int32_t(kAmbientFlat), int32_t(kAmbientSkybox)})
    {
        SCOPED_TRACE(mode == kAmbientFlat ? "flat" : "skybox mode without a skybox");
        settings->m_AmbientMode = mode;
        settings->UpdateAmbientProbeInUse();
        for (int channel = 0; channel < 3; ++channel)
        {
            // A flat colour lands in coefficient 0 as its plain linear value, 0.5 to 0.2140411,
            // without a basis factor.
            EXPECT_NEAR(settings->m_AmbientProbeInUse.GetCoefficient(channel, 0), kHalfToLinear, 1e-6f);
            for (int i = 1; i < 9; ++i)
                EXPECT_EQ(settings->m_AmbientProbeInUse.GetCoefficient(channel, i), 0.0f) << channel << " " << i;
        }
    }

    // Trilight with the three colours equal has no up or down light: the same as flat.
    settings->m_AmbientMode = kAmbientTrilight;
    // The sky still has the same grey from above, so the three colours are now equal.
    settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor = half;
    settings->UpdateAmbientProbeInUse();
    EXPECT_NEAR(settings->m_AmbientProbeInUse.GetCoefficient(1, 0), kHalfToLinear, 1e-6f);
    EXPECT_EQ(settings->m_AmbientProbeInUse.GetCoefficient(1, 1), 0.0f);
    // A brighter sky than ground lights from above: the y-linear term (coefficient 1, whose basis
    // function is -0.4886 y) turns positive; nothing lights along x or z.
    settings->m_AmbientSkyColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    // Sky 1, equator 0.5 and ground 0 give a light that changes along y alone.
    settings->m_AmbientGroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    settings->UpdateAmbientProbeInUse();
    EXPECT_GT(settings->m_AmbientProbeInUse.GetCoefficient(0, 1), 0.0f);
    EXPECT_EQ(settings->m_AmbientProbeInUse.GetCoefficient(0, 2), 0.0f);
    EXPECT_EQ(settings->m_AmbientProbeInUse.GetCoefficient(0, 3), 0.0f);

    // Custom copies the stored probe unscaled; the skybox scales it by the intensity made linear.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        settings->m_AmbientProbe.sh[i] = float(i + 1);
    // Chosen so that scaling would show: the custom mode must ignore it, the skybox mode must use
    // it as 0.2140411.
    settings->m_AmbientIntensity = 0.5f;
    settings->m_AmbientMode = kAmbientCustom;
    settings->UpdateAmbientProbeInUse();
    EXPECT_EQ(settings->m_AmbientProbeInUse, settings->m_AmbientProbe);
    settings->m_AmbientMode = kAmbientSkybox;
    // With a material that resolves, the skybox mode takes the stored probe in place of the sky
    // colour.
    settings->m_SkyboxMaterial = PPtr<Object>(SkyMaterial());
    settings->UpdateAmbientProbeInUse();
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(settings->m_AmbientProbeInUse.sh[i], float(i + 1) * kHalfToLinear, 1e-5f) << i;
}

// The stored probe is the source: the test fills m_AmbientProbe and never updates the probe in
// use.
TEST_F(RenderSettingsTest, IndirectSpecularColour)
{
    RenderSettings* settings = Make();
    // Red 0.5, green 0.25 and blue left at 0, so channels that are swapped show up.
    settings->m_AmbientProbe.GetCoefficient(0, 0) = 0.5f;
    settings->m_AmbientProbe.GetCoefficient(1, 0) = 0.25f;
    settings->m_ReflectionIntensity = 0.5f;
    settings->UpdateIndirectSpecularColor();
    // Without a skybox material the result is opaque black, whatever the probe and the reflection
    // intensity hold.
    ExpectColor(settings->m_IndirectSpecularColor, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));

    settings->m_SkyboxMaterial = PPtr<Object>(SkyMaterial());
    s_ColorSpace = 1;
    settings->UpdateIndirectSpecularColor();
    // Each constant term times the reflection intensity: 0.5 * 0.5 = 0.25 and 0.25 * 0.5 = 0.125.
    // Alpha is 0.5 in both colour spaces.
    ExpectColor(settings->m_IndirectSpecularColor, ColorRGBA(0.25f, 0.125f, 0.0f, 0.5f));
    // Gamma space: the linear values made sRGB (0.25 -> 0.5370987, 0.125 -> 0.3885729).
    s_ColorSpace = 0;
    settings->UpdateIndirectSpecularColor();
    // The curve comes after the multiplication, as 0.25 and 0.125 are the values being encoded;
    // alpha is not converted.
    ExpectColor(settings->m_IndirectSpecularColor, ColorRGBA(0.5370987f, 0.3885729f, 0.0f, 0.5f));
}

// Calls the computation alone, which needs neither a device nor a pass context.
TEST_F(RenderSettingsTest, FogValues)
{
    struct Case
    {
        const char* name;
        bool fog;
        int32_t mode;
        float start, end, density;
        FogValues expected;
    };
    // The params are density / sqrt(ln 2), density / ln 2, -1 / (end - start) and end / (end -
    // start). For 0 to 300 at 0.01 that is 0.0120, 0.0144, -1/300 and 1, so a linear factor z * d
    // + w falls from 1 at the start to 0 at the end. The last two are 0 in the exponential modes,
    // and also when start and end nearly meet, as 20 and 20.00005 do, which avoids a huge
    // quotient. Fog that is off or in mode 0 gets the far range 10000 to 20000 and no density.
    const Case cases[] = {
        {"linear",
         true,
         1,
         0.0f,
         300.0f,
         0.01f,
         {0.0f, 300.0f, 0.01f, Vector4f(0.012011224f, 0.01442695f, -1.0f / 300.0f, 1.0f), 1}},
        {"linear with start at end",
         true,
         1,
         20.0f,
         20.00005f,
         0.01f,
         {20.0f, 20.00005f, 0.01f, Vector4f(0.012011224f, 0.01442695f, 0.0f, 0.0f), 1}},
        {"exponential", true, 2, 0.0f, 300.0f, 0.5f, {0.0f, 300.0f, 0.5f, Vector4f(0.6005612f, 0.7213475f, 0, 0), 2}},
        {"squared exponential",
         true,
         3,
         0.0f,
         300.0f,
         0.1f,
         {0.0f, 300.0f, 0.1f, Vector4f(0.12011224f, 0.1442695f, 0, 0), 3}},
        {"mode 0", true, 0, 0.0f, 300.0f, 0.01f, {10000.0f, 20000.0f, 0.0f, Vector4f(0, 0, 0, 0), 0}},
        {"fog off", false, 1, 0.0f, 300.0f, 0.01f, {10000.0f, 20000.0f, 0.0f, Vector4f(0, 0, 0, 0), 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // CheckConsistency is not called on it, so the nearly equal start and end reach the
        // computation uncorrected.
        RenderSettings* settings = Make();
        settings->m_Fog = c.fog;
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_FogDensity = c.density;
        const FogValues fog = settings->ComputeFogValues();
        // Start, end and density are passed through or set to constants, so they match exactly;
        // the params are calculated and get a tolerance.
        EXPECT_EQ(fog.start, c.expected.start);
        EXPECT_EQ(fog.end, c.expected.end);
        EXPECT_EQ(fog.density, c.expected.density);
        ExpectVector(fog.params, c.expected.params, 1e-7f);
        EXPECT_EQ(fog.keywordMode, c.expected.keywordMode);
    }
    // 0.1^2 * 10^2 is 1, so the amount is 1 - exp(-1) = 0.6321206.
    EXPECT_NEAR(ComputeExp2FogAmount(0.1f, 10.0f), 0.6321206f, 1e-6f);
    // Zero density gives 1 - exp(0), exactly 0, so fog without density does not dim a flare.
    EXPECT_EQ(ComputeExp2FogAmount(0.0f, 10.0f), 0.0f);
}

// Applying on a null device and the global pass context: built-in values, keywords and properties.
class RenderSettingsApplyTest : public RenderSettingsTest
{
protected:
    // The base comes first, so its hooks are in place before the global state is built. The tests
    // look built-ins up by name, so the names must be initialized too.
    void SetUp() override
    {
        RenderSettingsTest::SetUp();
        InitializeBuiltinShaderParamNames();
        InitializeGlobalPassState();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is a member of this fixture, so the global pointer to it is cleared before
        // the fixture is destroyed. The steps run in the reverse order of SetUp.
        SetGfxDevice(nullptr);
        CleanupGlobalPassState();
        RenderSettingsTest::TearDown();
    }
    // ASSERT macros need a void function, so a name that is not found records a failure and
    // returns -1 in all components instead of reading at a negative index.
    Vector4f Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return index >= 0 ? m_Device.GetBuiltinState().vectors[index] : Vector4f(-1, -1, -1, -1);
    }
    Vector4f GlobalVector(const char* name)
    {
        // Searches by property ID and vector type, so a property of that name stored as another
        // type is not found.
        const ShaderPropertySheet& sheet = GetGlobalPassContext()->GetProperties();
        const int index = sheet.FindPropertyIndex(GetPropertyNameID(name), kShaderPropVector);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? sheet.GetVector(index) : Vector4f(-1, -1, -1, -1);
    }
    // Lists the enabled names in a fixed order, so one comparison shows both that the right
    // keyword is on and that the others are off.
    std::vector<std::string> FogKeywords()
    {
        std::vector<std::string> names;
        for (const char* name : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            if (GetGlobalPassContext()->keywords.IsEnabled(GetOrAddShaderKeyword(name)))
                names.push_back(name);
        return names;
    }

    // The tests read back what was written from its built-in state. Googletest builds a new
    // fixture for each test, so no values carry over.
    GfxDeviceNull m_Device;
};

TEST_F(RenderSettingsApplyTest, LinearFogSetsItsKeywordAndBuiltins)
{
    RenderSettings* settings = Make();
    settings->m_Fog = true;
    settings->m_FogMode = kFogLinear;
    // Left on as if by an earlier mode: applying linear fog has to clear it, not merely add its
    // own keyword.
    GetGlobalPassContext()->keywords.Enable(GetOrAddShaderKeyword("FOG_EXP2"));
    settings->ApplyFog();
    EXPECT_EQ(FogKeywords(), std::vector<std::string>{"FOG_LINEAR"});
    // From the default density 0.01 and the default range 0 to 300, the same numbers as the linear
    // case in FogValues.
    ExpectVector(Builtin("orvix_FogParams"), Vector4f(0.012011224f, 0.01442695f, -1.0f / 300.0f, 1.0f), 1e-7f);
    ExpectVector(Builtin("orvix_FogEnd"), Vector4f(300, 300, 300, 300));
    ExpectVector(Builtin("orvix_FogDensity"), Vector4f(0.01f, 0.01f, 0.01f, 0.01f));
    // Gamma space, so the stored grey goes out unchanged.
    ExpectVector(Builtin("orvix_FogColor"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(m_Device.GetBuiltinState().builtinsDirty, 1u);

    // Linear space takes the fog colour linear; mode 0 sets no keyword and pushes fog far away.
    s_ColorSpace = 1;
    // Fog is still switched on here; the mode alone makes it count as none.
    settings->m_FogMode = 0;
    settings->ApplyFog();
    EXPECT_TRUE(FogKeywords().empty());
    ExpectVector(Builtin("orvix_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    ExpectVector(Builtin("orvix_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    ExpectVector(Builtin("orvix_FogDensity"), Vector4f(0, 0, 0, 0));
    ExpectVector(Builtin("orvix_FogParams"), Vector4f(0, 0, 0, 0));
    // The colour is written although there is no fog, and it follows the new colour space.
    ExpectVector(Builtin("orvix_FogColor"), Vector4f(kHalfToLinear, kHalfToLinear, kHalfToLinear, 1.0f));

    // The render loops' switch re-applies the fog alone.
    settings->m_FogMode = kFogExponential;
    // Fog was already on, so what this shows is that the call applies the mode changed just before
    // it.
    settings->SetUseFog(true);
    EXPECT_EQ(FogKeywords(), std::vector<std::string>{"FOG_EXP"});
    // The mode stays exponential; the switch alone has to clear the keyword.
    settings->SetUseFog(false);
    EXPECT_TRUE(FogKeywords().empty());
}

TEST_F(RenderSettingsApplyTest, ApplyingWritesTheLightPassDefaultsAndTheCookie)
{
    RenderSettings* settings = Make();
    // Make has already filled in the cookie, so it is emptied here to let ApplySettings look it up
    // again.
    settings->m_SpotCookie = PPtr<Object>();
    // In flat mode the probe needs just the sky colour, no skybox material.
    settings->m_AmbientMode = kAmbientFlat;
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    settings->ApplySettings();
    EXPECT_EQ(settings->m_SpotCookie.GetInstanceID(), kSoftCookieID);
    ExpectVector(GlobalVector("_LightPos"), Vector4f(0, 0, 0, 1));
    ExpectVector(GlobalVector("_LightDir"), Vector4f(0, 0, 1, 0));
    ExpectVector(GlobalVector("_LightColor"), Vector4f(0, 0, 0, 0));
    ExpectVector(GlobalVector("orvix_Lightmap_HDR"), Vector4f(0, 0, 0, 0));
    const ShaderPropertySheet& sheet = GetGlobalPassContext()->GetProperties();
    // Checks that the property exists; its value is not read.
    EXPECT_GE(sheet.FindFloatOffset(GetPropertyNameID("_LightAsQuad")), 0);
    // The settings have no halo texture, so this one is the built-in fallback.
    EXPECT_NE(sheet.GetTexture(GetPropertyNameID("_HaloFalloff")), nullptr);
    EXPECT_NE(sheet.GetTexture(GetPropertyNameID("_LightTextureB0")), nullptr);
    // Shows that applying also refreshed the probe in use, with the sky's 0.5 made linear.
    EXPECT_NEAR(settings->m_AmbientProbeInUse.GetCoefficient(2, 0), kHalfToLinear, 1e-6f);
    // No skybox material is set, so applying leaves the indirect specular colour black.
    ExpectColor(settings->m_IndirectSpecularColor, ColorRGBA(0, 0, 0, 1));

    // Without the built-in resource the cookie stays none.
    RenderSettingsHooks hooks = GetRenderSettingsHooks();
    // Changes a copy of the current hooks and installs it. TearDown puts back the hooks saved in
    // SetUp, not these.
    hooks.findBuiltinResourceID = nullptr;
    SetRenderSettingsHooks(hooks);
    // Cleared again; otherwise the ID from the first apply would still be there to look at.
    settings->m_SpotCookie = PPtr<Object>();
    settings->ApplySettings();
    EXPECT_EQ(settings->m_SpotCookie.GetInstanceID(), 0);
}

TEST_F(RenderSettingsApplyTest, AmbientBuiltinsFollowTheColourSpace)
{
    RenderSettings* settings = Make();
    // An alpha other than 1 shows that alpha is carried along without the sRGB curve.
    settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 0.8f);
    settings->m_AmbientGroundColor = ColorRGBA(1.0f, 0.0f, 0.5f, 1.0f);
    settings->m_IndirectSpecularColor = ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f);
    settings->m_SubtractiveShadowColor = ColorRGBA(0.5f, 0.0f, 0.0f, 1.0f);
    // SetupAmbient writes the indirect specular colour as it stands; ApplySettings would recompute
    // it and overwrite the value set by hand above.
    settings->SetupAmbient();
    // Half of the sky colour in all four components: 0.5 to 0.25 and alpha 0.8 to 0.4.
    ExpectVector(Builtin("glstate_lightmodel_ambient"), Vector4f(0.25f, 0.25f, 0.25f, 0.4f));
    ExpectVector(Builtin("orvix_AmbientSky"), Vector4f(0.5f, 0.5f, 0.5f, 0.8f));
    ExpectVector(Builtin("orvix_IndirectSpecColor"), Vector4f(0.1f, 0.2f, 0.3f, 0.4f));

    s_ColorSpace = 1;
    settings->SetupAmbient();
    // Made linear first and halved after, 0.1070. Halving first and converting 0.25 would give
    // about 0.0509.
    const float half = kHalfToLinear * 0.5f;
    ExpectVector(Builtin("glstate_lightmodel_ambient"), Vector4f(half, half, half, 0.4f));
    ExpectVector(Builtin("orvix_AmbientSky"), Vector4f(kHalfToLinear, kHalfToLinear, kHalfToLinear, 0.8f));
    // 0 and 1 are fixed points of the curve, so blue alone changes.
    ExpectVector(Builtin("orvix_AmbientGround"), Vector4f(1.0f, 0.0f, kHalfToLinear, 1.0f));
    // The same in both spaces, because the value is already meant for the active one.
    ExpectVector(Builtin("orvix_IndirectSpecColor"), Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    ExpectVector(Builtin("orvix_ShadowColor"), Vector4f(kHalfToLinear, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_Device.GetBuiltinState().builtinsDirty, 1u);
}

// A change is applied at once only for the manager of the active scene; a scene becoming active
// applies the manager the scene manager installed in the slot.
TEST_F(RenderSettingsApplyTest, AppliedWhenActive)
{
    RenderSettings* settings = Make();
    settings->m_Fog = true;
    settings->m_FogMode = kFogExponential;
    // Mode 0, but the slot is empty, so these settings are not the active ones and nothing is
    // applied.
    settings->AwakeAfterLoad(0);
    EXPECT_TRUE(FogKeywords().empty());
    SetManagerInTable(kRenderSettingsSlot, settings);
    // Now active, but a mode other than 0 applies nothing either.
    settings->AwakeAfterLoad(1);
    EXPECT_TRUE(FogKeywords().empty());
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(FogKeywords(), std::vector<std::string>{"FOG_EXP"});

    // Registers the callback for a change of the active scene, which the next step invokes.
    InitializeRenderSettingsClass();
    settings->m_FogMode = kFogLinear;
    // Stands in for the scene manager. The slot still holds the same settings, so their new mode
    // is what gets applied.
    GetGlobalCallbackRegistry().activeSceneChanged.Invoke(1, 2);
    EXPECT_EQ(FogKeywords(), std::vector<std::string>{"FOG_LINEAR"});
    // Removes the callback again, so the next change of scene must leave the keywords alone.
    CleanupRenderSettingsClass();
    settings->m_FogMode = kFogExponentialSquared;
    GetGlobalCallbackRegistry().activeSceneChanged.Invoke(2, 1);
    // Still the linear keyword: the squared mode was stored but nobody applied it.
    EXPECT_EQ(FogKeywords(), std::vector<std::string>{"FOG_LINEAR"});
    // The class start also filled the registry of old field names, which the base fixture does not
    // clear.
    DestroyRenamedFieldRegistry();
}

// Render settings among lights: the class start brings up the light manager; the sun is the
// designated light while it resolves, else the brightest directional light; halos and flares take
// the active settings' strengths.
class RenderSettingsLightTest : public LightTest
{
protected:
    // The light fixture registers its own classes; these are added because the tests also create
    // RenderSettings. The manager base classes go first.
    void RegisterExtraClasses() override
    {
        RegisterGameManagerClasses();
        RegisterRenderSettingsClass();
    }
};

TEST_F(RenderSettingsLightTest, SunIsTheDesignatedOneElseTheMainLight)
{
    RenderSettings* settings = NewObject<RenderSettings>();
    // With neither a designated sun nor any light there is nothing to fall back on.
    EXPECT_EQ(settings->GetSun(), nullptr);
    // The dimmer light is made first, so the fallback is seen to choose by intensity and not by
    // order of creation.
    Light* dim = NewLight(kLightDirectional);
    dim->SetIntensity(0.5f);
    Light* bright = NewLight(kLightDirectional);
    bright->SetIntensity(2.0f);
    // The strongest light of all, but a point light, so it must not become the main light.
    NewLight(kLightPoint)->SetIntensity(8.0f);
    EXPECT_EQ(settings->GetSun(), bright);
    settings->m_Sun = PPtr<Object>(dim);
    EXPECT_EQ(settings->GetSun(), dim);
    // The reference resolves, but to an object of another class, which counts as no sun at all.
    settings->m_Sun = PPtr<Object>(settings); // not a light
    EXPECT_EQ(settings->GetSun(), bright);
    settings->m_Sun = PPtr<Object>(int32_t(987654)); // resolves to nothing
    EXPECT_EQ(settings->GetSun(), bright);
}

TEST_F(RenderSettingsLightTest, HalosAndFlaresTakeTheActiveSettingsStrengths)
{
    // Static, so the lambdas below can write them without a capture and still convert to plain
    // function pointers.
    static float s_HaloSize, s_FlareStrength, s_FlareFadeSpeed;
    LightEffectHooks& hooks = GetLightEffectHooks();
    hooks.addHalo = [] { return int32_t(1); };
    hooks.updateHalo = [](int32_t, Transform*, PackedColorRGBA, uint32_t, Light*, float size) { s_HaloSize = size; };
    // The flare set below is a bare ID with no object behind it, so the hook has to vouch for it.
    hooks.flareExists = [](int32_t) { return true; };
    hooks.addFlare = [] { return int32_t(0); };
    hooks.updateFlare = [](int32_t, int32_t, Transform*, bool, const ColorRGBA&, uint32_t, int32_t, float strength,
                           float fadeSpeed)
    {
        s_FlareStrength = strength;
        s_FlareFadeSpeed = fadeSpeed;
    };
    Light* light = NewLight(kLightPoint);
    // The range of 10 turns a halo strength of 0.5 into a size of 5 and one of 0.25 into 2.5.
    light->SetRange(10.0f);
    light->SetFlare(77);
    light->SetDrawHalo(true);
    RenderSettings* settings = NewObject<RenderSettings>();
    // A halo is as large as its strength times the light's range.
    struct Case
    {
        const char* name;
        bool active;
        float haloStrength, flareStrength, flareFadeSpeed;
        float haloSize;
    };
    // In the row without active settings the three strengths are placeholders that are not used;
    // its results come from the kDefault constants. The second row gives the same numbers through
    // settings that are active.
    const Case cases[] = {
        // No scene active: the settings' defaults.
        {"none active", false, 0.0f, 0.0f, 0.0f, 5.0f},
        {"active defaults", true, 0.5f, 1.0f, 3.0f, 5.0f},
        {"active, changed", true, 0.25f, 2.0f, 4.0f, 2.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // None of the cases expects -1, so a hook that was not called cannot pass with the value
        // of the case before.
        s_HaloSize = s_FlareStrength = s_FlareFadeSpeed = -1.0f;
        // Set before the refresh, because the halo and flare values are taken from the settings in
        // the slot.
        SetManagerInTable(kRenderSettingsSlot, c.active ? settings : nullptr);
        if (c.active)
        {
            settings->m_HaloStrength = c.haloStrength;
            settings->m_FlareStrength = c.flareStrength;
            settings->m_FlareFadeSpeed = c.flareFadeSpeed;
        }
        // Mode 0 refreshes halos and flares together, so one call fills all three recorded values.
        RefreshLightHalosAndFlares(0);
        EXPECT_FLOAT_EQ(s_HaloSize, c.haloSize);
        EXPECT_FLOAT_EQ(s_FlareStrength, c.active ? c.flareStrength : 1.0f);
        EXPECT_FLOAT_EQ(s_FlareFadeSpeed, c.active ? c.flareFadeSpeed : 3.0f);
    }
    // Emptied so that the table does not point at these settings once the fixture has destroyed
    // them.
    SetManagerInTable(kRenderSettingsSlot, nullptr);
}
