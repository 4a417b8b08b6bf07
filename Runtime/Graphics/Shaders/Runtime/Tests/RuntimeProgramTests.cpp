// Keyword variants: scoring and choice, the choice cache (also under concurrent render jobs),
// variants the device cannot run, their removal from every stage, and the error-shader retreat.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Graphics/Shaders/Runtime/VariantCache.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Arbitrary keyword indices above the shadow keywords; FOG_LINEAR stands for any single keyword.
constexpr int kFog = 40;
constexpr int kA = 41;
constexpr int kB = 42;
constexpr int kC = 43;

// Fixture that owns the device and every program put in m_Programs. Tests create programs freely
// and leave the release to TearDown.
class RuntimeProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { UseDevice(kGfxRendererOpenGLES3x); }
    void TearDown() override
    {
        // Programs are released while a device is still installed, because destroying a variant
        // also destroys its GPU program through the device. Only then is the device cleared and
        // deleted.
        for (RuntimeProgram* program : m_Programs)
            program->Release();
        // Hooks are global. Put back to empty ones here, they cannot reach a later test or point
        // at a state that lived in a finished one.
        SetStageProgramHooks(StageProgramHooks());
        SetGfxDevice(nullptr);
        delete m_Device;
    }
    // Replaces the installed device by a new one of the given kind, whose counters start afresh.
    // The old one is uninstalled before it is deleted; on the first call it is null, which delete
    // accepts.
    ProgramRecordingDevice& UseDevice(int kind)
    {
        SetGfxDevice(nullptr);
        delete m_Device;
        m_Device = new ProgramRecordingDevice(kind);
        SetGfxDevice(m_Device);
        return *m_Device;
    }
    // Variants are added in the order listed, so a position in the list is the index to expect
    // until something is removed. The program's creation reference belongs to m_Programs.
    RuntimeProgram* Program(std::initializer_list<ShaderKeywordSet> variants, int stage = kStageVertex)
    {
        RuntimeProgram* program = RuntimeProgram::Create(stage, 0);
        m_Programs.push_back(program);
        for (const ShaderKeywordSet& keywords : variants)
            program->AddVariant(MakeVariant(keywords));
        return program;
    }
    // Compares pointers, not keywords, so it tells apart variants with equal sets. It returns -1
    // for a variant that the program does not hold.
    static int IndexOf(RuntimeProgram* program, RuntimeSubProgram* variant)
    {
        for (int i = 0; i < program->GetVariantCount(); ++i)
            if (program->GetVariant(i) == variant)
                return i;
        return -1;
    }

    ProgramRecordingDevice* m_Device = nullptr;
    std::vector<RuntimeProgram*> m_Programs;
};

// A variant gains 1 for each of its keywords that was requested and loses 16 for each that was
// not. A requested keyword that the variant lacks costs nothing.
TEST(VariantScoreTest, MatchingKeywordsCountOneAndExtraOnesCostSixteen)
{
    struct Case
    {
        ShaderKeywordSet variant;
        ShaderKeywordSet requested;
        int score;
    };
    // Worked rows: a variant with kA, kB and kC asked for kA and kB scores 2 - 16 = -14. The
    // variant with only kA scores 1 for the same request, so one unwanted keyword outweighs
    // several matches.
    const Case cases[] = {
        {Keywords({}), Keywords({}), 0},
        {Keywords({kFog}), Keywords({kFog}), 1},
        {Keywords({kFog}), Keywords({}), -16},
        {Keywords({kA}), Keywords({kA, kB}), 1},
        {Keywords({kA, kB, kC}), Keywords({kA, kB}), 2 - 16},
        // Keywords in the upper words count the same way.
        {Keywords({200, 255}), Keywords({255}), 1 - 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.score, ScoreVariant(c.variant, c.requested));
}

// Shows that a choice is made however poor the best score is, and that equal scores go to the
// variant added first.
TEST_F(RuntimeProgramTest, TheBestScoringVariantIsChosenAndTheFirstWinsTies)
{
    struct Case
    {
        const char* what;
        std::vector<ShaderKeywordSet> variants;
        ShaderKeywordSet requested;
        int expected;
    };
    // In the last row the two variants score -32 and -16, so the second wins although it matches
    // nothing. In the row before it, kA alone scores 1 against -14 for the variant with an extra
    // keyword.
    const Case cases[] = {
        {"fog requested", {Keywords({}), Keywords({kFog})}, Keywords({kFog}), 1},
        {"nothing requested", {Keywords({}), Keywords({kFog})}, Keywords({}), 0},
        {"tie at -16", {Keywords({kA}), Keywords({kB})}, Keywords({}), 0},
        {"fewer extras win", {Keywords({kA}), Keywords({kA, kB, kC})}, Keywords({kA, kB}), 0},
        {"no match still chooses", {Keywords({kA, kB}), Keywords({kC})}, Keywords({kFog}), 1},
    };
    for (const Case& c : cases)
    {
        RuntimeProgram* program = RuntimeProgram::Create(kStageVertex, 0);
        m_Programs.push_back(program);
        for (const ShaderKeywordSet& keywords : c.variants)
            program->AddVariant(MakeVariant(keywords));
        // Starts at a value that is no expected result, so the check below proves that FindVariant
        // wrote the status.
        int status = -1;
        RuntimeSubProgram* chosen = program->FindVariant(c.requested, nullptr, status);
        EXPECT_EQ(c.expected, IndexOf(program, chosen)) << c.what;
        EXPECT_EQ(kFindVariantFine, status) << c.what;
        // The cached answer is the same.
        EXPECT_EQ(chosen, program->FindVariant(c.requested, nullptr, status)) << c.what;
    }
}

// Having no variant is a normal answer and not an error: the result is null while the status stays
// fine, so callers must check the pointer as well.
TEST_F(RuntimeProgramTest, AnEmptyProgramWithoutProgramIDHasNoVariant)
{
    RuntimeProgram* program = RuntimeProgram::Create(kStageFragment, -1);
    m_Programs.push_back(program);
    int status = -1;
    EXPECT_EQ(nullptr, program->FindVariant(Keywords({kA}), nullptr, status));
    EXPECT_EQ(kFindVariantFine, status);
}

// GPU programs are made lazily, by the search that chooses a variant. Variants that are never
// chosen cost no device work.
TEST_F(RuntimeProgramTest, OnlyTheChosenVariantGetsItsGpuProgramAndDropsItsCode)
{
    RuntimeProgram* program = Program({Keywords({}), Keywords({kFog})});
    int status = 0;
    RuntimeSubProgram* chosen = program->FindVariant(Keywords({kFog}), nullptr, status);
    ASSERT_NE(nullptr, chosen->GetGpuProgram());
    EXPECT_EQ(nullptr, program->GetVariant(0)->GetGpuProgram());
    EXPECT_EQ(1, m_Device->created);
    // The code is dropped once the GPU program exists, so it can be made only once from the stored
    // text. The repeated call at the end must therefore return early and not compile again.
    EXPECT_TRUE(chosen->GetCode().empty());
    EXPECT_TRUE(chosen->GetSourceName().empty());
    // The label is the shader's name; the reported input channels replace the loader's.
    ASSERT_EQ(1u, m_Device->names.size());
    EXPECT_EQ("Test/Shader", m_Device->names[0]);
    EXPECT_EQ(3, chosen->GetVertexInputChannels());
    // A second call makes nothing new.
    chosen->EnsureGpuProgram();
    EXPECT_EQ(1, m_Device->created);
}

// Builds a variant by hand with a list of referenced properties, lets the device report the real
// parameters, and checks both the variant's new layout and the names added to that list.
TEST_F(RuntimeProgramTest, ParametersReportedByTheDeviceReplaceTheStoredLayoutAndJoinThePassList)
{
    PropertyNameRegistryTestScope names;
    const int color = GetPropertyNameID("_TestColor");
    const int scale = GetPropertyNameID("_TestScale");
    m_Device->reportParameters = true;
    m_Device->reported.AddVectorParam("_TestColor", color, 0, 0, 4, -1);
    m_Device->reported.AddVectorParam("_TestScale", scale, 1, 0, 4, -1);
    m_Device->reported.AddValueParam("orvix_MatrixVP", kPropertyNameBuiltinMatrix | 3, 2, 0, 4, 4, 1, -1);

    dynamic_array<int> referenced(kMemShader);
    // One of the two names is already in the list, so the test can see that it is not added twice
    // and that the order is still ascending afterwards.
    referenced.push_back(scale);
    const char code[] = "reflected";
    // The variant remembers the list's address and fills the list only when its GPU program is
    // made, so the list must outlive that call. The size leaves out the terminating zero: 9 bytes
    // for this text.
    RuntimeSubProgram* variant = EngineNew<RuntimeSubProgram>(kMemShader, "Test/Shader", kGpuProgramGLESFirst,
                                                              reinterpret_cast<const uint8_t*>(code), sizeof(code) - 1,
                                                              &referenced, ShaderKeywordSet());
    variant->EnsureGpuProgram();
    // The layout takes all three reported parameters, the built-in matrix included. Only the list
    // of properties leaves the built-in out.
    EXPECT_EQ(3u, variant->GetParams().GetValueParams().size());
    // Ordinary names once each, ascending; the built-in matrix is not a material property.
    ASSERT_EQ(2u, referenced.size());
    EXPECT_EQ(std::min(color, scale), referenced[0]);
    EXPECT_EQ(std::max(color, scale), referenced[1]);
    // This variant was never added to a program, so nothing else would destroy it.
    RuntimeProgram::DestroyVariant(variant);
}

// A real device refuses the variant when it is added, destroys its GPU program and remembers its
// keyword set. The null device runs nothing, so it keeps the variant and both counts stay 0.
TEST_F(RuntimeProgramTest, AVariantWhoseMadeProgramCannotRunIsDroppedWhenOfferedExceptOnTheNullDevice)
{
    for (int kind : {int(kGfxRendererOpenGLES3x), int(kGfxRendererNone)})
    {
        UseDevice(kind);
        RuntimeProgram* program = Program({Keywords({})});
        RuntimeSubProgram* made = MakeVariant(Keywords({kA}), "unsupported");
        // Making the GPU program first is what matters: only then is it known that the device
        // cannot run it. A variant added before that is accepted and found out later, when a
        // search chooses it.
        made->EnsureGpuProgram();
        program->AddVariant(made);
        const bool nullDevice = kind == kGfxRendererNone;
        EXPECT_EQ(nullDevice ? 2 : 1, program->GetVariantCount()) << kind;
        EXPECT_EQ(nullDevice ? 0 : 1, program->GetUnsupportedSetCount()) << kind;
        EXPECT_EQ(nullDevice ? 0 : 1, m_Device->destroyed) << kind;
        EXPECT_TRUE(program->IsBuilt());
    }
}

// Follows the two steps after such a find: the first search returns the variant with the
// unsupported status, and the next one passes over its keyword set.
TEST_F(RuntimeProgramTest, AFoundUnsupportedVariantIsReportedOnceAndNeverChosenAgain)
{
    RuntimeProgram* program = RuntimeProgram::Create(kStageVertex, 0);
    m_Programs.push_back(program);
    program->AddVariant(MakeVariant(Keywords({})));
    program->AddVariant(MakeVariant(Keywords({kA}), "unsupported"));

    ShaderKeywordSet unsupported;
    int status = 0;
    // The variant with kA scores 1 and wins, its GPU program is made, and only then does it prove
    // unsupported. The caller receives the failed set, so it can remove that set elsewhere too.
    RuntimeSubProgram* first = program->FindVariant(Keywords({kA}), &unsupported, status);
    EXPECT_EQ(kFindVariantUnsupported, status);
    EXPECT_EQ(1, IndexOf(program, first));
    EXPECT_EQ(Keywords({kA}), unsupported);
    EXPECT_TRUE(program->IsUnsupportedSet(Keywords({kA})));
    // The failed choice must not be cached, or the same request would keep returning it.
    EXPECT_EQ(0u, program->GetCache().GetEntryCount());

    // The set is now excluded, so the variant without keywords wins with 0 although kA would score
    // 1. The variant itself is still in the program; searches merely skip it.
    RuntimeSubProgram* second = program->FindVariant(Keywords({kA}), &unsupported, status);
    EXPECT_EQ(kFindVariantFine, status);
    EXPECT_EQ(0, IndexOf(program, second));
}

// Removal does not keep the order: the last variant fills the hole, so kA, kB, kC without kA
// becomes kC, kB. Indices held from before are no longer valid.
TEST_F(RuntimeProgramTest, RemovingVariantsMovesTheLastIntoTheHoleAndResetsTheCache)
{
    RuntimeProgram* program = Program({Keywords({kA}), Keywords({kB}), Keywords({kC})});
    int status = 0;
    // Fills the cache with a pointer to the variant removed next. Without the reset, the last
    // search of this test would return a destroyed variant.
    EXPECT_EQ(0, IndexOf(program, program->FindVariant(Keywords({}), nullptr, status)));
    dynamic_array<ShaderKeywordSet> sets(kMemShader);
    sets.push_back(Keywords({kA}));
    EXPECT_EQ(1, program->RemoveVariantsIn(sets));
    ASSERT_EQ(2, program->GetVariantCount());
    EXPECT_EQ(Keywords({kC}), program->GetVariantKeywords(0));
    EXPECT_EQ(Keywords({kB}), program->GetVariantKeywords(1));
    // Back at the smallest table, which shows that the cache was emptied along with the removal.
    EXPECT_EQ(VariantCache::kMinBuckets, program->GetCache().GetBucketCount());
    // Among the equal scores the moved variant now comes first.
    EXPECT_EQ(Keywords({kC}), program->FindVariant(Keywords({}), nullptr, status)->GetKeywords());
}

// Adds tests of a whole pass state, where the stages must agree on which keyword sets are usable.
class StagePrograms : public RuntimeProgramTest
{
protected:
    void Install(RuntimePassState& state, int stage, RuntimeProgram* program) { state.InstallProgram(stage, program); }
};

// The vertex stage could run its kA variant, but the fragment stage cannot. Both must give the set
// up, so that the stages do not end with different keywords.
TEST_F(StagePrograms, AnUnsupportedSetFoundInOneStageIsRemovedFromEveryStage)
{
    RuntimePassState state;
    RuntimeProgram* vertex = Program({Keywords({}), Keywords({kA})}, kStageVertex);
    RuntimeProgram* fragment = RuntimeProgram::Create(kStageFragment, 0);
    m_Programs.push_back(fragment);
    fragment->AddVariant(MakeVariant(Keywords({})));
    fragment->AddVariant(MakeVariant(Keywords({kA}), "unsupported"));
    Install(state, kStageVertex, vertex);
    Install(state, kStageFragment, fragment);

    PassContext context;
    context.keywords = Keywords({kA});
    RuntimeSubProgram* results[kStageSlotCount];
    // The first try picks kA in both stages. The fragment variant fails, the set is removed from
    // both programs, and the retry finds the variants without keywords.
    SelectStagePrograms(state, nullptr, nullptr, context, results);
    ASSERT_NE(nullptr, results[kStageVertex]);
    ASSERT_NE(nullptr, results[kStageFragment]);
    EXPECT_EQ(Keywords({}), results[kStageVertex]->GetKeywords());
    EXPECT_EQ(Keywords({}), results[kStageFragment]->GetKeywords());
    EXPECT_EQ(1, vertex->GetVariantCount());
    EXPECT_EQ(1, fragment->GetVariantCount());
    EXPECT_FALSE(state.IsIncomplete());

    // Asked again, no stage returns the set.
    SelectStagePrograms(state, nullptr, nullptr, context, results);
    EXPECT_EQ(Keywords({}), results[kStageVertex]->GetKeywords());
    EXPECT_EQ(Keywords({}), results[kStageFragment]->GetKeywords());
}

// Draws repeating the keywords of the draw before reuse the pass's last choice; the choices stay
// those of the variant caches across passes and keyword sets drawn in turn, a removal of the chosen
// variant, a program installed over another and a pass made where a destroyed one lived.
TEST_F(StagePrograms, RepeatedDrawsChooseWhatTheVariantCachesHold)
{
    RuntimeProgram* first = Program({Keywords({kA}), Keywords({kB}), Keywords({kC})});
    RuntimeProgram* second = Program({Keywords({kC}), Keywords({kB})});
    RuntimeProgram* fragment = Program({Keywords({}), Keywords({kB})}, kStageFragment);
    RuntimePassState one, two;
    Install(one, kStageVertex, first);
    Install(one, kStageFragment, fragment);
    Install(two, kStageVertex, second);
    PassContext context;
    RuntimeSubProgram* results[kStageSlotCount];
    // Returns the vertex choice as a keyword set. Keyword 255 is in no variant here, so it stands
    // for a stage without a program.
    auto choose = [&](RuntimePassState& state, const ShaderKeywordSet& keywords)
    {
        context.keywords = keywords;
        SelectStagePrograms(state, nullptr, nullptr, context, results);
        return results[kStageVertex] != nullptr ? results[kStageVertex]->GetKeywords() : Keywords({255});
    };

    struct Draw
    {
        RuntimePassState* state;
        ShaderKeywordSet keywords;
        ShaderKeywordSet vertex;
        ShaderKeywordSet fragment;
    };
    // Chosen by score: with no keywords the variants of the first program tie at -16 and kA, the
    // first, wins. Keyword 90 is in no variant and costs nothing, so kC still scores 1 for that
    // draw, while the fragment stage prefers 0 to -16.
    const Draw draws[] = {
        {&one, Keywords({}), Keywords({kA}), Keywords({})},
        {&one, Keywords({kB}), Keywords({kB}), Keywords({kB})},
        {&two, Keywords({}), Keywords({kC}), Keywords({255})},
        {&one, Keywords({kC, 90}), Keywords({kC}), Keywords({})},
        {&two, Keywords({kB}), Keywords({kB}), Keywords({255})},
    };
    // The first round of each draw follows a change of pass or keywords and the next two repeat
    // it, so both the fresh search and the reused choice are checked.
    for (const Draw& draw : draws)
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            EXPECT_EQ(draw.vertex, choose(*draw.state, draw.keywords)) << repeat;
            const RuntimeSubProgram* chosenFragment = results[kStageFragment];
            EXPECT_EQ(draw.fragment, chosenFragment ? chosenFragment->GetKeywords() : Keywords({255})) << repeat;
            EXPECT_EQ(nullptr, results[kStageGeometry]);
        }

    // The remembered variant is removed: the moved one wins the tie now.
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_EQ(Keywords({kA}), choose(one, Keywords({})));
    dynamic_array<ShaderKeywordSet> sets(kMemShader);
    sets.push_back(Keywords({kA}));
    // Removed through the program and not through the pass state, which is not told. Its
    // remembered choice now points to a destroyed variant, so it has to notice the change by
    // itself before reusing it.
    ASSERT_EQ(1, first->RemoveVariantsIn(sets));
    EXPECT_EQ(Keywords({kC}), choose(one, Keywords({})));

    // Another program in the stage.
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_EQ(Keywords({kC}), choose(two, Keywords({})));
    // The keywords and the pass are the same as in the draws before; only the program in the stage
    // differs. The old choice, kC, is not even in the new program.
    Install(two, kStageVertex, Program({Keywords({kB})}));
    EXPECT_EQ(Keywords({kB}), choose(two, Keywords({})));

    // A pass in the memory of a destroyed one.
    auto* old = new RuntimePassState();
    Install(*old, kStageVertex, first);
    for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_EQ(Keywords({kC}), choose(*old, Keywords({})));
    // The next allocation may get the same address. A remembered choice that was matched by the
    // pass's address alone would then give kC to a new pass whose single variant is kA with kB.
    delete old;
    auto* made = new RuntimePassState();
    Install(*made, kStageVertex, Program({Keywords({kA, kB})}));
    EXPECT_EQ(Keywords({kA, kB}), choose(*made, Keywords({})));
    delete made;
}

// Static record that the error-shader hooks write to, because hooks without captures cannot reach
// the test's locals.
struct ErrorShaderRecord
{
    RuntimePassState* state = nullptr;
    int reports = 0;
    bool sweep = false;
    void* shader = nullptr;
};
ErrorShaderRecord s_ErrorShader;

// Bounds the retries: when each try finds another unsupported variant, the selection gives up
// after ten and takes the programs of the error shader's pass state.
TEST_F(StagePrograms, TenRetriesInOneDrawUseTheErrorShader)
{
    RuntimePassState errorState;
    errorState.InstallProgram(kStageVertex, Program({Keywords({})}));
    // Cleared first, so that reports from an earlier run are not counted. The state pointer refers
    // to a local, so the hooks must not outlive this test; TearDown removes them.
    s_ErrorShader = ErrorShaderRecord();
    s_ErrorShader.state = &errorState;
    StageProgramHooks hooks;
    hooks.errorShaderPassState = [] { return s_ErrorShader.state; };
    hooks.reportShader = [](void* shader, bool sweep)
    {
        ++s_ErrorShader.reports;
        s_ErrorShader.sweep = sweep;
        s_ErrorShader.shader = shader;
    };
    SetStageProgramHooks(hooks);

    // Every variant is one the device cannot run, so each retry finds another.
    RuntimePassState state;
    RuntimeProgram* program = RuntimeProgram::Create(kStageVertex, 0);
    m_Programs.push_back(program);
    // Twelve variants with one keyword each, 50 to 61. None is requested, so they tie at -16 and
    // are tried from the front; two more than the limit remain to show where it stops.
    for (int i = 0; i < 12; ++i)
        program->AddVariant(MakeVariant(Keywords({50 + i}), "unsupported"));
    state.InstallProgram(kStageVertex, program);

    PassContext context;
    RuntimeSubProgram* results[kStageSlotCount];
    // Only the address is used, as an opaque shader pointer that must reach the report hook
    // unchanged.
    int shader = 0;
    SelectStagePrograms(state, &shader, nullptr, context, results);
    EXPECT_EQ(errorState.GetProgram(kStageVertex)->GetVariant(0), results[kStageVertex]);
    EXPECT_EQ(nullptr, results[kStageFragment]);
    EXPECT_EQ(1, s_ErrorShader.reports);
    EXPECT_TRUE(s_ErrorShader.sweep);
    EXPECT_EQ(&shader, s_ErrorShader.shader);
    // Ten variants were found unsupported and removed; two were never tried.
    EXPECT_EQ(2, program->GetVariantCount());
}

// With jobified rendering the programs may not be changed during selection. The unsupported
// variant therefore stays in place, a warning is logged, and the search only avoids its set.
TEST_F(StagePrograms, WithJobifiedRenderingNothingIsRemovedAndAWarningIsLogged)
{
    RuntimePassState state;
    RuntimeProgram* program = RuntimeProgram::Create(kStageVertex, 0);
    m_Programs.push_back(program);
    program->AddVariant(MakeVariant(Keywords({})));
    program->AddVariant(MakeVariant(Keywords({kA}), "unsupported"));
    state.InstallProgram(kStageVertex, program);

    PassContext context;
    context.keywords = Keywords({kA});
    context.jobifiedRendering = 1;
    RuntimeSubProgram* results[kStageSlotCount];
    // Must exist before the selection, since it can hold only what is logged during its lifetime.
    GfxLogCapture log;
    SelectStagePrograms(state, nullptr, nullptr, context, results);
    EXPECT_TRUE(log.Contains("ShaderProgram is unsupported, but because jobified rendering is enabled the "
                             "ShaderProgram can not be removed."));
    // Still two variants, unlike the case without jobs, yet the choice below is the variant
    // without keywords: the set is excluded without being removed.
    EXPECT_EQ(2, program->GetVariantCount());
    ASSERT_NE(nullptr, results[kStageVertex]);
    EXPECT_EQ(Keywords({}), results[kStageVertex]->GetKeywords());
}

// An empty program must leave no trace in the state except the incomplete mark. In particular, no
// reference is taken, so the count stays at the creator's 1.
TEST_F(StagePrograms, AProgramWithoutVariantsIsNotInstalledAndMarksThePassIncomplete)
{
    RuntimePassState state;
    RuntimeProgram* empty = RuntimeProgram::Create(kStageFragment, 0);
    m_Programs.push_back(empty);
    state.InstallProgram(kStageFragment, empty);
    EXPECT_EQ(nullptr, state.GetProgram(kStageFragment));
    EXPECT_TRUE(state.IsIncomplete());
    EXPECT_EQ(1, empty->GetRefCount());

    // Keyword 6 is one of the shadow keywords, which lie below the arbitrary indices used
    // elsewhere here. One variant with such a keyword is enough to mark the pass.
    RuntimeProgram* shadow = Program({Keywords({}), Keywords({6})});
    state.InstallProgram(kStageVertex, shadow);
    EXPECT_EQ(shadow, state.GetProgram(kStageVertex));
    EXPECT_EQ(2, shadow->GetRefCount());
    EXPECT_TRUE(state.HasShadowVariants());
}

// Checks the table's rules: the first answer for a set stays, null is a valid answer, and growth
// keeps at least half the buckets free without losing entries.
TEST(VariantCacheTest, EntriesAreKeptNotReplacedAndTheTableStaysAtMostHalfFull)
{
    VariantCache cache;
    EXPECT_EQ(32u, cache.GetBucketCount());
    // Dummy addresses. The cache stores and returns the pointers without following them, so any
    // two distinct values will do.
    RuntimeSubProgram* const first = reinterpret_cast<RuntimeSubProgram*>(uintptr_t(16));
    RuntimeSubProgram* const second = reinterpret_cast<RuntimeSubProgram*>(uintptr_t(32));
    const ShaderKeywordSet set = Keywords({kA});
    cache.Insert(set, VariantCache::Hash(set), first);
    // A second insert for the same set must not replace the first, so a variant pointer already
    // returned for a request stays its answer.
    cache.Insert(set, VariantCache::Hash(set), second);
    RuntimeSubProgram* found = nullptr;
    ASSERT_TRUE(cache.Find(set, VariantCache::Hash(set), found));
    EXPECT_EQ(first, found);

    // A null variant is an answer too ("no variant"), unlike an absent entry.
    const ShaderKeywordSet none = Keywords({kB});
    EXPECT_FALSE(cache.Find(none, VariantCache::Hash(none), found));
    cache.Insert(none, VariantCache::Hash(none), nullptr);
    EXPECT_TRUE(cache.Find(none, VariantCache::Hash(none), found));
    EXPECT_EQ(nullptr, found);

    // Every round adds a new set, because the first keyword stays below 100 and the second above
    // 200. With the two sets from before there are 102 entries, so the table must grow from 32 to
    // at least 204 buckets.
    for (int i = 0; i < 100; ++i)
    {
        const ShaderKeywordSet more = Keywords({i, 255 - i / 2});
        cache.Insert(more, VariantCache::Hash(more), first);
        EXPECT_LE(cache.GetEntryCount() * 2, cache.GetBucketCount());
    }
    // Looks every set up again after the growth, since an entry that was not moved correctly into
    // a larger table would only show now.
    for (int i = 0; i < 100; ++i)
    {
        const ShaderKeywordSet more = Keywords({i, 255 - i / 2});
        EXPECT_TRUE(cache.Find(more, VariantCache::Hash(more), found)) << i;
    }
    cache.Reset();
    EXPECT_EQ(32u, cache.GetBucketCount());
    EXPECT_FALSE(cache.Find(set, VariantCache::Hash(set), found));
}

// Threads search one program at the same time, with cache inserts, table growth and the making of
// GPU programs all racing. The answers must be those of a single thread.
TEST_F(RuntimeProgramTest, FourRenderJobThreadsChoosingVariantsAtOnceAgree)
{
    RuntimeProgram* program = Program({Keywords({}), Keywords({kA}), Keywords({kB}), Keywords({kA, kB})});
    constexpr int kThreads = 4;
    constexpr int kRequests = 300;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ++ready;
                // Holds each thread until all have started, so that the searches overlap instead
                // of running one after another.
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                for (int i = 0; i < kRequests; ++i)
                {
                    // Overlapping requests: every thread inserts many of the same sets, and some of its own.
                    const int extra = 60 + (i + t * 7) % 150;
                    // The extra keyword lies between 60 and 209 and is in no variant, so it
                    // changes the cache key but not the choice. For kA plus an extra the scores
                    // are 0, 1, -16 and -15, and the variant with kA alone wins.
                    const ShaderKeywordSet requested = (i & 1) ? Keywords({kA, extra}) : Keywords({kB, extra});
                    int status = 0;
                    RuntimeSubProgram* chosen = program->FindVariant(requested, nullptr, status);
                    const ShaderKeywordSet expected = (i & 1) ? Keywords({kA}) : Keywords({kB});
                    if (chosen == nullptr || chosen->GetKeywords() != expected || status != kFindVariantFine)
                        ++wrong;
                }
            });
    }
    // Joined before the counters and the cache are read, and before the locals captured by
    // reference go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, wrong.load());
    // Each thread asks for 150 different sets, since i and i + 150 give the same one. Threads 0
    // and 2 share their sets, and so do 1 and 3, where the odd shift of 7 pairs each extra with
    // the other keyword. That makes 2 * 150 = 300 entries, so no set was entered twice or lost.
    EXPECT_EQ(300u, program->GetCache().GetEntryCount());
    // Only the variants with kA alone and kB alone were ever chosen. Each got its GPU program
    // exactly once, although several threads may have chosen it at the same moment.
    EXPECT_EQ(2, m_Device->created);
}
} // namespace
