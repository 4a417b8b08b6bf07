// The material: saved values and the built sheet, defaults of absent properties, keywords, shader
// changes, tag overrides, per-renderer instances, copy-on-write shared data with its counted
// references, the error shader taking over from a destroyed shader, and the change checksum.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>
#include <zlib.h>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

namespace
{
const std::vector<MaterialTestProperty> kLitProperties = {
    {"_Color", kMaterialTestColor, {1, 0.5f, 0.25f, 1}},
    {"_Glossiness", kMaterialTestFloat, {0.5f, 0, 0, 0}},
    {"_Cull", kMaterialTestFloat, {2, 0, 0, 0}},
    {"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}},
};

// Errors logged while it lives, with the instance ID they name.
class ErrorRecorder
{
public:
    ErrorRecorder() { GetLogHandlerCallbacks().Register(nullptr, &ErrorRecorder::Record, this); }
    ~ErrorRecorder() { GetLogHandlerCallbacks().Unregister(&ErrorRecorder::Record, this); }
    std::vector<std::pair<std::string, int>> errors;

private:
    static void Record(void* self, const LogRecord& record, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<ErrorRecorder*>(self)->errors.emplace_back(record.message, record.instanceID);
    }
};

bool s_Playing = true;

class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Error = m_Scope.LoadErrorShader();
        ASSERT_NE(m_Error, nullptr);
        m_Lit = m_Scope.MakeShader("Test/Lit", kLitProperties, {MaterialTestScope::Pass("ForwardBase", "_Cull")});
        ASSERT_TRUE(m_Lit->IsSupported());
        s_Playing = true;
    }

    static const SharedMaterialData& Data(const Material& material) { return *material.PeekSharedMaterialData(); }

    MaterialTestScope m_Scope;
    Shader* m_Error = nullptr;
    Shader* m_Lit = nullptr;
    FastPropertyName m_Color = PropertyName("_Color");
    FastPropertyName m_Gloss = PropertyName("_Glossiness");
    FastPropertyName m_Cull = PropertyName("_Cull");
    FastPropertyName m_MainTex = PropertyName("_MainTex");
};
} // namespace

TEST_F(MaterialTest, CreatedMaterialTakesTheShadersDefaults)
{
    Material* material = m_Scope.Create(m_Lit);
    EXPECT_STREQ(material->GetName(), "Test/Lit");
    EXPECT_EQ(material->GetShader(), m_Lit);
    EXPECT_EQ(material->GetPassCount(), 1);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetLightmapFlags(), 4u);

    // The shader's properties join the saved maps: textures with identity tiling.
    const OrvixPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(m_Gloss), 0.5f);
    EXPECT_EQ(saved.m_Colors.at(m_Color), ColorRGBA(1, 0.5f, 0.25f, 1));
    ASSERT_EQ(saved.m_TexEnvs.count(m_MainTex), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Scale.x, 1.0f);
    EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Offset.y, 0.0f);
    EXPECT_TRUE(saved.m_TexEnvs.at(m_MainTex).m_Texture.IsNull());

    const SharedMaterialData& data = Data(*material);
    EXPECT_TRUE(data.IsFresh());
    EXPECT_EQ(data.shader, m_Lit);
    EXPECT_EQ(data.owner, material->GetInstanceID());
    EXPECT_EQ(data.GetRefCount(), 1);
    EXPECT_EQ(material->GetFloat(m_Gloss), 0.5f);
}

TEST_F(MaterialTest, DeclaredFloatsAreSavedUndeclaredOnesLiveTillTheNextBuild)
{
    Material* material = m_Scope.Create(m_Lit);
    const FastPropertyName undeclared = PropertyName("_Undeclared");

    material->SetFloat(m_Gloss, 0.75f);
    material->SetFloat(undeclared, 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(m_Gloss), 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(undeclared), 0u);
    EXPECT_EQ(material->GetFloat(m_Gloss), 0.75f);
    EXPECT_EQ(material->GetFloat(undeclared), 3.0f);

    // A rebuild starts from the shader and the saved values again.
    material->InvalidateProperties();
    EXPECT_EQ(material->GetFloat(m_Gloss), 0.75f);
    EXPECT_EQ(material->GetFloat(undeclared), 0.0f);
    EXPECT_FALSE(material->HasProperty(undeclared));

    // The other setters follow the same rule.
    material->SetColor(m_Color, ColorRGBA(0, 1, 0, 1));
    material->SetColorComponent(m_Color, 2, 0.5f);
    material->SetTextureScaleAndOffset(m_MainTex, Vector2f(2, 3), Vector2f(0.25f, 0.5f));
    material->SetTextureScaleOffsetComponent(m_MainTex, 3, 0.75f);
    EXPECT_EQ(material->GetSavedProperties().m_Colors.at(m_Color), ColorRGBA(0, 1, 0.5f, 1));
    EXPECT_EQ(material->GetColor(m_Color), ColorRGBA(0, 1, 0.5f, 1));
    const OrvixTexEnv& env = material->GetSavedProperties().m_TexEnvs.at(m_MainTex);
    EXPECT_EQ(env.m_Scale.y, 3.0f);
    EXPECT_EQ(env.m_Offset.y, 0.75f);
    const Vector4f tiling = material->GetTextureScaleAndOffset(m_MainTex);
    EXPECT_EQ(tiling, Vector4f(2, 3, 0.25f, 0.75f));
}

// Writes reach their saved entry and their value in the built sheet through slots kept from the
// last build; whatever replaces the sheet or the saved maps must leave the next write landing in
// the current ones (a stale slot writes freed memory, which the sanitizer build reports).
TEST_F(MaterialTest, WritesLandInTheCurrentSheetAndSavedEntriesAfterEitherIsReplaced)
{
    // The same names at other places, after properties the first shader lacks.
    Shader* reordered = m_Scope.MakeShader("Test/Reordered",
                                           {{"_Extra", kMaterialTestFloat, {7, 0, 0, 0}},
                                            {"_ExtraTex", kMaterialTestTexture, {0, 0, 0, 0}},
                                            {"_ExtraColor", kMaterialTestColor, {0, 0, 0, 1}},
                                            {"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}},
                                            {"_Glossiness", kMaterialTestFloat, {0.5f, 0, 0, 0}},
                                            {"_Color", kMaterialTestColor, {1, 1, 1, 1}},
                                            {"_Cull", kMaterialTestFloat, {2, 0, 0, 0}}},
                                           {MaterialTestScope::Pass()});
    enum Replacement
    {
        kRebuilt,
        kAnotherShader,
        kReadFromItsOwnBytes,
        kRendererInstance,
    };
    const std::pair<const char*, Replacement> cases[] = {
        {"rebuilt", kRebuilt},
        {"another shader", kAnotherShader},
        {"read from its own bytes", kReadFromItsOwnBytes},
        {"renderer instance", kRendererInstance},
    };
    for (const auto& [what, replacement] : cases)
    {
        SCOPED_TRACE(what);
        Material* source = m_Scope.Create(m_Lit);
        // Writes of each kind make the slots before the replacement.
        source->SetFloat(m_Gloss, 0.25f);
        source->SetColor(m_Color, ColorRGBA(0.5f, 0.5f, 0.5f, 1));
        source->SetTextureScaleAndOffset(m_MainTex, Vector2f(2, 2), Vector2f(0.5f, 0.5f));
        Material* material = source;
        switch (replacement)
        {
        case kRebuilt:
            material->InvalidateProperties();
            break;
        case kAnotherShader:
            material->SetShader(reordered);
            break;
        case kReadFromItsOwnBytes:
        {
            ByteArray bytes = WriteObjectBytes(*material);
            ReadObjectBytes(*material, bytes);
            break;
        }
        case kRendererInstance:
            material = m_Scope.Track(Material::GetInstantiatedMaterial(source, 9, true));
            break;
        }
        ASSERT_NE(material, nullptr);

        material->SetFloat(m_Gloss, 0.75f);
        material->SetColor(m_Color, ColorRGBA(0, 0.25f, 1, 0.5f));
        material->SetTextureScaleAndOffset(m_MainTex, Vector2f(3, 4), Vector2f(0.125f, 0.375f));
        const OrvixPropertySheet& saved = material->GetSavedProperties();
        EXPECT_EQ(saved.m_Floats.at(m_Gloss), 0.75f);
        EXPECT_EQ(saved.m_Colors.at(m_Color), ColorRGBA(0, 0.25f, 1, 0.5f));
        EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Scale, Vector2f(3, 4));
        EXPECT_EQ(saved.m_TexEnvs.at(m_MainTex).m_Offset, Vector2f(0.125f, 0.375f));
        // What a draw reads: the built sheet's stored values, tiling in its "_ST" companion.
        const ShaderPropertySheet& sheet = Data(*material).properties;
        float gloss = -1;
        Vector4f color, tiling;
        EXPECT_EQ(sheet.GetValues(m_Gloss.index, kGpuValueFloat, &gloss, 1), 1);
        EXPECT_EQ(sheet.GetValues(m_Color.index, kGpuValueVector, &color, 1), 1);
        EXPECT_EQ(sheet.GetValues(PropertyName("_MainTex_ST").index, kGpuValueVector, &tiling, 1), 1);
        EXPECT_EQ(gloss, 0.75f);
        EXPECT_EQ(color, Vector4f(0, 0.25f, 1, 0.5f));
        EXPECT_EQ(tiling, Vector4f(3, 4, 0.125f, 0.375f));
        // The neighbours of the values written keep theirs.
        EXPECT_EQ(material->GetFloat(m_Cull), 2.0f);
        if (replacement == kAnotherShader)
        {
            EXPECT_EQ(material->GetFloat(PropertyName("_Extra")), 7.0f);
            EXPECT_EQ(material->GetColor(PropertyName("_ExtraColor")), ColorRGBA(0, 0, 0, 1));
            EXPECT_EQ(material->GetTextureScaleAndOffset(PropertyName("_ExtraTex")), Vector4f(1, 1, 0, 0));
        }
        // An instance writes its own entries, never the source's.
        if (material != source)
        {
            EXPECT_EQ(source->GetSavedProperties().m_Floats.at(m_Gloss), 0.25f);
            EXPECT_EQ(source->GetFloat(m_Gloss), 0.25f);
            EXPECT_EQ(source->GetTextureScaleAndOffset(m_MainTex), Vector4f(2, 2, 0.5f, 0.5f));
        }
    }
}

// A tiling write stores its "_ST" companion as the sheet's own setter does (a pair within a
// millionth of the identity's takes the identity's, the sheet's documented rule), whether the
// write goes straight to a sheet the material holds alone or first copies one a renderer holds;
// the saved entry keeps the values as given.
TEST_F(MaterialTest, TilingWritesSnapToTheIdentityOnEveryPath)
{
    struct Case
    {
        Vector2f scale, offset;
        Vector4f stored;
    };
    // From the rule: each pair snaps only when both its lanes are within a millionth.
    const Case cases[] = {
        {{0.9999996f, 1.0000008f}, {-1e-7f, 5e-7f}, {1, 1, 0, 0}},
        {{1, 1.000002f}, {2e-7f, 0}, {1, 1.000002f, 0, 0}},
        {{0.5f, 1}, {0, 0.5f}, {0.5f, 1, 0, 0.5f}},
    };
    Material* material = m_Scope.Create(m_Lit);
    material->SetTextureScaleAndOffset(m_MainTex, Vector2f(2, 2), Vector2f(0.5f, 0.5f));
    for (const bool held : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (held ? "held, " : "alone, ") << c.scale.x << " " << c.offset.x);
            SharedMaterialData* reference = held ? material->AcquireSharedMaterialData() : nullptr;
            material->SetTextureScaleAndOffset(m_MainTex, c.scale, c.offset);
            Vector4f stored;
            ASSERT_EQ(
                Data(*material).properties.GetValues(PropertyName("_MainTex_ST").index, kGpuValueVector, &stored, 1),
                1);
            EXPECT_EQ(stored, c.stored);
            const OrvixTexEnv& env = material->GetSavedProperties().m_TexEnvs.at(m_MainTex);
            EXPECT_EQ(env.m_Scale, c.scale);
            EXPECT_EQ(env.m_Offset, c.offset);
            if (reference != nullptr)
            {
                // The renderer keeps what it took.
                EXPECT_NE(reference, &Data(*material));
                reference->Release();
            }
        }
    }
}

// In linear rendering a colour is stored linear: the first write may find its descriptor without
// the gamma flag, later ones find it flagged; both store the sRGB decoding of the value. Expected
// values: the sRGB transfer function, ((c + 0.055) / 1.055)^2.4.
TEST_F(MaterialTest, ColoursAreStoredLinearInLinearRenderingOnEveryWrite)
{
    struct LinearSpace
    {
        LinearSpace()
        {
            GetTextureHooks().activeColorSpace = +[] { return 1; };
        }
        ~LinearSpace() { ResetTextureHooks(); }
    } linear;
    Material* material = m_Scope.Create(m_Lit);
    const ShaderPropertySheet* sheet = &Data(*material).properties;
    const std::pair<float, float> writes[] = {{0.5f, 0.2140411f}, {0.25f, 0.0508761f}, {0.5f, 0.2140411f}};
    for (const auto& [value, stored] : writes)
    {
        SCOPED_TRACE(value);
        material->SetColor(m_Color, ColorRGBA(value, value, 1, value));
        sheet = &Data(*material).properties;
        Vector4f raw;
        ASSERT_EQ(sheet->GetValues(m_Color.index, kGpuValueVector, &raw, 1), 1);
        EXPECT_NEAR(raw.x, stored, 1e-6f);
        EXPECT_NEAR(raw.y, stored, 1e-6f);
        EXPECT_EQ(raw.z, 1.0f);
        // Alpha is never converted.
        EXPECT_EQ(raw.w, value);
        EXPECT_EQ(material->GetSavedProperties().m_Colors.at(m_Color), ColorRGBA(value, value, 1, value));
    }
}

// With the player's answer installed and saying gamma, colours and gamma floats are stored as given,
// the same on the direct write and after a copy.
TEST_F(MaterialTest, ColoursAreStoredAsGivenInGammaRenderingWithTheAnswerInstalled)
{
    struct GammaSpace
    {
        GammaSpace()
        {
            GetTextureHooks().activeColorSpace = +[] { return 0; };
        }
        ~GammaSpace() { ResetTextureHooks(); }
    } gamma;
    Material* material = m_Scope.Create(m_Lit);
    for (float value : {0.5f, 0.25f})
    {
        SCOPED_TRACE(value);
        SharedMaterialData* held = material->AcquireSharedMaterialData(); // the next write copies
        material->SetColor(m_Color, ColorRGBA(value, value, 1, value));
        held->Release();
        material->SetColor(m_Color, ColorRGBA(value, value, 1, value)); // the direct write
        Vector4f raw;
        ASSERT_EQ(Data(*material).properties.GetValues(m_Color.index, kGpuValueVector, &raw, 1), 1);
        EXPECT_EQ(raw, Vector4f(value, value, 1, value));
    }
}

TEST_F(MaterialTest, AbsentPropertiesReadTheirDefaults)
{
    Material* lit = m_Scope.Create(m_Lit);
    // A shader without a run-time form and no error shader to fall back on: the sheet stays unbuilt.
    Material* unbuilt = m_Scope.Track(Material::CreateObject(4, kMemBaseObject));
    CleanupShaderDefaults();
    SetBuiltinShaderLoader(nullptr);
    unbuilt->InvalidateProperties();
    struct Case
    {
        const char* what;
        Material* material;
        FastPropertyName name;
    };
    const Case cases[] = {
        {"unknown names", lit, PropertyName("_Nothing")},
        {"unbuilt sheet, declared names", unbuilt, m_Gloss},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.material->GetFloat(c.name), 0.0f);
        EXPECT_EQ(c.material->GetColor(c.name), ColorRGBA(0, 0, 0, 0));
        EXPECT_EQ(c.material->GetTexture(c.name), nullptr);
        EXPECT_EQ(c.material->GetTextureScaleAndOffset(c.name), Vector4f(1, 1, 0, 0));
        EXPECT_FALSE(c.material->HasProperty(c.name));
    }
    EXPECT_FALSE(Data(*unbuilt).IsBuilt());
}

TEST_F(MaterialTest, TexturesAreSavedByReference)
{
    Material* material = m_Scope.Create(m_Lit);
    Texture2D* texture = m_Scope.MakeTexture();
    material->SetTexture(m_MainTex, texture);
    EXPECT_EQ(material->GetTexture(m_MainTex), texture);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(m_MainTex).m_Texture.GetInstanceID(),
              texture->GetInstanceID());
    // An undeclared texture is not saved, so there is nothing to read back.
    material->SetTexture(PropertyName("_Other"), texture);
    EXPECT_EQ(material->GetTexture(PropertyName("_Other")), nullptr);
}

TEST_F(MaterialTest, KeywordsAreKeptSortedAndEnabledOnce)
{
    Material* material = m_Scope.Create(m_Lit);
    material->EnableKeyword("_ZED");
    material->EnableKeyword("_ALPHA");
    EXPECT_EQ(material->GetShaderKeywords(), "_ALPHA _ZED");
    EXPECT_TRUE(Data(*material).HasStaleHashes());

    SharedMaterialData* held = material->AcquireSharedMaterialData();
    EXPECT_FALSE(held->HasStaleHashes());
    // Enabling it again changes nothing: the hashes stay current.
    material->EnableKeyword("_ALPHA");
    EXPECT_FALSE(Data(*material).HasStaleHashes());
    EXPECT_EQ(material->GetShaderKeywords(), "_ALPHA _ZED");
    held->Release();

    material->DisableKeyword("_ZED");
    material->DisableKeyword("_ZED");
    EXPECT_EQ(material->GetShaderKeywords(), "_ALPHA");
    EXPECT_TRUE(Data(*material).keywords.IsEnabled(GetOrAddShaderKeyword("_ALPHA")));
    EXPECT_FALSE(Data(*material).keywords.IsEnabled(GetOrAddShaderKeyword("_ZED")));
}

TEST_F(MaterialTest, SetShaderResetsQueueAndRenderTypeButKeepsSavedValues)
{
    Material* material = m_Scope.Create(m_Lit);
    material->SetFloat(m_Gloss, 0.9f);
    material->SetCustomRenderQueue(3000);
    const int32_t renderType = GetShaderTagID("RenderType").id;
    const int32_t other = GetShaderTagID("Other").id;
    material->SetOverrideTag(renderType, GetShaderTagID("Opaque").id);
    material->SetOverrideTag(other, GetShaderTagID("Yes").id);

    Shader* unlit =
        m_Scope.MakeShader("Test/Unlit", {{"_Tint", kMaterialTestColor, {0, 0, 1, 1}}}, {MaterialTestScope::Pass()});
    material->SetShader(unlit);
    EXPECT_EQ(material->GetShader(), unlit);
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(Data(*material).FindOverrideTag(renderType), 0);
    EXPECT_EQ(Data(*material).FindOverrideTag(other), GetShaderTagID("Yes").id);
    // The old values stay saved; the new shader's missing ones join them.
    const OrvixPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(m_Gloss), 0.9f);
    EXPECT_EQ(saved.m_Colors.at(PropertyName("_Tint")), ColorRGBA(0, 0, 1, 1));
    EXPECT_EQ(material->GetColor(PropertyName("_Tint")), ColorRGBA(0, 0, 1, 1));
    // The sheet is the new shader's: the old float is no property of it.
    EXPECT_FALSE(material->HasProperty(m_Gloss));

    // Null draws with the error shader.
    material->SetShader(nullptr);
    EXPECT_EQ(material->GetShaderID(), 0);
    EXPECT_EQ(material->GetShader(), m_Error);
    EXPECT_EQ(Data(*material).shader, m_Error);
}

TEST_F(MaterialTest, OverrideTagsStaySortedOnePerName)
{
    Material* material = m_Scope.Create(m_Lit);
    const int32_t a = GetShaderTagID("TagA").id, b = GetShaderTagID("TagB").id, c = GetShaderTagID("TagC").id;
    material->SetOverrideTag(c, 7);
    material->SetOverrideTag(a, 5);
    material->SetOverrideTag(b, 6);
    material->SetOverrideTag(a, 9);
    const std::vector<SharedMaterialData::TagOverride> expected = {{a, 9}, {b, 6}, {c, 7}};
    const auto& tags = Data(*material).overrideTags;
    EXPECT_EQ(std::vector<SharedMaterialData::TagOverride>(tags.begin(), tags.end()), expected);
    // A value of 0 or less removes the override.
    material->SetOverrideTag(b, 0);
    material->SetOverrideTag(c, -1);
    EXPECT_EQ(Data(*material).overrideTags.size(), 1u);
    EXPECT_EQ(Data(*material).FindOverrideTag(a), 9);
}

TEST_F(MaterialTest, RendererInstancesAreMadeOnceAndNamed)
{
    Material* shared = m_Scope.Create(m_Lit);
    shared->SetName("Crate");
    shared->SetFloat(m_Gloss, 0.25f);
    shared->EnableKeyword("_EMISSION");

    Material* instance = m_Scope.Track(Material::GetInstantiatedMaterial(shared, 1234, false));
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Crate (Instance)");
    EXPECT_EQ(instance->GetOwnerRendererInstanceID(), 1234);
    EXPECT_EQ(instance->GetShader(), m_Lit);
    EXPECT_EQ(instance->GetShaderKeywords(), "_EMISSION");
    EXPECT_EQ(instance->GetFloat(m_Gloss), 0.25f);
    EXPECT_EQ(instance->GetSavedProperties().m_Floats.at(m_Gloss), 0.25f);
    EXPECT_EQ(Data(*instance).owner, instance->GetInstanceID());
    EXPECT_NE(instance->PeekSharedMaterialData(), shared->PeekSharedMaterialData());

    // The renderer asks again (with its instance now in the slot): the same instance.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, 1234, false), instance);
    // Its own edits leave the shared material alone.
    instance->SetFloat(m_Gloss, 1.0f);
    EXPECT_EQ(shared->GetFloat(m_Gloss), 0.25f);
}

TEST_F(MaterialTest, InstancingOutsidePlayIsReported)
{
    Material* shared = m_Scope.Create(m_Lit);
    SetMaterialPlayModeQuery([]() { return s_Playing; });
    struct Case
    {
        const char* what;
        bool playing;
        bool allowWithoutPlaying;
        bool reported;
    };
    const Case cases[] = {
        {"playing", true, false, false},
        {"edit mode", false, false, true},
        {"edit mode, allowed", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_Playing = c.playing;
        ErrorRecorder log;
        Material* instance = m_Scope.Track(Material::GetInstantiatedMaterial(shared, 77, c.allowWithoutPlaying));
        EXPECT_NE(instance, nullptr);
        if (c.reported)
        {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_EQ(log.errors[0].first,
                      "Instantiating material due to calling renderer.material during edit mode. This will leak "
                      "materials into the scene. You most likely want to use renderer.sharedMaterial instead.");
            EXPECT_EQ(log.errors[0].second, 77);
        }
        else
            EXPECT_TRUE(log.errors.empty());
    }
}

TEST_F(MaterialTest, AnAcquiredCopySurvivesLaterChanges)
{
    Material* material = m_Scope.Create(m_Lit);
    SharedMaterialData* held = material->AcquireSharedMaterialData();
    EXPECT_EQ(held->GetRefCount(), 2);

    material->SetFloat(m_Gloss, 0.125f);
    material->EnableKeyword("_KEPT_APART");
    // The material wrote to a copy of its own; the renderer's data is as it took it.
    const SharedMaterialData* own = material->PeekSharedMaterialData();
    ASSERT_NE(own, held);
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    const int glossIndex = held->properties.FindPropertyIndex(m_Gloss.index, kShaderPropFloat);
    ASSERT_GE(glossIndex, 0);
    EXPECT_EQ(held->properties.GetFloat(glossIndex), 0.5f);
    EXPECT_TRUE(held->keywords.IsEmpty());
    EXPECT_EQ(material->GetFloat(m_Gloss), 0.125f);
    held->Release();
}

TEST_F(MaterialTest, TryAcquireWantsBuiltDataWithCurrentHashes)
{
    Material* material = m_Scope.Create(m_Lit);
    SharedMaterialData* fresh = material->TryAcquireSharedMaterialData();
    ASSERT_NE(fresh, nullptr);
    fresh->Release();

    // The culling reads "_Cull": its change makes the state key stale; "_Glossiness" does not.
    material->SetFloat(m_Gloss, 0.3f);
    EXPECT_FALSE(Data(*material).HasStaleHashes());
    material->SetFloat(m_Cull, 0.0f);
    EXPECT_TRUE(Data(*material).HasStaleHashes());
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
    EXPECT_EQ(Data(*material).GetRefCount(), 1);

    SharedMaterialData* acquired = material->AcquireSharedMaterialData();
    EXPECT_FALSE(acquired->HasStaleHashes());
    SharedMaterialData* again = material->TryAcquireSharedMaterialData();
    EXPECT_EQ(again, acquired);
    again->Release();
    acquired->Release();

    material->InvalidateProperties();
    EXPECT_EQ(material->TryAcquireSharedMaterialData(), nullptr);
}

TEST_F(MaterialTest, StateKeyFollowsTheValuesTheStateReads)
{
    Material* a = m_Scope.Create(m_Lit);
    Material* b = m_Scope.Create(m_Lit);
    SharedMaterialData* first = a->AcquireSharedMaterialData();
    SharedMaterialData* second = b->AcquireSharedMaterialData();
    EXPECT_EQ(first->stateKey, second->stateKey);
    second->Release();
    b->SetFloat(m_Cull, 1.0f);
    second = b->AcquireSharedMaterialData();
    EXPECT_NE(first->stateKey, second->stateKey);
    first->Release();
    second->Release();
}

// A renderer's copy starts from the source's built sheet: a write to what its pass state reads must
// still change its state key.
TEST_F(MaterialTest, InstanceStateKeyFollowsTheValuesTheStateReads)
{
    Material* shared = m_Scope.Create(m_Lit);
    Material* instance = m_Scope.Track(Material::GetInstantiatedMaterial(shared, 77, true));
    SharedMaterialData* before = instance->AcquireSharedMaterialData();
    const uint32_t key = before->stateKey;
    before->Release();
    instance->SetFloat(m_Cull, 1.0f);
    EXPECT_TRUE(Data(*instance).HasStaleHashes());
    SharedMaterialData* after = instance->AcquireSharedMaterialData();
    EXPECT_NE(after->stateKey, key);
    after->Release();
}

TEST_F(MaterialTest, ADestroyedShaderLeavesTheErrorShaderWithoutARebuild)
{
    InstallMaterialShaderHooks();
    Shader* doomed = m_Scope.MakeShader("Test/Doomed", kLitProperties, {MaterialTestScope::Pass()}, false);
    Material* material = m_Scope.Create(doomed);
    Material* bystander = m_Scope.Create(m_Lit);
    SharedMaterialData* held = material->AcquireSharedMaterialData();

    m_Scope.Destroy(doomed);
    const SharedMaterialData& data = Data(*material);
    EXPECT_EQ(data.shader, m_Error);
    EXPECT_TRUE(data.IsFresh());
    // Not rebuilt: the sheet still has the dead shader's properties.
    EXPECT_TRUE(data.properties.HasProperty(m_Gloss.index));
    EXPECT_EQ(material->GetShader(), m_Error);
    EXPECT_EQ(Data(*bystander).shader, m_Lit);
    EXPECT_NE(held, &data);
    held->Release();
}

TEST_F(MaterialTest, CopiesTakeTheSourcesValuesAndSettings)
{
    Material* source = m_Scope.Create(m_Lit);
    source->SetName("Source");
    source->SetFloat(m_Gloss, 0.6f);
    source->EnableKeyword("_COPIED");
    source->SetCustomRenderQueue(2450);
    source->SetOverrideTag(GetShaderTagID("Kind").id, GetShaderTagID("Copied").id);

    Material* copy = m_Scope.Track(Material::CreateMaterialCopy(*source, 0));
    EXPECT_STREQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetShader(), m_Lit);
    EXPECT_EQ(copy->GetFloat(m_Gloss), 0.6f);
    EXPECT_EQ(copy->GetShaderKeywords(), "_COPIED");
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2450);
    EXPECT_EQ(Data(*copy).FindOverrideTag(GetShaderTagID("Kind").id), GetShaderTagID("Copied").id);
    EXPECT_EQ(Data(*copy).keywords, Data(*source).keywords);
}

// The checksum is zlib's CRC-32 (the IEEE 802.3 polynomial) over the bytes the material lists, in
// their order; the expected value comes from zlib itself over those bytes laid out by hand.
TEST_F(MaterialTest, ChecksumCoversShaderKeywordsAndSavedValues)
{
    Material* material = m_Scope.Create(m_Lit);
    material->EnableKeyword("_CRC");
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* data, size_t count)
    { bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count); };
    const int32_t shaderID = m_Lit->GetInstanceID();
    put(&shaderID, 4);
    for (int i = 0; i < 4; ++i)
    {
        const uint64_t word = Data(*material).keywords.GetWord(i);
        put(&word, 8);
    }
    const OrvixPropertySheet& saved = material->GetSavedProperties();
    for (const auto& entry : saved.m_TexEnvs)
    {
        const int32_t texture = entry.second.m_Texture.GetInstanceID();
        const float tiling[4] = {entry.second.m_Scale.x, entry.second.m_Scale.y, entry.second.m_Offset.x,
                                 entry.second.m_Offset.y};
        put(&entry.first.index, 4);
        put(tiling, 16);
        put(&texture, 4);
    }
    for (const auto& entry : saved.m_Floats)
    {
        put(&entry.first.index, 4);
        put(&entry.second, 4);
    }
    for (const auto& entry : saved.m_Colors)
    {
        put(&entry.first.index, 4);
        put(&entry.second, 16);
    }
    const uint32_t expected = uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
    EXPECT_EQ(material->ComputeCRC(), expected);
    material->SetFloat(m_Gloss, 0.1f);
    EXPECT_NE(material->ComputeCRC(), expected);
}

namespace
{
struct ReaderJobs
{
    SharedMaterialData* data;
    int32_t glossID;
    float expected;
    std::atomic<int> mismatches{0};
    std::atomic<int> reads{0};
};

// A render job: takes its own reference, reads the value it was handed the data for, lets go.
void ReadHeldData(void* userData, unsigned)
{
    ReaderJobs& jobs = *static_cast<ReaderJobs*>(userData);
    for (int i = 0; i < 200; ++i)
    {
        jobs.data->Retain();
        const ShaderPropertySheet& sheet = jobs.data->properties;
        const int index = sheet.FindPropertyIndex(jobs.glossID, kShaderPropFloat);
        if (index < 0 || sheet.GetFloat(index) != jobs.expected)
            jobs.mismatches.fetch_add(1);
        jobs.reads.fetch_add(1);
        jobs.data->Release();
    }
}

class MaterialJobsTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        SetProcessorCountOverride(5);
        InitializeJobSystem();
        MaterialTest::SetUp();
    }
    void TearDown() override
    {
        CleanupJobSystem();
        SetProcessorCountOverride(0);
    }
};
} // namespace

// Render preparation hands a reference to four jobs that take and drop their own while the main
// thread goes on writing: every write lands in the material's private copy, never in the data the
// jobs read, and only the counts are shared between the threads.
TEST_F(MaterialJobsTest, JobsHoldReferencesWhileTheMainThreadWrites)
{
    Material* material = m_Scope.Create(m_Lit);
    for (int round = 0; round < 8; ++round)
    {
        ReaderJobs jobs;
        jobs.data = material->AcquireSharedMaterialData();
        jobs.glossID = m_Gloss.index;
        jobs.expected = material->GetFloat(m_Gloss);
        JobFence fence;
        ScheduleJobForEach(fence, &ReadHeldData, &jobs, 4);
        for (int i = 0; i < 50; ++i)
        {
            material->SetFloat(m_Gloss, float(round * 100 + i));
            material->SetColor(m_Color, ColorRGBA(float(i) / 50.0f, 0, 0, 1));
            material->SetFloat(m_Cull, float(i % 3));
        }
        WaitForJobFence(fence);
        EXPECT_EQ(jobs.mismatches.load(), 0);
        EXPECT_EQ(jobs.reads.load(), 4 * 200);
        EXPECT_EQ(jobs.data->GetRefCount(), 1);
        jobs.data->Release();
        EXPECT_EQ(material->GetFloat(m_Gloss), float(round * 100 + 49));
        EXPECT_EQ(material->PeekSharedMaterialData()->GetRefCount(), 1);
    }
}
