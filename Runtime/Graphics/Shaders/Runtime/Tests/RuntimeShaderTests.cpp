// Run-time shaders: pass light modes, the analysis of sub-shaders, the sub-shader chosen for each
// render path, render queue texts, and dropping passes the device cannot draw (programs, blending).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"

namespace
{
typedef RuntimeShaderTestBase::TagTexts Tags;

class RuntimeShaderTest : public RuntimeShaderTestBase
{
};

} // namespace

// Checks one lone pass per row. Tag names and light mode texts match in either letter case, as
// LIGHTMODE with forwardbase shows. RequireOptions is searched for its word inside the text, so
// xsoftvegetationx sets the flag while Vegetation does not.
TEST_F(RuntimeShaderTest, PassLightModeAndFlagsComeFromTags)
{
    struct Case
    {
        Tags tags;
        int lightMode;
        int flags;
    };
    const Case cases[] = {
        {{}, kPassLightModeAlways, 0},
        {{{"LightMode", "Always"}}, kPassLightModeAlways, 0},
        {{{"LightMode", "Vertex"}}, kPassLightModeVertex, 0},
        {{{"LIGHTMODE", "forwardbase"}}, kPassLightModeForwardBase, 0},
        {{{"LightMode", "ForwardAdd"}}, kPassLightModeForwardAdd, 0},
        {{{"LightMode", "ShadowCaster"}}, kPassLightModeShadowCaster, 0},
        {{{"LightMode", "Deferred"}}, kPassLightModeDeferred, 0},
        {{{"LightMode", "MotionVectors"}}, kPassLightModeMotionVectors, 0},
        // Any text that names no light mode never runs.
        {{{"LightMode", "Sideways"}}, kPassLightModeNeverExecuted, 0},
        {{{"RequireOptions", "SoftVegetation"}}, kPassLightModeAlways, RuntimePass::kFlagSoftVegetation},
        {{{"RequireOptions", "xsoftvegetationx"}}, kPassLightModeAlways, RuntimePass::kFlagSoftVegetation},
        {{{"RequireOptions", "Vegetation"}}, kPassLightModeAlways, 0},
        {{{"LightMode", "ForwardBase"}, {"PassFlags", "OnlyDirectional"}},
         kPassLightModeForwardBase,
         RuntimePass::kFlagOnlyDirectional},
    };
    for (const Case& c : cases)
    {
        // MakePass only stores the tags; Classify turns them into the light mode and flags, so it
        // has to run before either is read.
        RuntimePass* pass = MakePass(c.tags);
        pass->Classify();
        // The value of the first tag labels a failure. The row without tags needs its own label,
        // since indexing its empty list would be undefined.
        EXPECT_EQ(pass->GetLightMode(), c.lightMode) << (c.tags.empty() ? "(no tags)" : c.tags[0].second);
        EXPECT_EQ(pass->GetFlags(), c.flags) << (c.tags.empty() ? "(no tags)" : c.tags[0].second);
        // This pass was never added to a sub-shader, so the test gives up the reference itself.
        pass->Release();
    }
}

TEST_F(RuntimeShaderTest, LightModesServeTheirRenderPaths)
{
    // One bit per light mode that serves some render path, so a mode that gains or loses its path
    // changes a single number.
    int servingMask = 0;
    for (int mode = 0; mode < kPassLightModeCount; ++mode)
        if (GetRenderPathForLightMode(mode) != kRenderPathNone)
            servingMask |= 1 << mode;
    // 0x14FE has bits 1 to 7, 10 and 12 set: those nine modes serve a path, while modes 0, 8, 9,
    // 11 and anything above 12 serve none.
    EXPECT_EQ(servingMask, 0x14FE);
    EXPECT_EQ(GetRenderPathForLightMode(kPassLightModeVertexLMRGBM), kRenderPathVertexLightmaps);
    EXPECT_EQ(GetRenderPathForLightMode(kPassLightModeForwardAdd), kRenderPathForward);
    EXPECT_EQ(GetRenderPathForLightMode(kPassLightModePrepassFinal), kRenderPathPrepass);
    EXPECT_EQ(GetRenderPathForLightMode(kPassLightModeMotionVectors), kRenderPathMotionVectors);
}

TEST_F(RuntimeShaderTest, SubShaderAnalysis)
{
    struct Case
    {
        const char* what;
        std::vector<Tags> passes;
        // One bit per render path index: forward is path 2 and gives 4, deferred is path 4 and
        // gives 16.
        int mask;
        bool lit;
        bool forwardAdd;
        // In these rows this comes from the ShadowSupport tag on the ForwardAdd pass; the same
        // pass without the tag expects false.
        bool forwardAddShadows;
        bool onlyDirectional;
        // Index of the first ShadowCaster pass, or -1 without one. The row with casters at 1 and 2
        // expects 1.
        int shadowCaster;
    };
    // Passes without a light mode, or with Always, count for the vertex and forward paths, 1 + 4 =
    // 5, but only while no other pass serves a path: beside a Deferred pass the mask is 16 alone.
    // A pass with an unknown mode adds no bit, which leaves 0.
    const Case cases[] = {
        {"only always passes", {{}, {{"LightMode", "Always"}}}, 5, false, false, false, false, -1},
        {"vertex lit", {{{"LightMode", "Vertex"}}}, 1, true, false, false, false, -1},
        {"lightmapped only", {{{"LightMode", "VertexLM"}}}, 2, false, false, false, false, -1},
        {"forward with add",
         {{{"LightMode", "ForwardBase"}, {"PassFlags", "OnlyDirectional"}},
          {{"LightMode", "ForwardAdd"}, {"ShadowSupport", "true"}}},
         4,
         true,
         true,
         true,
         true,
         -1},
        {"forward add without shadows", {{{"LightMode", "ForwardAdd"}}}, 4, true, true, false, false, -1},
        {"deferred and caster",
         {{{"LightMode", "Deferred"}}, {{"LightMode", "ShadowCaster"}}, {{"LightMode", "ShadowCaster"}}},
         16,
         false,
         false,
         false,
         false,
         1},
        {"never executed", {{{"LightMode", "Sideways"}}}, 0, false, false, false, false, -1},
        {"always beside a path pass", {{}, {{"LightMode", "Deferred"}}}, 16, false, false, false, false, -1},
    };
    for (const Case& c : cases)
    {
        RuntimeSubShader* subShader = MakeSubShader(c.passes);
        subShader->Analyse("Test", 0);
        EXPECT_EQ(subShader->GetRenderPathMask(), c.mask) << c.what;
        EXPECT_EQ(subShader->IsLit(), c.lit) << c.what;
        EXPECT_EQ(subShader->HasForwardAdd(), c.forwardAdd) << c.what;
        EXPECT_EQ(subShader->ForwardAddSupportsShadows(), c.forwardAddShadows) << c.what;
        EXPECT_EQ(subShader->IsForwardBaseOnlyDirectional(), c.onlyDirectional) << c.what;
        EXPECT_EQ(subShader->GetShadowCasterPassIndex(), c.shadowCaster) << c.what;
        // True even in rows without a ShadowCaster pass: this tells whether casting is forbidden
        // by tag, not whether a caster exists. No row has a Queue tag either, hence the -1 below.
        EXPECT_TRUE(subShader->CastsShadows()) << c.what;
        EXPECT_EQ(subShader->GetQueue(), -1) << c.what;
        RuntimeSubShader::Destroy(subShader);
    }
}

TEST_F(RuntimeShaderTest, ForwardAddShadowsFollowProgramShadowVariants)
{
    RuntimeSubShader* subShader = MakeSubShader({{{"LightMode", "ForwardAdd"}}});
    // There is no ShadowSupport tag here, and SubShaderAnalysis expects false for the same lone
    // pass, so shadow variants on the pass are enough by themselves. The flag is set before
    // Analyse, whose result is checked.
    subShader->GetPass(0)->SetHasShadowVariants(true);
    subShader->Analyse("Test", 0);
    EXPECT_TRUE(subShader->ForwardAddSupportsShadows());
    RuntimeSubShader::Destroy(subShader);
}

TEST_F(RuntimeShaderTest, ForceNoShadowCastingClearsCastsShadows)
{
    // The value counts, not the mere presence of the tag: "false" leaves casting on, and "TRUE"
    // works like "true".
    for (const char* value : {"true", "TRUE", "false"})
    {
        RuntimeSubShader* subShader = MakeSubShader({{}}, {{"ForceNoShadowCasting", value}});
        subShader->Analyse("Test", 0);
        EXPECT_EQ(subShader->CastsShadows(), std::string(value) == "false") << value;
        RuntimeSubShader::Destroy(subShader);
    }
}

// A lower index is the better sub-shader. Each path takes the first usable sub-shader that serves
// it, but a path can still be left unserved when its choice is worse than the one forward made.
// With Deferred in 0 and ForwardBase in 1 both stay, since deferred has the better one.
TEST_F(RuntimeShaderTest, RenderPathsTakeTheFirstUsableSubShaderNoWorseThanEarlierPaths)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Tags>> subShaders;
        // The expected sub-shader index for each render path, in path order; -1 means that the
        // path is unserved.
        int paths[kRenderPathCount];
        int active;
    };
    const Case cases[] = {
        // Forward chose 0, so deferred, served only by the worse 1, is not served.
        {"forward then deferred",
         {{{{"LightMode", "ForwardBase"}}}, {{{"LightMode", "Deferred"}}}},
         {-1, -1, 0, -1, -1, -1},
         0},
        {"deferred then forward",
         {{{{"LightMode", "Deferred"}}}, {{{"LightMode", "ForwardBase"}}}},
         {-1, -1, 1, -1, 0, -1},
         0},
        // The lightmapped vertex path is never cleared.
        {"vertex then lightmapped",
         {{{{"LightMode", "Vertex"}}}, {{{"LightMode", "VertexLM"}}}},
         {0, 1, -1, -1, -1, -1},
         0},
        {"always passes", {{{}}}, {0, -1, 0, -1, -1, -1}, 0},
        {"empty first sub-shader is skipped", {{}, {{}}}, {1, -1, 1, -1, -1, -1}, 1},
    };
    for (const Case& c : cases)
    {
        RuntimeShader* shader = MakeShader(c.subShaders);
        shader->PostLoad("Test", 0);
        for (int path = 0; path < kRenderPathCount; ++path)
            EXPECT_EQ(shader->GetRenderPathSubShader(path), c.paths[path]) << c.what << " path " << path;
        EXPECT_EQ(shader->GetActiveSubShaderIndex(), c.active) << c.what;
        RuntimeShader::Destroy(shader);
    }
}

TEST_F(RuntimeShaderTest, LevelOfDetailAndPipelineTagsExcludeSubShaders)
{
    // The better sub-shader gets the higher level of detail, so a limit between the two, 200
    // against 300 and 100, must skip index 0 and settle on 1.
    RuntimeShader* shader = MakeShader({{{{"LightMode", "ForwardBase"}}}, {{}}});
    shader->GetSubShader(0)->SetLOD(300);
    shader->GetSubShader(1)->SetLOD(100);
    shader->SetMaximumLOD(200);
    shader->PostLoad("Test", 0);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
    EXPECT_EQ(shader->GetRenderPathSubShader(kRenderPathForward), 1);

    // Nothing usable: every path unserved, the first sub-shader active.
    shader->SetMaximumLOD(50);
    // PostLoad is run again after every change of a limit, because the choice of sub-shaders is
    // made there. A limit of 50 lies below both levels.
    shader->PostLoad("Test", 0);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    for (int path = 0; path < kRenderPathCount; ++path)
        EXPECT_EQ(shader->GetRenderPathSubShader(path), -1) << path;

    // The shader's own limit unset: the global one holds.
    shader->SetMaximumLOD(-1);
    SetGlobalMaximumShaderLOD(200);
    shader->PostLoad("Test", 0);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
    // The limit is global and outlives the shader, so it is lifted again. With INT_MAX the level
    // of 300 is allowed and index 0 wins once more.
    SetGlobalMaximumShaderLOD(INT_MAX);
    shader->PostLoad("Test", 0);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    RuntimeShader::Destroy(shader);

    // Only the first sub-shader names a pipeline. It is passed over until that pipeline is the
    // active one, then wins by coming first; the untagged one is usable before that.
    RuntimeShader* piped = MakeShader({{{}}, {{}}}, {{{"RenderPipeline", "Light"}}, {}});
    piped->PostLoad("Test", 0);
    EXPECT_EQ(piped->GetActiveSubShaderIndex(), 1);
    SetActiveRenderPipelineName("Light");
    piped->PostLoad("Test", 0);
    EXPECT_EQ(piped->GetActiveSubShaderIndex(), 0);
    // The pipeline name is global too, so it must not stay "Light" for the tests that follow.
    SetActiveRenderPipelineName("");
    RuntimeShader::Destroy(piped);
}

TEST_F(RuntimeShaderTest, ActiveSubShaderTagsGiveQueueProjectorAndBatching)
{
    struct Case
    {
        Tags tags;
        int queue;
        bool ignoreProjector;
        int batching;
    };
    // Without a Queue tag the shader reports 2000. Values compare without regard to letter case,
    // and a DisableBatching text that is not recognised, such as "no", leaves batching normal.
    const Case cases[] = {
        {{}, 2000, false, RuntimeShader::kBatchingNormal},
        {{{"Queue", "Transparent"}}, 3000, false, RuntimeShader::kBatchingNormal},
        {{{"IgnoreProjector", "True"}}, 2000, true, RuntimeShader::kBatchingNormal},
        {{{"DisableBatching", "TRUE"}}, 2000, false, RuntimeShader::kBatchingDisabled},
        {{{"DisableBatching", "LodFading"}}, 2000, false, RuntimeShader::kBatchingDisabledWhileLodFading},
        {{{"DisableBatching", "no"}}, 2000, false, RuntimeShader::kBatchingNormal},
    };
    for (const Case& c : cases)
    {
        RuntimeShader* shader = MakeShader({{{}}}, {c.tags});
        shader->PostLoad("Test", 0);
        EXPECT_EQ(shader->GetQueue(), c.queue);
        EXPECT_EQ(shader->IgnoresProjector(), c.ignoreProjector);
        EXPECT_EQ(shader->GetBatchingMode(), c.batching);
        RuntimeShader::Destroy(shader);
    }
}

TEST_F(RuntimeShaderTest, UndefinedQueueIsLoggedAndKeepsTheDefaults)
{
    // The space after the plus sign makes the first text unreadable as a queue; RenderQueueTest
    // has the same text among its failures. The second sub-shader is valid and shows that the
    // failure stays with the first.
    RuntimeShader* shader = MakeShader({{{}}, {{}}}, {{{"Queue", "Geometry + 5"}}, {{"Queue", "Overlay"}}});
    shader->PostLoad("Water", 77);
    EXPECT_EQ(shader->GetQueue(), 2000);
    // The sub-shader itself keeps -1, meaning no queue of its own, and GetSubShaderQueue turns
    // that into the default of 2000.
    EXPECT_EQ(shader->GetSubShader(0)->GetQueue(), -1);
    EXPECT_EQ(shader->GetSubShaderQueue(0), 2000);
    EXPECT_EQ(shader->GetSubShaderQueue(1), 4000);
    // Once for the sub-shader's own queue, once for the shader's.
    ASSERT_EQ(Log().Errors().size(), 2u);
    EXPECT_EQ(Log().Errors()[0].first, "Shader Water uses undefined Queue: 'Geometry + 5'");
    EXPECT_EQ(Log().Errors()[0].second, 77);

    // The earlier errors are cleared so that entry 0 belongs to the next call, which passes no
    // name and is reported as Unknown.
    Log().Clear();
    shader->PostLoad();
    ASSERT_FALSE(Log().Errors().empty());
    EXPECT_EQ(Log().Errors()[0].first, "Shader Unknown uses undefined Queue: 'Geometry + 5'");
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderTest, GetTagReadsTheActiveOrTheFirstSubShaderHavingIt)
{
    // Only the second sub-shader has the tag, while the first is the active one.
    RuntimeShader* shader = MakeShader({{{}}, {{}}}, {{}, {{"RenderType", "Opaque"}}});
    shader->PostLoad("Test", 0);
    const ShaderTag renderType = GetShaderTagID("RenderType");
    // With true only the active sub-shader is asked, which gives an invalid tag; with false the
    // search goes on to the second and finds Opaque.
    EXPECT_FALSE(shader->GetTag(renderType, true).IsValid());
    EXPECT_EQ(shader->GetTag(renderType, false), GetShaderTagID("Opaque"));
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderTest, PassesAddedByNameAreSharedAndMatchLetterCase)
{
    RuntimeSubShader* source = MakeSubShader({{}, {}, {}});
    source->GetPass(0)->SetName("SHADOWCASTER");
    source->GetPass(1)->SetName("ShadowCaster");
    source->GetPass(2)->SetName("SHADOWCASTER");
    RuntimeSubShader* target = RuntimeSubShader::Create();
    // Names must match exactly: the pass at index 1 differs in letter case and is left out. Both
    // exact matches are added, in source order, so source passes 0 and 2 become target passes 0
    // and 1.
    RuntimeSubShader::AddPassesByName(*source, "SHADOWCASTER", *target);
    ASSERT_EQ(target->GetPassCount(), 2);
    EXPECT_EQ(target->GetPass(0), source->GetPass(0));
    EXPECT_EQ(target->GetPass(1), source->GetPass(2));
    // Source and target each hold a reference to a shared pass, while the pass left out keeps the
    // single reference of its source.
    EXPECT_EQ(source->GetPass(0)->GetRefCount(), 2);
    EXPECT_EQ(source->GetPass(1)->GetRefCount(), 1);

    // Destroying the source gives up only its own references, so the shared passes live on in the
    // target, which can go in either order.
    RuntimeSubShader::Destroy(source);
    EXPECT_EQ(target->GetPass(0)->GetRefCount(), 1);
    RuntimeSubShader::Destroy(target);
}

TEST_F(RuntimeShaderTest, CopiedSubShaderSharesPassesAndIsAnalysedAfresh)
{
    RuntimeSubShader* original = MakeSubShader({{{"LightMode", "ForwardBase"}}, {{"LightMode", "ShadowCaster"}}},
                                               {{"Queue", "Transparent"}, {"ForceNoShadowCasting", "true"}});
    original->SetLOD(150);
    original->Analyse("Test", 0);
    // The original is analysed first, so that the checks can tell what a copy takes over from what
    // it leaves out.
    RuntimeSubShader* copy = RuntimeSubShader::Copy(*original);
    EXPECT_EQ(copy->GetPassCount(), 2);
    EXPECT_EQ(copy->GetPass(0), original->GetPass(0));
    EXPECT_EQ(original->GetPass(0)->GetRefCount(), 2);
    EXPECT_EQ(copy->GetLOD(), 150);
    // The caster index and the ban on casting come over from the original, though the copy has not
    // been analysed.
    EXPECT_EQ(copy->GetShadowCasterPassIndex(), 1);
    EXPECT_FALSE(copy->CastsShadows());
    // The path mask, lit state and queue start out blank, even though the original already has
    // them. They stay so until Analyse runs on the copy, which then reads 3000 from the shared
    // Queue text.
    EXPECT_EQ(copy->GetRenderPathMask(), 0);
    EXPECT_FALSE(copy->IsLit());
    EXPECT_EQ(copy->GetQueue(), -1);
    copy->Analyse("Test", 0);
    EXPECT_EQ(copy->GetQueue(), 3000);
    RuntimeSubShader::Destroy(original);
    RuntimeSubShader::Destroy(copy);
}

TEST(RenderQueueTest, NamedQueuesWithOffsets)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int queue;
    };
    // Names match in either letter case, and the offset is added to the base: Transparent-100 is
    // 3000 - 100 = 2900. The sign may be missing, a space may stand before it but not after it,
    // and text behind the digits is ignored. A sum outside int fails: 2000 + 2147483647 is too
    // large, while 1000 - 2147483647 still fits.
    const Case cases[] = {
        {"Geometry", true, 2000},
        {"Geometry+1", true, 2001},
        {"Transparent-100", true, 2900},
        {"overlay", true, 4000},
        {"Background", true, 1000},
        {"AlphaTest", true, 2450},
        {"Geometry +5", true, 2005},
        {"Geometry5", true, 2005},
        {"Geometry+5abc", true, 2005},
        {"Geometry + 5", false, -7},
        {"GeometryX", false, -7},
        {"", false, -7},
        {"Geom", false, -7},
        {"Geometry+2147483647", false, -7},
        {"Geometry-99999999999999999999", false, -7},
        {"Background-2147483647", true, 1000 - 2147483647},
    };
    for (const Case& c : cases)
    {
        // A marker that no row produces as a queue. Failing rows expect it back, which proves that
        // a failed parse leaves the output untouched.
        int queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parsed) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

// Forward base and forward add stand or fall together, while passes of other light modes stay.
// Losing a pass without a light mode, or a lightmapped vertex pass, makes the whole sub-shader
// unusable, and no message is printed for it.
TEST_F(RuntimeShaderTest, UnsupportedPassesAreDroppedWithTheirRenderPath)
{
    struct Case
    {
        const char* what;
        std::vector<Tags> passes;
        std::vector<bool> supported;
        // Index of the pass to make a grab pass, or -1 for none. A grab pass draws nothing useful
        // alone, so it goes when no normal pass is left.
        int grabIndex;
        bool usable;
        std::vector<int> kept; // indices of the original passes, when the sub-shader stays usable
        std::vector<std::string> console;
    };
    const Case cases[] = {
        {"lost forward base takes forward add along",
         {{{"LightMode", "ForwardBase"}}, {{"LightMode", "ForwardAdd"}}, {{"LightMode", "ShadowCaster"}}, {}},
         {false, true, true, true},
         -1,
         true,
         {2, 3},
         {}},
        {"lost forward add takes forward base along",
         {{{"LightMode", "ForwardBase"}}, {{"LightMode", "ForwardAdd"}}, {{"LightMode", "Meta"}}},
         {true, false, true},
         -1,
         true,
         {2},
         {}},
        {"unsupported pass without light mode drops the sub-shader silently",
         {{{"LightMode", "ForwardBase"}}, {}},
         {true, false},
         -1,
         false,
         {},
         {}},
        {"unsupported lightmapped vertex pass drops the sub-shader silently",
         {{{"LightMode", "vertexlm"}}, {}},
         {false, true},
         -1,
         false,
         {},
         {}},
        {"a grab left alone is removed too",
         {{{"LightMode", "ForwardBase"}}, {}},
         {false, true},
         1,
         false,
         {},
         {"WARNING: Shader ", "Unsupported: 'Test/Shader' - All passes removed\n"}},
        {"a grab beside a normal pass stays", {{{"LightMode", "ForwardBase"}}, {}}, {true, true}, 1, true, {0, 1}, {}},
    };
    for (const Case& c : cases)
    {
        RuntimeSubShader* subShader = MakeSubShader(c.passes, {}, c.grabIndex);
        // The pointers are noted before the removal, because indices shift and only identity shows
        // which passes were kept.
        std::vector<RuntimePass*> original;
        for (int i = 0; i < subShader->GetPassCount(); ++i)
        {
            original.push_back(subShader->GetPass(i));
            original.back()->SetStateSupported(c.supported[size_t(i)]);
        }
        Log().Clear();
        EXPECT_EQ(subShader->RemoveUnsupportedPasses("Test/Shader"), c.usable) << c.what;
        // For an unusable sub-shader only the result and the console lines are checked, not the
        // passes left in it.
        if (c.usable)
        {
            // The count is asserted, so a short list ends the test before the loop asks for a pass
            // that is not there.
            ASSERT_EQ(subShader->GetPassCount(), int(c.kept.size())) << c.what;
            for (size_t i = 0; i < c.kept.size(); ++i)
                EXPECT_EQ(subShader->GetPass(int(i)), original[size_t(c.kept[i])]) << c.what;
        }
        EXPECT_EQ(Log().Console(), c.console) << c.what;
        RuntimeSubShader::Destroy(subShader);
    }
}

TEST_F(RuntimeShaderTest, ShadowCasterIndexFollowsRemovedPasses)
{
    RuntimeSubShader* subShader =
        MakeSubShader({{{"LightMode", "ForwardBase"}}, {{"LightMode", "ShadowCaster"}}, {{"LightMode", "Meta"}}});
    // Analyse records the caster at 1. Removing the unsupported pass in front of it must move the
    // stored index down to 0, or it would point at the Meta pass.
    subShader->Analyse("Test", 0);
    EXPECT_EQ(subShader->GetShadowCasterPassIndex(), 1);
    subShader->GetPass(0)->SetStateSupported(false);
    EXPECT_TRUE(subShader->RemoveUnsupportedPasses("Test"));
    EXPECT_EQ(subShader->GetShadowCasterPassIndex(), 0);
    RuntimeSubShader::Destroy(subShader);
}

TEST_F(RuntimeShaderTest, PassWithoutStageProgramsIsUnsupportedWithAMessage)
{
    struct Case
    {
        uint32_t stages;
        const char* line;
    };
    const Case cases[] = {
        {1u << RuntimePass::kStageFragment, "Unsupported: 'S' - Pass 'P' has no vertex shader\n"},
        {1u << RuntimePass::kStageVertex, "Unsupported: 'S' - Pass 'P' has no fragment shader\n"},
    };
    for (const Case& c : cases)
    {
        RuntimePass* pass = MakePass({});
        pass->SetName("P");
        // Replaces the mask with both stages that MakePass has set, so exactly one of the two is
        // missing.
        pass->SetStageMask(c.stages);
        Log().Clear();
        EXPECT_FALSE(pass->IsSupported("S"));
        // The warning reaches the console as two separate prints, the prefix and then the line, so
        // the recorder holds two entries.
        EXPECT_EQ(Log().Console(), (std::vector<std::string>{"WARNING: Shader ", c.line}));
        pass->Release();
    }
    // A pass of the use kind is made directly, without tags or a stage mask, and is refused too.
    RuntimePass* use = RuntimePass::Create(RuntimePass::kKindUse);
    EXPECT_FALSE(use->IsSupported("S"));
    use->Release();
}

TEST_F(RuntimeShaderTest, SweepMovesUnusableSubShadersAside)
{
    RuntimeShader* shader = MakeShader({{{{"LightMode", "ForwardBase"}}}, {{}}, {{{"LightMode", "Deferred"}}}});
    // The untagged pass has no light mode, so losing it makes the whole middle sub-shader
    // unusable.
    shader->GetSubShader(1)->GetPass(0)->SetStateSupported(false);
    // Taken before the sweep, since the last sub-shader moves from index 2 to 1 and can then be
    // recognised only by its address.
    RuntimeSubShader* first = shader->GetSubShader(0);
    RuntimeSubShader* last = shader->GetSubShader(2);
    shader->RemoveUnsupportedSubShaders();
    ASSERT_EQ(shader->GetSubShaderCount(), 2);
    EXPECT_EQ(shader->GetSubShader(0), first);
    EXPECT_EQ(shader->GetSubShader(1), last);
    // The dropped sub-shader is still counted by the shader, apart from the two that remain
    // usable.
    EXPECT_EQ(shader->GetRemovedSubShaderCount(), 1);
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderTest, FallbackSubShadersFollowTheShadersOwnAndShareTheirPasses)
{
    RuntimeShader* fallback = MakeShader({{{{"LightMode", "Vertex"}}}, {{}}});
    RuntimeShader* shader = MakeShader({{{{"LightMode", "ForwardBase"}}}});
    // Adds the two sub-shaders of the fallback behind the shader's own one, which makes them
    // indices 1 and 2.
    shader->AppendFallbackSubShaders(*fallback);
    ASSERT_EQ(shader->GetSubShaderCount(), 3);
    EXPECT_EQ(shader->GetSubShader(1)->GetPass(0), fallback->GetSubShader(0)->GetPass(0));
    EXPECT_EQ(fallback->GetSubShader(0)->GetPass(0)->GetRefCount(), 2);
    // The fallback goes before PostLoad on purpose: the appended sub-shaders must keep working
    // through their own references to the passes.
    RuntimeShader::Destroy(fallback);
    shader->PostLoad("Test", 0);
    // The shader's own sub-shader has no vertex pass, so the first from the fallback serves that
    // path. The untagged one at index 2 could serve vertex and forward as well, but comes later.
    EXPECT_EQ(shader->GetRenderPathSubShader(kRenderPathVertex), 1);
    EXPECT_EQ(shader->GetRenderPathSubShader(kRenderPathForward), 0);
    RuntimeShader::Destroy(shader);
}

TEST_F(RuntimeShaderTest, ReferencedPropertiesAreCollectedInOrderWithoutRepeats)
{
    RuntimeShader* shader = MakeShader({{{}, {}}, {{}}});
    // Fills the property list of one pass directly, as these passes have no programs to take it
    // from.
    auto set = [&](int subShader, int pass, std::initializer_list<int> ids)
    {
        dynamic_array<int>& list = shader->GetSubShader(subShader)->GetPass(pass)->GetReferencedProperties();
        list.assign(ids.begin(), ids.end());
    };
    set(0, 0, {3, 9});
    set(0, 1, {1, 9, 12});
    set(1, 0, {3, 40});
    shader->CollectReferencedProperties();
    const dynamic_array<int>& ids = shader->GetReferencedProperties();
    // The result is sorted by ID across passes and sub-shaders: 1 comes first though the second
    // pass holds it, and the repeated 3 and 9 appear once.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{1, 3, 9, 12, 40}));
    RuntimeShader::Destroy(shader);
}

// Each row sets the operations a pass asks for against four device abilities. Rows that expect a
// refusal often have the other abilities on, so that only the one under test can be the cause.
TEST_F(RuntimeShaderTest, PassesAskingForBlendingTheDeviceLacksAreUnsupported)
{
    struct Case
    {
        int device;
        int colorOp;
        int alphaOp;
        bool separate;
        bool separateCaps, minMaxCaps, logicCaps, advancedCaps;
        bool supported;
    };
    const int gles = kGfxRendererOpenGLES3x;
    const Case cases[] = {
        {gles, 0, 0, false, false, false, false, false, true},
        // Min (3) and max (4) in either operation need the min-max operations.
        {gles, 3, 0, false, false, false, false, false, false},
        {gles, 0, 4, false, false, false, false, false, false},
        {gles, 3, 4, false, false, true, false, false, true},
        // Logic operations (5 to 20) count for the colour operation only.
        {gles, 10, 0, false, false, true, false, false, false},
        {gles, 10, 0, false, false, true, true, false, true},
        {gles, 0, 10, false, false, false, false, false, true},
        // An advanced equation (21 to 35) needs the device's and the same one in both operations.
        {gles, 25, 25, false, false, false, false, true, true},
        {gles, 25, 25, false, false, true, true, false, false},
        {gles, 25, 0, false, false, true, true, true, false},
        {gles, 0, 25, false, false, true, true, true, false},
        // A blend state per render target needs the device's.
        {gles, 0, 0, true, false, true, true, true, false},
        {gles, 0, 0, true, true, false, false, false, true},
        // A device that draws nothing draws any blending.
        {kGfxRendererNone, 25, 0, true, false, false, false, false, true},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // The abilities are shared by the whole program and are changed through the reference above,
    // so a copy is kept to restore them at the end.
    const GraphicsCaps saved = caps;
    for (const Case& c : cases)
    {
        // The device lives only for one turn of the loop, so the global pointer to it is cleared
        // before the turn ends.
        RendererKindTestDevice device(c.device);
        SetGfxDevice(&device);
        caps.hasSeparateRenderTargetBlend = c.separateCaps;
        caps.hasBlendMinMax = c.minMaxCaps;
        caps.hasBlendLogicOps = c.logicCaps;
        caps.hasAdvancedBlendEquations = c.advancedCaps;
        RuntimePass* pass = MakePass({});
        RuntimePassState* state = EngineNew<RuntimePassState>(kMemShader);
        state->rtSeparateBlend = c.separate ? 1 : 0;
        // With separate blending the last target asks; without it, the first.
        BlendTargetPairs& target = state->rtBlend[c.separate ? RuntimePassState::kRenderTargetCount - 1 : 0];
        target.blendOp = ShaderValuePair{float(c.colorOp), -1};
        target.blendOpAlpha = ShaderValuePair{float(c.alphaOp), -1};
        // The state is handed to the pass and is not freed separately in this test.
        pass->SetState(state);
        EXPECT_EQ(c.supported, pass->IsSupported("S"))
            << c.device << " " << c.colorOp << "/" << c.alphaOp << " separate " << c.separate;
        pass->Release();
        SetGfxDevice(nullptr);
    }
    caps = saved;
}
