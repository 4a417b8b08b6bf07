// Building run-time shaders from stored ones: default property values, light-mode tags of lit
// passes, borrowed passes, grab passes, fallbacks, dependencies and the no-sub-shader message.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShaderBuild.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

namespace
{
// Shaders by name; a name mapped to null exists but has no run-time form.
class MapLookup : public RuntimeShaderLookup
{
public:
    // Records each request before searching, so a test can check which names were asked for even
    // when the search fails. A miss returns the Result as it was constructed; a hit sets found and
    // copies the pointer, which may be null.
    Result FindShader(const core::string& name) override
    {
        requested.push_back(name.c_str());
        const auto it = shaders.find(name.c_str());
        Result result;
        if (it != shaders.end())
        {
            result.found = true;
            result.runtime = it->second;
        }
        return result;
    }
    // Holds plain pointers and deletes none of them. The test that registers a shader must keep it
    // alive while builds may look it up, and destroy it itself.
    std::map<std::string, const RuntimeShader*> shaders;
    std::vector<std::string> requested;
};

// Saves and restores the process-wide settings that these tests change, so that one test's device
// caps or texture hooks do not leak into the next. GoogleTest makes a new fixture object for each
// test, so the lookup starts with no shaders and no requests.
class RuntimeShaderBuildTest : public RuntimeShaderTestBase
{
protected:
    void SetUp() override
    {
        RuntimeShaderTestBase::SetUp();
        // Taken after the base set-up, so the value put back later is the one the test really
        // started from.
        m_SavedCaps = GetGraphicsCaps().hasDeferredShading;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasDeferredShading = m_SavedCaps;
        // Undoes the activeColorSpace hook that the default-property test installs.
        ResetTextureHooks();
        RuntimeShaderTestBase::TearDown();
    }

    PropertyNameRegistryTestScope m_Names;
    MapLookup m_Lookup;
    bool m_SavedCaps = false;
};

// Copies the names into standard strings, so that a whole pass list can be compared in one
// expectation and printed when it differs.
std::vector<std::string> PassNames(const RuntimeSubShader& subShader)
{
    std::vector<std::string> names;
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        names.push_back(subShader.GetPass(i)->GetName().c_str());
    return names;
}
} // namespace

TEST_F(RuntimeShaderBuildTest, DefaultPropertiesFollowTheirTypes)
{
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer. The
    // hook has to be in place before the shader is built, because the defaults are expected to be
    // converted already when they are read back.
    GetTextureHooks().activeColorSpace = +[] { return 1; };
    SerializedShader source = StoredShader("Props", {StoredSubShader({NormalPass("P")})});
    struct Property
    {
        const char* name;
        int type;
        uint32_t flags;
    };
    // The two vectors share type 1 and differ in flag 0x20 alone: the flagged one is converted
    // like a colour, the other keeps 0.5. Type 9 gets no entry in the sheet, which is why seven
    // properties give the six counted below, plus the companions of the texture.
    const Property properties[] = {{"_Color", 0, 0}, {"_Vector", 1, 0},  {"_GammaVector", 1, 0x20}, {"_Float", 2, 0},
                                   {"_Range", 3, 0}, {"_MainTex", 4, 0}, {"_Unknown", 9, 0}};
    for (const Property& p : properties)
    {
        SerializedProperty property;
        property.m_Name = p.name;
        property.m_Type = p.type;
        property.m_Flags = p.flags;
        // 0.5 shows clearly whether a conversion took place, since it turns into about 0.214. The
        // fourth component is then set to 1 and is expected to stay 1.
        for (float& v : property.m_DefValue)
            v = 0.5f;
        property.m_DefValue[3] = 1.0f;
        property.m_DefTexture.m_DefaultName = "white";
        property.m_DefTexture.m_TexDim = 2;
        source.m_PropInfo.m_Props.push_back(property);
    }
    RuntimeShader* shader = CreateRuntimeShader(source, m_Lookup);
    const ShaderPropertySheet& sheet = *shader->GetDefaultProperties();
    auto stored = [&](const char* name)
    {
        // Starts at -1, a value that none of the properties holds, so a read that writes nothing
        // cannot pass for a stored default. The lambda uses EXPECT because the ASSERT macros need
        // a function that returns void.
        Vector4f value(-1, -1, -1, -1);
        EXPECT_EQ(sheet.GetValues(GetPropertyNameID(name), kGpuValueVector, &value, 1), 1) << name;
        return value;
    };
    // 0.5 through the sRGB transfer function (IEC 61966-2-1).
    EXPECT_FLOAT_EQ(stored("_Color").x, 0.21404114f);
    EXPECT_FLOAT_EQ(stored("_Color").z, 0.21404114f);
    EXPECT_FLOAT_EQ(stored("_Color").w, 1.0f);
    EXPECT_FLOAT_EQ(stored("_Vector").x, 0.5f);
    EXPECT_FLOAT_EQ(stored("_GammaVector").y, 0.21404114f);
    float value = -1;
    EXPECT_EQ(sheet.GetValues(GetPropertyNameID("_Float"), kGpuValueFloat, &value, 1), 1);
    EXPECT_FLOAT_EQ(value, 0.5f);
    const ShaderTextureProperty* texture = sheet.GetTexture(GetPropertyNameID("_MainTex"));
    // Must stop the test here on failure, since the next lines dereference the pointer.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->requiredDimension, 2);
    EXPECT_EQ(texture->defaultNameID, GetPropertyNameID("white"));
    EXPECT_EQ(sheet.GetPropertyCount(), 6 + 3); // the texture brings three companions
    RuntimeShader::Destroy(shader);
}

// A light mode is worked out from two inputs, the tag and the lighting state. A tag wins when
// there is one; without it, lighting gives Vertex and no lighting gives Always.
TEST_F(RuntimeShaderBuildTest, LitPassWithoutLightModeBecomesVertexLit)
{
    SerializedPass lit = NormalPass("Lit");
    lit.m_State.lighting = true;
    SerializedPass tagged = NormalPass("Tagged", {{"LightMode", "ForwardBase"}});
    tagged.m_State.lighting = true;
    SerializedPass unlit = NormalPass("Unlit");
    // An unrecognised tag value does not remove the pass. It stays at index 3 with a mode that
    // never executes, so the indices of the other passes do not move.
    SerializedPass other = NormalPass("Other", {{"LightMode", "Whatever"}});
    RuntimeShader* shader =
        CreateRuntimeShader(StoredShader("Lit", {StoredSubShader({lit, tagged, unlit, other})}), m_Lookup);
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    const RuntimeSubShader& subShader = *shader->GetSubShader(0);
    EXPECT_EQ(subShader.GetPass(0)->GetLightMode(), kPassLightModeVertex);
    EXPECT_EQ(subShader.GetPass(1)->GetLightMode(), kPassLightModeForwardBase);
    EXPECT_EQ(subShader.GetPass(2)->GetLightMode(), kPassLightModeAlways);
    EXPECT_EQ(subShader.GetPass(3)->GetLightMode(), kPassLightModeNeverExecuted);
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderBuildTest, UsePassesBorrowNamedPassesFromTheFirstSubShader)
{
    // Index 1 of the first sub-shader is the pass to be borrowed. The lower-case name after it and
    // the same name in the second sub-shader are decoys: picking either one would fail the pointer
    // comparison below.
    RuntimeShader* vertexLit = CreateRuntimeShader(
        StoredShader("Legacy Shaders/VertexLit",
                     {StoredSubShader({NormalPass("BASE"), NormalPass("SHADOWCASTER", {{"LightMode", "ShadowCaster"}}),
                                       NormalPass("shadowcaster")}),
                      StoredSubShader({NormalPass("SHADOWCASTER")})}),
        m_Lookup);
    m_Lookup.shaders["Legacy Shaders/VertexLit"] = vertexLit;
    m_Lookup.shaders["Broken"] = nullptr;

    struct Case
    {
        const char* useName;
        bool kept;
        // The single shader name expected to reach the lookup, or null when the use-name must be
        // turned down before any lookup.
        const char* lookedUp;
    };
    // "VertexLit" has no slash and "/SHADOWCASTER" has nothing before it, so neither is looked up.
    // "Nowhere" is not in the map, while "Broken" is found but has a null run-time form; both are
    // asked for once and then fail.
    const Case cases[] = {
        {"Legacy Shaders/VertexLit/SHADOWCASTER", true, "Legacy Shaders/VertexLit"},
        {"Legacy Shaders/VertexLit/Missing", false, "Legacy Shaders/VertexLit"},
        {"VertexLit", false, nullptr},
        {"/SHADOWCASTER", false, nullptr},
        {"Nowhere/SHADOWCASTER", false, "Nowhere"},
        {"Broken/SHADOWCASTER", false, "Broken"},
    };
    for (const Case& c : cases)
    {
        m_Lookup.requested.clear();
        RuntimeSubShader* subShader =
            CreateRuntimeSubShader(StoredSubShader({NormalPass("Own"), UsePass(c.useName)}), m_Lookup);
        // One pass that cannot be borrowed costs the whole sub-shader: the result is null even
        // though "Own" could be built by itself.
        EXPECT_EQ(subShader != nullptr, c.kept) << c.useName;
        EXPECT_EQ(m_Lookup.requested, c.lookedUp ? std::vector<std::string>{c.lookedUp} : std::vector<std::string>{})
            << c.useName;
        if (subShader != nullptr)
        {
            EXPECT_EQ(PassNames(*subShader), (std::vector<std::string>{"Own", "SHADOWCASTER"})) << c.useName;
            // Compares addresses, not names: the borrower shares the pass object with its owner
            // instead of copying it. The count of 2 is one reference for each of the two
            // sub-shaders.
            EXPECT_EQ(subShader->GetPass(1), vertexLit->GetSubShader(0)->GetPass(1)) << c.useName;
            EXPECT_EQ(subShader->GetPass(1)->GetRefCount(), 2) << c.useName;
            RuntimeSubShader::Destroy(subShader);
        }
    }
    RuntimeShader::Destroy(vertexLit);
}

TEST_F(RuntimeShaderBuildTest, UsePassShaderNamesLongerThanAnyShaderAreRejected)
{
    core::string shaderName, passName;
    // Exactly the maximum length is still accepted; one more character, added further down, is
    // refused. The limit applies to the part before the slash, not to the whole string.
    const std::string longest(kMaxUsePassShaderNameLength, 'a');
    EXPECT_TRUE(SplitUsePassName((longest + "/P").c_str(), shaderName, passName));
    EXPECT_EQ(shaderName.size(), kMaxUsePassShaderNameLength);
    EXPECT_EQ(passName, "P");
    EXPECT_FALSE(SplitUsePassName((longest + "a/P").c_str(), shaderName, passName));
    // The last slash splits: shader names hold slashes of their own.
    EXPECT_TRUE(SplitUsePassName("A/B/C", shaderName, passName));
    EXPECT_EQ(shaderName, "A/B");
    EXPECT_EQ(passName, "C");
}

TEST_F(RuntimeShaderBuildTest, GrabPassesKeepTheirTextureName)
{
    SerializedPass named;
    named.m_Type = SerializedPass::kPassGrab;
    named.m_Name = "Grab";
    named.m_TextureName = "_Background";
    SetTags(named.m_Tags.tags, {{"LightMode", "Always"}});
    // Has no texture name, which the run-time pass reports as -1 instead of a property name ID.
    SerializedPass unnamed;
    unnamed.m_Type = SerializedPass::kPassGrab;
    RuntimeSubShader* subShader = CreateRuntimeSubShader(StoredSubShader({named, unnamed}), m_Lookup);
    ASSERT_EQ(subShader->GetPassCount(), 2);
    const RuntimePass& first = *subShader->GetPass(0);
    EXPECT_EQ(first.GetKind(), RuntimePass::kKindGrab);
    EXPECT_EQ(first.GetName(), "Grab");
    EXPECT_EQ(first.GetGrabTextureName(), GetPropertyNameID("_Background"));
    EXPECT_TRUE(first.HasTag(GetShaderTagID("LightMode")));
    EXPECT_EQ(subShader->GetPass(1)->GetGrabTextureName(), -1);
    RuntimeSubShader::Destroy(subShader);
}

TEST_F(RuntimeShaderBuildTest, DeferredPassesNeedDeferredShading)
{
    // Has to be set before the build, as the caps decide during the build which passes are kept.
    GetGraphicsCaps().hasDeferredShading = false;
    // The tag is written in lower case and still counts as deferred. The second sub-shader gives
    // the full shader something to keep once the first has lost its pass.
    const SerializedShader source =
        StoredShader("D", {StoredSubShader({NormalPass("Deferred", {{"LightMode", "deferred"}})}),
                           StoredSubShader({NormalPass("Forward")})});
    RuntimeSubShader* dropped = CreateRuntimeSubShader(source.m_SubShaders[0], m_Lookup);
    // Differs from a failed borrowed pass, which gives null: here the sub-shader exists but is
    // empty. The shader build below then leaves it out, so one of the two stored sub-shaders
    // remains, and a warning is logged.
    ASSERT_NE(dropped, nullptr); // added, with no passes
    EXPECT_EQ(dropped->GetPassCount(), 0);
    RuntimeSubShader::Destroy(dropped);

    RuntimeShader* shader = CreateRuntimeShader(source, m_Lookup);
    EXPECT_EQ(shader->GetSubShaderCount(), 1);
    EXPECT_EQ(Log().Console(),
              (std::vector<std::string>{"WARNING: Shader ", "Unsupported: 'D' - All passes removed\n"}));
    RuntimeShader::Destroy(shader);

    // The same stored data is built again with the cap on, which shows that the cap alone made the
    // difference.
    GetGraphicsCaps().hasDeferredShading = true;
    RuntimeSubShader* kept = CreateRuntimeSubShader(source.m_SubShaders[0], m_Lookup);
    EXPECT_EQ(kept->GetPassCount(), 1);
    RuntimeSubShader::Destroy(kept);
}

// The sub-shaders of the fallback are appended behind the shader's own, so they come later in the
// order. A fallback that cannot be used is reported, and the shader is still built from what it
// has.
TEST_F(RuntimeShaderBuildTest, FallbackSubShadersAreInheritedAfterTheShadersOwn)
{
    RuntimeShader* diffuse =
        CreateRuntimeShader(StoredShader("Diffuse", {StoredSubShader({NormalPass("D1")})}), m_Lookup);
    m_Lookup.shaders["Diffuse"] = diffuse;
    m_Lookup.shaders["Unbuilt"] = nullptr;

    struct Case
    {
        const char* name;
        const char* fallback;
        std::vector<std::string> firstPasses; // of each sub-shader
        std::vector<std::string> console;
    };
    // For example, "Bumped" has B1 and takes D1 from "Diffuse", giving B1, D1. A name the lookup
    // does not know and a name with a null run-time form get different messages, because the
    // second shader does exist.
    const Case cases[] = {
        {"Bumped", "Diffuse", {"B1", "D1"}, {}},
        {"Self", "Self", {"B1"}, {}},
        {"Lost", "Missing", {"B1"}, {"Shader 'Lost': fallback shader 'Missing' not found\n"}},
        {"Odd", "Unbuilt", {"B1"}, {"Shader 'Odd': failed to set fallback shader 'Unbuilt'\n"}},
    };
    for (const Case& c : cases)
    {
        // The log and the request list build up across cases, so both are emptied before each
        // build.
        Log().Clear();
        m_Lookup.requested.clear();
        SerializedShader source = StoredShader(c.name, {StoredSubShader({NormalPass("B1")})});
        source.m_FallbackName = c.fallback;
        RuntimeShader* shader = CreateRuntimeShader(source, m_Lookup);
        std::vector<std::string> firstPasses;
        for (int i = 0; i < shader->GetSubShaderCount(); ++i)
            firstPasses.push_back(shader->GetSubShader(i)->GetPass(0)->GetName().c_str());
        EXPECT_EQ(firstPasses, c.firstPasses) << c.name;
        EXPECT_EQ(Log().Console(), c.console) << c.name;
        if (std::string(c.name) == "Self")
        {
            // A shader that names itself as fallback has the name cleared and is never looked up,
            // and nothing is logged.
            EXPECT_TRUE(shader->GetFallbackName().empty());
            EXPECT_TRUE(m_Lookup.requested.empty());
        }
        RuntimeShader::Destroy(shader);
    }
    // Destroyed last, after each shader that inherited from it.
    RuntimeShader::Destroy(diffuse);
}

TEST_F(RuntimeShaderBuildTest, MissingDependenciesAreReported)
{
    // Being known is enough for a dependency: the null run-time form brings no message, unlike the
    // same situation with a fallback.
    m_Lookup.shaders["Hidden/Present"] = nullptr;
    SerializedShader source = StoredShader("Terrain", {StoredSubShader({NormalPass("P")})});
    SerializedShaderDependency present;
    present.from = "AddPassShader";
    present.to = "Hidden/Present";
    SerializedShaderDependency missing;
    missing.from = "BaseMapShader";
    missing.to = "Hidden/Missing";
    source.m_Dependencies.push_back(present);
    source.m_Dependencies.push_back(missing);
    RuntimeShader* shader = CreateRuntimeShader(source, m_Lookup);
    EXPECT_EQ(
        Log().Console(),
        (std::vector<std::string>{"Shader 'Terrain': dependency 'BaseMapShader' shader 'Hidden/Missing' not found\n"}));
    // The dependency that was not found stays in the list next to the present one; it is reported,
    // not removed.
    EXPECT_EQ(shader->GetDependencies().size(), 2u);
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderBuildTest, NoSubShaderLeftGivesNullWithAMessageUnlessSilenced)
{
    // Both rounds return null and log the warning about the pass. Silencing holds back just the
    // closing error, which arrives in the log as two entries, a prefix and the text.
    for (bool silent : {false, true})
    {
        Log().Clear();
        // No fragment program: the pass, lacking a light-mode tag, takes its sub-shader along.
        SerializedShader source =
            StoredShader("Bad", {StoredSubShader({NormalPass("P", {}, 1u << SerializedPass::kProgramVertex)})});
        source.m_DisableNoSubshadersMessage = silent;
        EXPECT_EQ(CreateRuntimeShaderChecked(source, m_Lookup), nullptr);
        std::vector<std::string> expected = {"WARNING: Shader ",
                                             "Unsupported: 'Bad' - Pass 'P' has no fragment shader\n"};
        if (!silent)
        {
            expected.push_back("ERROR: Shader ");
            expected.push_back("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
        }
        EXPECT_EQ(Log().Console(), expected) << silent;
    }
}

TEST_F(RuntimeShaderBuildTest, ShadowCastersDropTheAuthoredUnitDepthOffset)
{
    struct Case
    {
        const char* lightMode;
        float factor;
        float units;
        float expectedFactor;
        float expectedUnits;
    };
    // The offset is dropped when factor and units are both exactly 1 and the light mode is
    // ShadowCaster in either spelling. With 1 and 2, or 0 and 1, both numbers are kept, as they
    // are for 1 and 1 on a ForwardBase pass.
    const Case cases[] = {
        {"ShadowCaster", 1, 1, 0, 0}, {"SHADOWCASTER", 1, 1, 0, 0}, {"ShadowCaster", 1, 2, 1, 2},
        {"ShadowCaster", 0, 1, 0, 1}, {"ForwardBase", 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SerializedShaderState stored;
        SetTags(stored.m_Tags.tags, {{"LightMode", c.lightMode}});
        stored.offsetFactor.val = c.factor;
        stored.offsetUnits.val = c.units;
        RuntimePassState state;
        dynamic_array<int> referenced;
        ConvertPassState(stored, state, referenced);
        EXPECT_EQ(state.offsetFactor.value, c.expectedFactor) << c.lightMode << " " << c.factor << " " << c.units;
        EXPECT_EQ(state.offsetUnits.value, c.expectedUnits) << c.lightMode << " " << c.factor << " " << c.units;
    }

    // A property named in place of a constant is kept whatever its value will be.
    SerializedShaderState named;
    SetTags(named.m_Tags.tags, {{"LightMode", "ShadowCaster"}});
    named.offsetFactor.val = 1;
    named.offsetUnits.val = 1;
    // The constants are 1 and 1, which would be dropped on this shadow caster; naming a property
    // for the units is what keeps the factor at 1.
    named.offsetUnits.name.Init("_Units");
    RuntimePassState state;
    dynamic_array<int> referenced;
    ConvertPassState(named, state, referenced);
    EXPECT_EQ(state.offsetFactor.value, 1.0f);
    EXPECT_EQ(state.offsetUnits.name, GetPropertyNameID("_Units"));
}

TEST_F(RuntimeShaderBuildTest, PassStateConversionKeepsSharedBlendAndStencilReference)
{
    SerializedShaderState stored;
    // Each target gets the same value, so a target that ends up with the default blend shows that
    // its stored value was passed over.
    for (int i = 0; i < SerializedShaderState::kRenderTargetCount; ++i)
        stored.rtBlend[i].srcBlend.val = 5.0f;
    stored.stencilRef.name.Init("_StencilRef");
    RuntimePassState state;
    dynamic_array<int> referenced;
    // Puts an ID in the list beforehand, set well above the others. The conversion must add to the
    // list, not replace it, and the new ID is expected in front of this one.
    referenced.push_back(GetPropertyNameID("_ZLast") + 1000);
    ConvertPassState(stored, state, referenced);
    EXPECT_EQ(state.rtBlend[0].srcBlend.value, 5.0f);
    // Only the first target's blend is used when the pass does not blend targets separately.
    EXPECT_EQ(state.rtBlend[1].srcBlend.value, BlendTargetPairs().srcBlend.value);
    EXPECT_EQ(state.stencilRef.name, GetPropertyNameID("_StencilRef"));
    ASSERT_EQ(referenced.size(), 2u);
    EXPECT_EQ(referenced[0], GetPropertyNameID("_StencilRef"));

    // With separate blending on, the last target takes its own stored blend. The list from the
    // first conversion is passed in again, to show that an ID already in it is not added twice.
    stored.rtSeparateBlend = true;
    RuntimePassState separate;
    ConvertPassState(stored, separate, referenced);
    EXPECT_EQ(separate.rtBlend[7].srcBlend.value, 5.0f);
    EXPECT_EQ(referenced.size(), 2u); // no repeats
}

TEST_F(RuntimeShaderBuildTest, ShaderListsThePropertiesItsPassStatesRead)
{
    SerializedPass pass = NormalPass("P");
    // Three states read properties by name, but just "_ZWrite" is declared in the shader's
    // property list. All three are still expected among the referenced properties.
    pass.m_State.zWrite.name.Init("_ZWrite");
    pass.m_State.culling.name.Init("_Cull");
    pass.m_State.stencilRef.name.Init("_Ref");
    SerializedProperty declared;
    declared.m_Name = "_ZWrite";
    declared.m_Type = 2;
    SerializedShader source = StoredShader("States", {StoredSubShader({pass})});
    source.m_PropInfo.m_Props.push_back(declared);
    RuntimeShader* shader = CreateRuntimeShader(source, m_Lookup);
    const dynamic_array<int>& ids = shader->GetReferencedProperties();
    std::vector<int> expected = {GetPropertyNameID("_ZWrite"), GetPropertyNameID("_Cull"), GetPropertyNameID("_Ref")};
    // The shader keeps its IDs in ascending order, so the expected list is sorted by ID and not
    // left in the order written here.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), expected);
    // "_Cull" is not declared with a default: the state key cannot come from the defaults alone.
    EXPECT_TRUE(shader->GetSubShader(0)->GetPass(0)->GetState()->UsesUndeclaredProperties());
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderBuildTest, StageProgramsComeFromTheStoredVariantsAndOneTheDeviceCannotRunLeavesEveryStage)
{
    ProgramRecordingDevice device(kGfxRendererOpenGLES3x);
    // The device lives on this test's stack, so it must be taken out again before the test ends,
    // after the passes that use it are released.
    SetGfxDevice(&device);
    const int keyword = 40;
    auto stored = [](const char* code, const ShaderKeywordSet& keywords, int32_t requirements = 0)
    {
        SerializedSubProgram variant;
        // Stores the characters without the terminating zero, as length does not count it.
        variant.m_ProgramCode.assign(reinterpret_cast<const uint8_t*>(code),
                                     reinterpret_cast<const uint8_t*>(code) + std::char_traits<char>::length(code));
        variant.m_KeywordSet = keywords;
        variant.m_ShaderRequirements = requirements;
        return variant;
    };
    SerializedPass source = NormalPass("P", {}, 0);
    // The mask is set by hand after asking for no programs, so the variants pushed below are the
    // ones each stage has.
    source.m_ProgramMask = kVertexAndFragment;
    SerializedProgram& vertex = source.m_Programs[SerializedPass::kProgramVertex];
    SerializedProgram& fragment = source.m_Programs[SerializedPass::kProgramFragment];
    // The first variant of each stage is made at once; the vertex one cannot run.
    vertex.m_SubPrograms.push_back(stored("unsupported", Keywords({})));
    vertex.m_SubPrograms.push_back(stored("supported", Keywords({keyword})));
    fragment.m_SubPrograms.push_back(stored("supported", Keywords({})));
    fragment.m_SubPrograms.push_back(stored("supported", Keywords({keyword})));

    RuntimePass* pass = CreateNormalPass(source);
    ASSERT_NE(pass, nullptr);
    RuntimePassState& state = *pass->GetState();
    for (int stage : {int(kStageVertex), int(kStageFragment)})
    {
        ASSERT_NE(state.GetProgram(stage), nullptr) << stage;
        ASSERT_EQ(1, state.GetProgram(stage)->GetVariantCount()) << stage;
        EXPECT_EQ(Keywords({keyword}), state.GetProgram(stage)->GetVariantKeywords(0)) << stage;
    }
    EXPECT_EQ(nullptr, state.GetProgram(kStageGeometry));
    // The two programs are the pair without keywords, made along with the pass; both are destroyed
    // again. The variants for keyword 40 have not been created at this point.
    EXPECT_EQ(2, device.created);
    EXPECT_EQ(2, device.destroyed);
    EXPECT_EQ(kVertexAndFragment, pass->GetStageMask());
    EXPECT_TRUE(pass->IsSupported("S"));
    // The programs read the key-0 state objects made with the pass.
    EXPECT_EQ(1u, state.GetStateBlocks().size());
    pass->Release();

    // A stage none of whose stored variants the device takes has no program: the pass cannot draw.
    fragment.m_SubPrograms.clear();
    // The code string is one the device accepts, so the requirement bit alone makes it refuse the
    // variant.
    fragment.m_SubPrograms.push_back(stored("supported", Keywords({}), int32_t(1u << 30)));
    pass = CreateNormalPass(source);
    // The pass object is still created. The gap shows as a missing fragment program and an
    // incomplete state, and IsSupported is what turns it into a message.
    EXPECT_EQ(nullptr, pass->GetState()->GetProgram(kStageFragment));
    EXPECT_TRUE(pass->GetState()->IsIncomplete());
    // Leaves the message from IsSupported as the sole content of the log.
    Log().Clear();
    EXPECT_FALSE(pass->IsSupported("S"));
    EXPECT_EQ(Log().Console(),
              (std::vector<std::string>{"WARNING: Shader ", "Unsupported: 'S' - Pass 'P' has no fragment shader\n"}));
    pass->Release();
    SetGfxDevice(nullptr);
}
