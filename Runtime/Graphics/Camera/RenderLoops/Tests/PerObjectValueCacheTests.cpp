// The per-object built-in value caches on a recording batcher: which values reach the device
// block and the per-draw block, when, and which flushes they cause.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/LPPVState.h"
#include "Runtime/Graphics/Camera/RenderLoops/ProbesOcclusionState.h"
#include "Runtime/Graphics/Camera/RenderLoops/ReflectionProbeState.h"
#include "Runtime/Graphics/Camera/RenderLoops/SHState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

namespace
{
// A batcher that always holds nodes unless told otherwise, and records its flushes.
class RecordingBatcher : public PerObjectValueBatcher
{
public:
    // Decides whether a changed value causes a flush: with pending false, a cache still writes its
    // value but flushes nothing.
    bool HasPendingNodes() const override { return pending; }
    void Flush(int reason) override
    {
        flushes.push_back(reason);
        // A flush leaves no nodes behind, so a cache that asks again before the next Take is told
        // there is nothing to flush.
        pending = false;
    }
    bool IsInstancing() const override { return instancing; }
    DynamicPropertySheet& GetPerDrawBlock() override { return perDraw; }
    // The same block the tests hand to most cache constructors. ProbesOcclusionState gets the
    // batcher alone and reaches the block through here.
    GfxDeviceState& GetBuiltinValues() override { return block; }

    // What a write left behind, taken as the batcher takes it when the next node comes: the
    // per-draw entries are handed on and emptied, the block's change mark is consumed. The
    // batcher holds a node again afterwards.
    struct Writes
    {
        // A vector, a matrix and a texture count as one entry each.
        int perDrawEntries;
        bool blockChanged;
        // The reasons in the order the flushes came; empty when the write caused none.
        std::vector<int> flushes;
    };
    // Tests have to look up per-draw values before calling this, because it empties the sheet. The
    // values in the block stay; only its change mark is reset, so the block can still be checked
    // afterwards.
    Writes Take()
    {
        // The snapshot copies the flush list and reads the counts first, since the lines below
        // reset all three sources.
        Writes writes{perDraw.GetPropertyCount(), block.builtinsDirty != 0, flushes};
        perDraw.Clear(true);
        block.builtinsDirty = 0;
        flushes.clear();
        // Lets the next changed value flush again; otherwise only the first write of a test could
        // show a flush.
        pending = true;
        return writes;
    }

    bool pending = true;
    bool instancing = false;
    std::vector<int> flushes;
    DynamicPropertySheet perDraw;
    GfxDeviceState block;
};

Vector4f PerDrawVector(const DynamicPropertySheet& sheet, int index)
{
    // Looks the entry up by ID and type, so the tests do not depend on the order in which a cache
    // writes its vectors.
    const int at = sheet.FindPropertyIndex(BuiltinVectorPropertyID(index), kShaderPropVector);
    EXPECT_GE(at, 0) << "vector " << index << " not in the per-draw block";
    // A missing entry has index -1, which must not be read. The -99 values make the caller's
    // comparison fail as well.
    return at >= 0 ? sheet.GetVector(at) : Vector4f(-99.0f, -99.0f, -99.0f, -99.0f);
}

// EXPECT_FLOAT_EQ allows four units in the last place. That tolerance is relative, so 0.00001 and
// 0.00002 still differ, while equal infinities match and -0 matches 0.
void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// Compares exactly, as the expected matrices are passed through without arithmetic.
void ExpectMatrix(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual.m_Data[i], expected.m_Data[i]) << "element " << i;
}
} // namespace

// The indices the caches write by are the names' places in the device's built-in tables.
TEST(PerObjectValueCacheTest, BuiltinIndicesMatchTheNameTables)
{
    InitializeBuiltinShaderParamNames();
    // The caches reach some vectors by offset from a first index: seven in a row from
    // kBuiltinVecSHAr, and four in a row for each cube (HDR, box maximum, box minimum, position).
    // A name table in another order would send values to the wrong shader parameter, which these
    // rows catch.
    const struct
    {
        const char* name;
        int index;
    } vectors[] = {{"orvix_ProbesOcclusion", kBuiltinVecProbesOcclusion},
                   {"orvix_LODFade", kBuiltinVecLODFade},
                   {"orvix_SHAr", kBuiltinVecSHAr},
                   {"orvix_SHC", kBuiltinVecSHAr + 6},
                   {"orvix_SpecCube0_HDR", kBuiltinVecSpecCube0HDR},
                   {"orvix_SpecCube0_BoxMax", kBuiltinVecSpecCube0HDR + 1},
                   {"orvix_SpecCube0_BoxMin", kBuiltinVecSpecCube0HDR + 2},
                   {"orvix_SpecCube0_ProbePosition", kBuiltinVecSpecCube0HDR + 3},
                   {"orvix_SpecCube1_HDR", kBuiltinVecSpecCube1HDR},
                   {"orvix_SpecCube1_ProbePosition", kBuiltinVecSpecCube1HDR + 3},
                   {"orvix_ProbeVolumeMin", kBuiltinVecProbeVolumeMin},
                   {"orvix_ProbeVolumeSizeInv", kBuiltinVecProbeVolumeSizeInv},
                   {"orvix_ProbeVolumeParams", kBuiltinVecProbeVolumeParams}};
    for (const auto& v : vectors)
    {
        // Starts at -1 for each name, so an index found for an earlier name cannot pass for this
        // one.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(v.name, &index)) << v.name;
        EXPECT_EQ(index, v.index) << v.name;
    }
    int index = -1;
    EXPECT_TRUE(FindBuiltinMatrixParam("orvix_ProbeVolumeWorldToObject", &index));
    EXPECT_EQ(index, kBuiltinMatProbeVolumeWorldToObject);
    const struct
    {
        const char* name;
        int index;
    } textures[] = {{"orvix_SpecCube0", kBuiltinTexSpecCube0},
                    {"orvix_SpecCube1", kBuiltinTexSpecCube1},
                    {"orvix_ProbeVolumeSH", kBuiltinTexProbeVolumeSH}};
    for (const auto& t : textures)
    {
        EXPECT_TRUE(FindBuiltinTextureParam(t.name, &index)) << t.name;
        EXPECT_EQ(index, t.index) << t.name;
    }
    // The top two bits of an ID give the kind (01 vector, 10 matrix, 11 texture) and the low bits
    // the table index: 63 is 0x3F, 18 is 0x12 and 22 is 0x16.
    EXPECT_EQ(BuiltinVectorPropertyID(63), 0x4000003F);
    // The casts are there because an ID with the top bit set does not fit a signed 32-bit int.
    EXPECT_EQ(uint32_t(BuiltinMatrixPropertyID(18)), 0x80000012u);
    EXPECT_EQ(uint32_t(BuiltinTexturePropertyID(22)), 0xC0000016u);
}

TEST(PerObjectValueCacheTest, LODFadeStartsAtZeroInTheBlockOnly)
{
    RecordingBatcher batcher;
    // The fives show that the constructor really writes its zero and does not rely on a cleared
    // block.
    batcher.block.vectors[kBuiltinVecLODFade] = Vector4f(5.0f, 5.0f, 5.0f, 5.0f);
    LODFadeState fade(batcher, batcher.block);
    ExpectVector(batcher.block.vectors[kBuiltinVecLODFade], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    const RecordingBatcher::Writes writes = batcher.Take();
    EXPECT_TRUE(writes.blockChanged);
    EXPECT_EQ(writes.perDrawEntries, 0);
    EXPECT_TRUE(writes.flushes.empty());
}

// Positive fades compare by sixteenths, negative ones to a millionth, zeros always match.
TEST(PerObjectValueCacheTest, LODFadeWritesOnlyWhatTheShaderWouldSeeChange)
{
    // Sixteenths are floor(f x 16): 0.50 and 0.52 both give 8 and need one write, 0.57 gives 9 and
    // needs a second. 0.99 gives 15 and 1.0 gives 16. Among the negatives, -0.5000005 is within a
    // millionth of -0.5 and -0.501 is not. Each case starts from a remembered 0, so the pair of
    // zeros writes nothing, and 0.5 followed by -0.5 writes twice because the sign counts.
    const struct
    {
        std::vector<float> fades;
        int writes;
    } cases[] = {
        {{0.50f, 0.52f}, 1},   {{0.50f, 0.52f, 0.57f}, 2}, {{-0.5f, -0.5000005f}, 1},
        {{-0.5f, -0.501f}, 2}, {{0.0f, -0.0f}, 0},         {{0.5f, -0.5f}, 2},
        {{0.5f, 0.0f}, 2},     {{0.99f, 1.0f}, 2}, // 1.0 is the seventeenth step, though the shader's value caps at
                                                   // fifteen
    };
    for (const auto& c : cases)
    {
        RecordingBatcher batcher;
        LODFadeState state(batcher, batcher.block);
        // Drops the constructor's own block write, which would otherwise be counted as the first
        // fade's.
        batcher.Take();
        int writes = 0;
        for (float f : c.fades)
        {
            state.Set(f);
            const RecordingBatcher::Writes w = batcher.Take();
            // Outside instancing the block and the per-draw entry change together or not at all.
            EXPECT_EQ(w.blockChanged, w.perDrawEntries == 1);
            if (w.perDrawEntries == 0)
                continue;
            ++writes;
            // Each write flushes once, so nodes already held are drawn with the old fade.
            EXPECT_EQ(w.flushes, std::vector<int>{kPerObjectFlushValueChanged});
        }
        EXPECT_EQ(writes, c.writes) << "fades starting " << c.fades.front() << " then " << c.fades.back();
    }
}

TEST(PerObjectValueCacheTest, LODFadeValueCarriesTheQuantisedStep)
{
    // (|f|, min(floor(|f| x 16), 15) / 16, 0, 0).
    const struct
    {
        // Traced: 0.57 x 16 = 9.12, so 9 / 16 = 0.5625; 0.3 x 16 = 4.8, so 4 / 16 = 0.25; 1.0 x 16
        // = 16 is capped at 15, so 15 / 16 = 0.9375.
        float fade;
        Vector4f value;
    } cases[] = {{0.57f, Vector4f(0.57f, 0.5625f, 0, 0)},
                 {-0.3f, Vector4f(0.3f, 0.25f, 0, 0)},
                 {1.0f, Vector4f(1.0f, 0.9375f, 0, 0)},
                 {0.0f, Vector4f(0, 0, 0, 0)}};
    for (const auto& c : cases)
    {
        RecordingBatcher batcher;
        LODFadeState state(batcher, batcher.block);
        state.Set(c.fade);
        ExpectVector(batcher.block.vectors[kBuiltinVecLODFade], c.value);
        // A fade of 0 equals the starting value and is not written, so there is no per-draw entry
        // to look up.
        if (c.fade != 0.0f)
            ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecLODFade), c.value);
    }
}

// Instanced passes read the fade per instance: the block gets it at once, nothing is flushed and
// the per-draw block stays empty; the value is remembered for the comparisons after.
TEST(PerObjectValueCacheTest, LODFadeUnderInstancingGoesToTheBlockAtOnce)
{
    RecordingBatcher batcher;
    LODFadeState state(batcher, batcher.block);
    // Has to come before the instanced set, or the constructor's change mark would hide whether
    // Set made one.
    batcher.Take();
    batcher.instancing = true;
    state.Set(0.5f);
    ExpectVector(batcher.block.vectors[kBuiltinVecLODFade], Vector4f(0.5f, 0.5f, 0, 0));
    RecordingBatcher::Writes w = batcher.Take();
    EXPECT_TRUE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);
    EXPECT_TRUE(w.flushes.empty());
    state.Set(0.5f); // written again: instanced sets do not compare
    EXPECT_TRUE(batcher.Take().blockChanged);
    batcher.instancing = false;
    // 0.52 falls in the same sixteenth as the 0.5 set under instancing, so nothing is written. Had
    // that value not been remembered, the comparison would be with 0 and would write.
    state.Set(0.52f);
    w = batcher.Take();
    EXPECT_FALSE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);
}

TEST(PerObjectValueCacheTest, LODFadeWithNothingPendingDoesNotFlush)
{
    RecordingBatcher batcher;
    LODFadeState state(batcher, batcher.block);
    // Set after construction because the recording batcher starts out holding nodes.
    batcher.pending = false;
    state.Set(0.25f);
    EXPECT_TRUE(batcher.flushes.empty());
    // Only the flush is skipped; the value still goes into the per-draw block for the nodes to
    // come.
    EXPECT_EQ(batcher.perDraw.GetPropertyCount(), 1);
}

TEST(PerObjectValueCacheTest, LODFadeKeywordsFollowTheSign)
{
    // The keyword registry is shared by the whole process, so the test cleans it up at the end
    // only if it was not initialized before.
    const bool hadKeywords = AreShaderKeywordsInitialized();
    InitializeShaderKeywords();
    const int percentage = GetOrAddShaderKeyword("LOD_FADE_PERCENTAGE");
    const int crossfade = GetOrAddShaderKeyword("LOD_FADE_CROSSFADE");
    const struct
    {
        int sign;
        bool percentage;
        bool crossfade;
    } cases[] = {{-1, true, false}, {1, false, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        // Starting with both keywords off and then both on shows that the call clears the keywords
        // it does not want as well as setting the one it does.
        for (bool startOn : {false, true})
        {
            PassContext context;
            context.keywords.Set(percentage, startOn);
            context.keywords.Set(crossfade, startOn);
            SetLODFadeKeywords(context, c.sign);
            EXPECT_EQ(context.keywords.IsEnabled(percentage), c.percentage) << c.sign;
            EXPECT_EQ(context.keywords.IsEnabled(crossfade), c.crossfade) << c.sign;
            // At most one of the two is on, and no other keyword gets enabled along the way.
            EXPECT_EQ(context.keywords.Count(), int(c.percentage) + int(c.crossfade));
        }
    }

    // Straight to the device, with the fade's sign; -0 counts as no fade.
    GfxDeviceNull device;
    PassContext context;
    // Turned on beforehand so that the later fade of -0 has a keyword to clear; the negative fade
    // in between keeps it on.
    context.keywords.Enable(percentage);
    SetLODFadeOnDevice(device, context, -0.75f);
    // 0.75 x 16 is exactly 12, so the quantised step equals the fade itself.
    ExpectVector(device.GetBuiltinState().vectors[kBuiltinVecLODFade], Vector4f(0.75f, 0.75f, 0, 0));
    EXPECT_TRUE(context.keywords.IsEnabled(percentage));
    EXPECT_EQ(device.GetBuiltinState().builtinsDirty, 1u);
    SetLODFadeOnDevice(device, context, -0.0f);
    ExpectVector(device.GetBuiltinState().vectors[kBuiltinVecLODFade], Vector4f(0, 0, 0, 0));
    EXPECT_TRUE(context.keywords.IsEmpty());
    if (!hadKeywords)
        CleanupShaderKeywords();
}

// The squared distance is compared with 0.00001f x 0.00001f: a move of exactly that much along one
// axis equals the limit and writes nothing.
TEST(PerObjectValueCacheTest, OcclusionWritesWhenItMovesPastTheLimit)
{
    RecordingBatcher batcher;
    batcher.block.vectors[kBuiltinVecProbesOcclusion] = Vector4f(1, 1, 1, 1);
    ProbesOcclusionState state(batcher);
    ExpectVector(batcher.block.vectors[kBuiltinVecProbesOcclusion], Vector4f(0, 0, 0, 0));
    // Also consumes the constructor's change mark, so the next Take reports only what Set did.
    EXPECT_TRUE(batcher.Take().blockChanged);

    state.Set(Vector4f(0.00001f, 0, 0, 0));
    RecordingBatcher::Writes w = batcher.Take();
    EXPECT_FALSE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);
    EXPECT_TRUE(w.flushes.empty());

    // The skipped value was not stored, so the distance is still measured from zero: 0.00002
    // squared is 4e-10, above the limit of 1e-10.
    state.Set(Vector4f(0.00002f, 0, 0, 0));
    ExpectVector(batcher.block.vectors[kBuiltinVecProbesOcclusion], Vector4f(0.00002f, 0, 0, 0));
    ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecProbesOcclusion), Vector4f(0.00002f, 0, 0, 0));
    w = batcher.Take();
    EXPECT_TRUE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 1);
    EXPECT_EQ(w.flushes, std::vector<int>{kPerObjectFlushValueChanged});

    // Compared with the value last written, not the first one.
    state.Set(Vector4f(0.00002f, 0, 0, 0.000005f));
    // From the last written value only w differs, by 0.000005, whose square of 2.5e-11 is under
    // the limit. Measured from the first value, the x of 0.00002 alone would have caused a write.
    EXPECT_EQ(batcher.Take().perDrawEntries, 0);
}

TEST(PerObjectValueCacheTest, SHWritesTheSevenPackedVectors)
{
    RecordingBatcher batcher;
    // A one in the middle of the range shows that the constructor overwrites the vectors rather
    // than finding them at zero.
    batcher.block.vectors[kBuiltinVecSHAr + 3] = Vector4f(1, 1, 1, 1);
    SHState state(batcher, batcher.block);
    // Zero coefficients pack to zero vectors but for SHC's constant w of 1.
    for (int i = 0; i < 7; ++i)
        ExpectVector(batcher.block.vectors[kBuiltinVecSHAr + i], Vector4f(0, 0, 0, i == 6 ? 1.0f : 0.0f));
    RecordingBatcher::Writes w = batcher.Take();
    EXPECT_TRUE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);

    SphericalHarmonicsL2 sh;
    // The two calls below add to the coefficients, so they need a zeroed start.
    sh.SetZero();
    sh.AddAmbientLight(ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    sh.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    Vector4f packed[7];
    // The expected vectors come from the same packing function, so this test checks that all seven
    // reach their places, not how the packing is calculated.
    sh.GetShaderConstants(packed);

    // Set never flushes; SetWithFlush flushes for probe lighting. Both write all seven.
    for (bool withFlush : {false, true})
    {
        // The second round sets the same coefficients again and still writes all seven, as neither
        // method skips an equal value.
        withFlush ? state.SetWithFlush(sh) : state.Set(sh);
        for (int i = 0; i < 7; ++i)
        {
            ExpectVector(batcher.block.vectors[kBuiltinVecSHAr + i], packed[i]);
            ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecSHAr + i), packed[i]);
        }
        w = batcher.Take();
        EXPECT_EQ(w.perDrawEntries, 7);
        // The flush has its own reason here, not the value-changed one the fade and the occlusion
        // use.
        EXPECT_EQ(w.flushes, withFlush ? std::vector<int>{kPerObjectFlushProbeLighting} : std::vector<int>{});
    }
    // The coefficients are kept in unpacked form and compare equal to the ones passed in.
    EXPECT_TRUE(state.GetLastCoefficients() == sh);

    GfxDeviceState other;
    // The static method writes to whatever block it is given; the check after the loop shows that
    // the batcher's per-draw block is left alone.
    SHState::WriteToBlock(other, sh);
    for (int i = 0; i < 7; ++i)
        ExpectVector(other.vectors[kBuiltinVecSHAr + i], packed[i]);
    EXPECT_EQ(batcher.Take().perDrawEntries, 0);
}

TEST(PerObjectValueCacheTest, ReflectionProbesWriteBoxesWeightAndCubemaps)
{
    RecordingBatcher batcher;
    ReflectionProbeState state(batcher, batcher.block);
    // Before any probe: empty boxes, the first box minimum weighted 0, both cubemaps the black
    // default cube (none while the built-in textures are not made), in the block only.
    ExpectVector(batcher.block.vectors[kBuiltinVecSpecCube0HDR + 2], Vector4f(0, 0, 0, 0));
    // Only the first box minimum carries the blend weight in w; the second has a constant 1 there,
    // even before any probe is set.
    ExpectVector(batcher.block.vectors[kBuiltinVecSpecCube1HDR + 2], Vector4f(0, 0, 0, 1));
    // 4 is the same number the per-draw binding below reports as its dimension for a cubemap.
    EXPECT_EQ(batcher.block.textures[kBuiltinTexSpecCube0].word1, 4);
    EXPECT_EQ(batcher.block.textures[kBuiltinTexSpecCube1].word1, 4);
    RecordingBatcher::Writes w = batcher.Take();
    EXPECT_TRUE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);

    ReflectionProbePair pair;
    // Boxes are given as centre and extent, while the shader gets corners: (1, 2, 3) plus and
    // minus (1, 1, 2) gives a maximum of (2, 3, 5) and a minimum of (0, 1, 1).
    pair.probes[0].box = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 2));
    pair.probes[0].cubemap = 41;
    pair.probes[0].hdrDecode = Vector4f(2, 1, 0, 0);
    pair.probes[0].position = Vector4f(1, 2, 3, 1);
    pair.probes[1].box = AABB(Vector3f(-4, 0, 0), Vector3f(2, 3, 4));
    pair.probes[1].cubemap = 42;
    pair.probes[1].hdrDecode = Vector4f(1, 1, 0, 0);
    pair.probes[1].position = Vector4f(-4, 0, 0, 0);
    // Ends up in the w of the first probe's box minimum, which is why that vector is expected as
    // (0, 1, 1, 0.25).
    pair.blendWeight = 0.25f;
    state.Set(pair);

    const struct
    {
        int index;
        Vector4f value;
    } expected[] = {
        {kBuiltinVecSpecCube0HDR, Vector4f(2, 1, 0, 0)},         {kBuiltinVecSpecCube0HDR + 1, Vector4f(2, 3, 5, 1)},
        {kBuiltinVecSpecCube0HDR + 2, Vector4f(0, 1, 1, 0.25f)}, {kBuiltinVecSpecCube0HDR + 3, Vector4f(1, 2, 3, 1)},
        {kBuiltinVecSpecCube1HDR, Vector4f(1, 1, 0, 0)},         {kBuiltinVecSpecCube1HDR + 1, Vector4f(-2, 3, 4, 1)},
        {kBuiltinVecSpecCube1HDR + 2, Vector4f(-6, -3, -4, 1)},  {kBuiltinVecSpecCube1HDR + 3, Vector4f(-4, 0, 0, 0)},
    };
    for (const auto& e : expected)
    {
        // Both places are checked before Take, which would empty the per-draw block.
        ExpectVector(batcher.block.vectors[e.index], e.value);
        ExpectVector(PerDrawVector(batcher.perDraw, e.index), e.value);
    }
    for (int p = 0; p < 2; ++p)
    {
        const int slot = p == 0 ? kBuiltinTexSpecCube0 : kBuiltinTexSpecCube1;
        // The cubemap IDs 41 and 42 follow the probe order, so swapped slots would fail here.
        EXPECT_EQ(batcher.block.textures[slot].texture, 41 + p);
        EXPECT_EQ(batcher.block.textures[slot].word1, 4);
        const ShaderTextureProperty* bound = batcher.perDraw.GetTexture(BuiltinTexturePropertyID(slot));
        // Ends the test on a missing binding, as the pointer is dereferenced next.
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->textureID, 41 + p);
        EXPECT_EQ(bound->dimension, 4);
    }
    w = batcher.Take();
    // Eight vectors and two cubemaps.
    EXPECT_EQ(w.perDrawEntries, 10);
    // One flush covers the whole pair, not one for each probe or value.
    EXPECT_EQ(w.flushes, std::vector<int>{kPerObjectFlushReflectionProbes});
    EXPECT_TRUE(state.GetLast() == pair);
}

TEST(PerObjectValueCacheTest, ProxyVolumeStartsAsTheDefaultRecordDisabled)
{
    RecordingBatcher batcher;
    LPPVState state(batcher, batcher.block);
    // 0xFFFF stands for no volume, so a first node with that index finds nothing to change.
    EXPECT_EQ(state.lastIndex, 0xFFFF);
    const GfxDeviceState& block = batcher.block;
    // The default record has no finite box, so its minimum corner lies at minus infinity on each
    // axis.
    ExpectVector(block.vectors[kBuiltinVecProbeVolumeMin], Vector4f(-kInfinity, -kInfinity, -kInfinity, 0));
    ExpectVector(block.vectors[kBuiltinVecProbeVolumeSizeInv], Vector4f(1, 1, 1, 0));
    ExpectVector(block.vectors[kBuiltinVecProbeVolumeParams], Vector4f(0, 1, 1, 0));
    ExpectMatrix(block.matrices[kBuiltinMatProbeVolumeWorldToObject], Matrix4x4f::identity);
    // Compared with the default record's own texture, so the test holds whatever that ID is.
    EXPECT_EQ(block.textures[kBuiltinTexProbeVolumeSH].texture, LPPVRecord::Default().texture);
    EXPECT_EQ(block.textures[kBuiltinTexProbeVolumeSH].word1, 3);
    const RecordingBatcher::Writes w = batcher.Take();
    EXPECT_TRUE(w.blockChanged);
    EXPECT_EQ(w.perDrawEntries, 0);
    EXPECT_TRUE(w.flushes.empty());
}

TEST(PerObjectValueCacheTest, ProxyVolumeScalesIntoItsBoxWhenEnabled)
{
    const struct
    {
        const char* name;
        Vector3f extent;
        bool enabled;
        // The scale is 1 / (2 x extent) on each axis: extents of 2, 4 and 0.5 give 0.25, 0.125 and
        // 1. Extents of zero, or of a length no greater than 0.00001, give 1 instead, which avoids
        // dividing by almost nothing. A disabled volume gets 1 as well.
        Vector4f sizeInverse;
    } cases[] = {
        {"enabled box", Vector3f(2, 4, 0.5f), true, Vector4f(0.25f, 0.125f, 1, 0)},
        {"enabled, zero extents", Vector3f(0, 0, 0), true, Vector4f(1, 1, 1, 0)},
        {"enabled, extents of length 0.00001", Vector3f(0.00001f, 0, 0), true, Vector4f(1, 1, 1, 0)},
        {"disabled box", Vector3f(2, 4, 0.5f), false, Vector4f(1, 1, 1, 0)},
    };
    for (const auto& c : cases)
    {
        RecordingBatcher batcher;
        LPPVState state(batcher, batcher.block);
        batcher.Take();
        LPPVRecord record;
        record.texture = 77;
        record.texelSize = 0.125f;
        record.bounds = AABB(Vector3f(1, 1, 1), c.extent);
        record.worldToObject.SetTranslate(Vector3f(5, 6, 7));
        // Lands in the y of the parameter vector; the default record has 1 there.
        record.localSpace = 0;
        state.Apply(record, c.enabled);
        // The vector holds enabled, local space, texel size and 0.
        const Vector4f params(c.enabled ? 1.0f : 0.0f, 0, 0.125f, 0);
        // The minimum corner is centre minus extent and is written even for a disabled volume;
        // only the scale and the enabled value differ.
        const Vector4f minimum(1 - c.extent.x, 1 - c.extent.y, 1 - c.extent.z, 0);
        SCOPED_TRACE(c.name);
        ExpectVector(batcher.block.vectors[kBuiltinVecProbeVolumeSizeInv], c.sizeInverse);
        ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecProbeVolumeSizeInv), c.sizeInverse);
        ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecProbeVolumeMin), minimum);
        ExpectVector(PerDrawVector(batcher.perDraw, kBuiltinVecProbeVolumeParams), params);
        ExpectMatrix(batcher.block.matrices[kBuiltinMatProbeVolumeWorldToObject], record.worldToObject);
        EXPECT_GE(batcher.perDraw.FindMatrixOffset(BuiltinMatrixPropertyID(kBuiltinMatProbeVolumeWorldToObject)), 0);
        const ShaderTextureProperty* bound =
            batcher.perDraw.GetTexture(BuiltinTexturePropertyID(kBuiltinTexProbeVolumeSH));
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->textureID, 77);
        EXPECT_EQ(bound->dimension, 3);
        const RecordingBatcher::Writes w = batcher.Take();
        // Three vectors, the matrix and the volume texture.
        EXPECT_EQ(w.perDrawEntries, 5);
        EXPECT_EQ(w.flushes, std::vector<int>{kPerObjectFlushValueChanged});
    }
}

// Per node: the same index applies nothing; an index past the copied records samples no volume
// rather than reading past the end.
TEST(PerObjectValueCacheTest, ProxyVolumeIndexAppliesItsRecordOnlyOnChange)
{
    LPPVRecordList records;
    LPPVRecord record;
    record.texture = 31;
    record.texelSize = 0.5f;
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    record.localSpace = 0;
    // With a single record, index 0 is the only valid one, and index 1 is the first past the end.
    records.Add(record);

    RecordingBatcher batcher;
    LPPVState state(batcher, batcher.block);
    batcher.Take();
    // One state runs through all the steps, so their order matters. The first 0xFFFF matches the
    // starting index and writes nothing. Index 1 falls back to the default record, and the last
    // 0xFFFF writes the same default values again, because the indices are compared and not the
    // records.
    const struct
    {
        uint16_t index;
        bool written;
        Vector4f params;
        int32_t texture;
    } steps[] = {
        {0xFFFF, false, Vector4f(0, 1, 1, 0), LPPVRecord::Default().texture},
        {0, true, Vector4f(1, 0, 0.5f, 0), 31},
        {0, false, Vector4f(1, 0, 0.5f, 0), 31},
        {1, true, Vector4f(0, 1, 1, 0), LPPVRecord::Default().texture},
        {0xFFFF, true, Vector4f(0, 1, 1, 0), LPPVRecord::Default().texture},
    };
    for (const auto& step : steps)
    {
        state.ApplyIndex(records, step.index);
        // The index is remembered as requested, even when it lies past the records and the default
        // was applied in its place.
        EXPECT_EQ(state.lastIndex, step.index);
        ExpectVector(batcher.block.vectors[kBuiltinVecProbeVolumeParams], step.params);
        EXPECT_EQ(batcher.block.textures[kBuiltinTexProbeVolumeSH].texture, step.texture);
        const RecordingBatcher::Writes w = batcher.Take();
        // A change of index writes the full set of five; an unchanged index writes none.
        EXPECT_EQ(w.perDrawEntries, step.written ? 5 : 0) << step.index;
        EXPECT_EQ(w.flushes.size(), step.written ? 1u : 0u) << step.index;
    }
}
