// ScriptMapper: shaders found by name (hidden duplicates, old built-in names) and its stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/OldShaderNames.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

namespace
{
class ScriptMapperTest : public ::testing::Test
{
protected:
    template <class T> T* Make() { return m_Objects.Make<T>(); }
    Shader* MakeShader(uint32_t hideFlags = 0)
    {
        Shader* shader = Make<Shader>();
        shader->SetHideFlags(hideFlags);
        return shader;
    }

    ShaderObjectTestScope m_Objects{&RegisterGameManagerClasses, &RegisterScriptMapperClass};
};

TEST_F(ScriptMapperTest, ShadersSharingANameResolveByOrderAndHiddenFlags)
{
    // Run-time instance IDs count down, so the first shader made sorts last in reference order.
    struct Case
    {
        const char* what;
        uint32_t firstFlags;  // the earlier shader in reference order
        uint32_t secondFlags; // the later one
        int expected;         // 0 the earlier, 1 the later
    };
    const Case cases[] = {
        {"two ordinary shaders: the later", 0, 0, 1},
        {"the later hidden (61): the earlier", 0, 61, 0},
        {"the earlier hidden: the later", 61, 0, 1},
        {"the later with all of 61 and more: the earlier", 0, 63, 0},
        {"the later with only some of 61: the later", 0, 60, 1},
        {"both hidden: the earlier, found first", 61, 61, 0},
    };
    for (const Case& c : cases)
    {
        ScriptMapper* mapper = Make<ScriptMapper>();
        Shader* a = MakeShader();
        Shader* b = MakeShader();
        Shader* earlier = a->GetInstanceID() < b->GetInstanceID() ? a : b;
        Shader* later = earlier == a ? b : a;
        earlier->SetHideFlags(c.firstFlags);
        later->SetHideFlags(c.secondFlags);
        mapper->AddShader(PPtr<Shader>(later), core::string("Custom/Shared"));
        mapper->AddShader(PPtr<Shader>(earlier), core::string("Custom/Shared"));
        EXPECT_EQ(mapper->FindShader(core::string("Custom/Shared")), c.expected == 0 ? earlier : later) << c.what;
    }
}

TEST_F(ScriptMapperTest, MissingAndUnresolvableShadersAreSkipped)
{
    ScriptMapper* mapper = Make<ScriptMapper>();
    Shader* shader = MakeShader();
    mapper->AddShader(PPtr<Shader>(shader), core::string("Custom/A"));
    mapper->AddShader(PPtr<Shader>(int32_t(-999998)), core::string("Custom/A")); // resolves to nothing
    mapper->AddShader(PPtr<Shader>(int32_t(-999996)), core::string("Custom/Gone"));
    EXPECT_EQ(mapper->FindShader(core::string("Custom/A")), shader);
    EXPECT_EQ(mapper->FindShader(core::string("Custom/Gone")), nullptr);
    EXPECT_EQ(mapper->FindShader(core::string("custom/a")), nullptr); // names compare byte-wise
    EXPECT_EQ(mapper->FindShader(core::string("Nothing")), nullptr);
}

TEST_F(ScriptMapperTest, OldBuiltinNamesFindTheirCurrentShaders)
{
    ScriptMapper* mapper = Make<ScriptMapper>();
    Shader* legacy = MakeShader();
    Shader* specular = MakeShader();
    mapper->AddShader(PPtr<Shader>(legacy), core::string("Legacy Shaders/Diffuse"));
    mapper->AddShader(PPtr<Shader>(specular), core::string("Legacy Shaders/Specular"));
    EXPECT_EQ(mapper->FindShader(core::string("Diffuse")), legacy);
    EXPECT_EQ(mapper->FindShader(core::string(" Diffuse")), legacy);
    EXPECT_EQ(mapper->FindShader(core::string(" Glossy")), specular);
    EXPECT_EQ(mapper->FindShader(core::string("Glossy")), nullptr);

    // A registered old name is found as itself, before any translation.
    Shader* own = MakeShader();
    mapper->AddShader(PPtr<Shader>(own), core::string("Diffuse"));
    EXPECT_EQ(mapper->FindShader(core::string("Diffuse")), own);
}

TEST(OldShaderNames, EveryRowTranslatesAndNothingElseDoes)
{
    // The 44 names that gained the "Legacy Shaders/" prefix.
    const char* const kPrefixed[] = {"Diffuse",
                                     "Bumped Specular",
                                     "Bumped Diffuse",
                                     "VertexLit",
                                     "Parallax Specular",
                                     "Parallax Diffuse",
                                     "Specular",
                                     "Diffuse Detail",
                                     "Decal",
                                     "Reflective/Bumped Diffuse",
                                     "Reflective/VertexLit",
                                     "Reflective/Parallax Specular",
                                     "Reflective/Parallax Diffuse",
                                     "Reflective/Specular",
                                     "Reflective/Diffuse",
                                     "Reflective/Bumped VertexLit",
                                     "Reflective/Bumped Specular",
                                     "Reflective/Bumped Unlit",
                                     "Self-Illumin/Bumped Diffuse",
                                     "Self-Illumin/Parallax Specular",
                                     "Self-Illumin/Parallax Diffuse",
                                     "Self-Illumin/Specular",
                                     "Self-Illumin/Diffuse",
                                     "Self-Illumin/Bumped Specular",
                                     "Self-Illumin/VertexLit",
                                     "Transparent/Bumped Diffuse",
                                     "Transparent/VertexLit",
                                     "Transparent/Parallax Specular",
                                     "Transparent/Parallax Diffuse",
                                     "Transparent/Specular",
                                     "Transparent/Diffuse",
                                     "Transparent/Bumped Specular",
                                     "Transparent/Cutout/VertexLit",
                                     "Transparent/Cutout/Soft Edge Unlit",
                                     "Transparent/Cutout/Specular",
                                     "Transparent/Cutout/Diffuse",
                                     "Transparent/Cutout/Bumped Specular",
                                     "Transparent/Cutout/Bumped Diffuse",
                                     "Lightmapped/VertexLit",
                                     "Lightmapped/Diffuse",
                                     "Lightmapped/Specular",
                                     "Lightmapped/Bumped Diffuse",
                                     "Lightmapped/Bumped Specular",
                                     "Diffuse Fast"};
    // The 34 renamed otherwise.
    const std::pair<const char*, const char*> kRenamed[] = {
        {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
        {"RenderFX/Skybox", "Skybox/6 Sided"},
        {" VertexLit", "Legacy Shaders/VertexLit"},
        {" Diffuse", "Legacy Shaders/Diffuse"},
        {" Glossy", "Legacy Shaders/Specular"},
        {" Bumped", "Legacy Shaders/Bumped Diffuse"},
        {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
        {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
        {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
        {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
        {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
        {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
        {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
        {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
        {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
        {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
        {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
        {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
        {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
        {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
        {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
        {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
        {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
        {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
        {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
        {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
        {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
        {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
        {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
        {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {" Decal", "Legacy Shaders/Decal"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
    };
    static_assert(sizeof(kPrefixed) / sizeof(kPrefixed[0]) + sizeof(kRenamed) / sizeof(kRenamed[0]) == 78);
    for (const char* name : kPrefixed)
    {
        const char* translated = TranslateOldShaderName(name);
        ASSERT_NE(translated, nullptr) << name;
        EXPECT_EQ(std::string(translated), std::string("Legacy Shaders/") + name);
    }
    for (const auto& row : kRenamed)
    {
        const char* translated = TranslateOldShaderName(row.first);
        ASSERT_NE(translated, nullptr) << row.first;
        EXPECT_STREQ(translated, row.second) << row.first;
    }
    // Whole, case-sensitive matches only; current names do not translate again.
    for (const char* name : {"Glossy", "diffuse", "Diffuse ", "Legacy Shaders/Diffuse", "RenderFX/Skybox Cube",
                             "Bumped", "", "Skybox/Cubemap"})
        EXPECT_EQ(TranslateOldShaderName(name), nullptr) << '"' << name << '"';
    EXPECT_EQ(TranslateOldShaderName(nullptr), nullptr);
}

TEST_F(ScriptMapperTest, StoredFormRoundTripsAndIsLeftOutUnlessPreloading)
{
    ScriptMapper* written = Make<ScriptMapper>();
    written->AddShader(PPtr<Shader>(int32_t(20)), core::string("B"));
    written->AddShader(PPtr<Shader>(int32_t(10)), core::string("Abc"));

    ByteArray bytes = WriteObjectBytes(*written);
    // Count, then per pair in reference order the reference (without file references: the
    // instance ID, then path ID 0), the name (length, bytes, padding), and the preload byte.
    ASSERT_EQ(bytes.size(), 4u + (4 + 8 + 4 + 4) + (4 + 8 + 4 + 4) + 1);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.back(), 0);

    ScriptMapper* read = Make<ScriptMapper>();
    read->AddShader(PPtr<Shader>(int32_t(30)), core::string("stale"));
    ReadObjectBytes(*read, bytes);
    ASSERT_EQ(read->GetShaders().size(), 2u);
    EXPECT_STREQ(read->GetShaders().begin()->second.c_str(), "Abc");
    EXPECT_EQ(read->GetShaders().begin()->first.GetInstanceID(), 10);
    EXPECT_STREQ(read->GetShaders().rbegin()->second.c_str(), "B");
    EXPECT_FALSE(read->GetPreloadShaders());

    // With the option, only the preload byte is stored while preloading is off.
    ByteArray onlyPreload = WriteObjectBytes(*written, 0x2);
    EXPECT_EQ(onlyPreload.size(), 1u);
    written->SetPreloadShaders(true);
    ByteArray withList = WriteObjectBytes(*written, 0x2);
    EXPECT_EQ(withList.size(), bytes.size());
    EXPECT_EQ(withList.back(), 1);

    // A read with the option decides on the reader's own preload value, before reading it: a
    // reader made fresh (false) takes only the flag, one already preloading takes the list too.
    ScriptMapper* fresh = Make<ScriptMapper>();
    ReadObjectBytes(*fresh, onlyPreload, 0x2);
    EXPECT_TRUE(fresh->GetShaders().empty());
    EXPECT_FALSE(fresh->GetPreloadShaders());
    ScriptMapper* preloading = Make<ScriptMapper>();
    preloading->SetPreloadShaders(true);
    ReadObjectBytes(*preloading, withList, 0x2);
    EXPECT_EQ(preloading->GetShaders().size(), 2u);
    EXPECT_TRUE(preloading->GetPreloadShaders());
}
} // namespace
