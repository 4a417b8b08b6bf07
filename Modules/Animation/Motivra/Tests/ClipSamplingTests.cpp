// Streamed, dense and constant clip data: what the stored numbers mean when sampled, the sampler's
// memory, the stored form and the soundness check of read clips.
#include "Modules/Animation/Motivra/Clip/ClipSampling.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// A clip with its sampling memory and buffer.
struct Sampler
{
    // The initialiser builds the clip in arena, so arena has to be declared ahead of clip. The
    // sampling memory and the value buffer come from the second allocator, which the destructor
    // needs again to free them.
    explicit Sampler(const ClipWriter& writer) : clip(writer.Build(arena))
    {
        memory = CreateClipMemory(*clip, GetClipCurveCount(*clip), allocator);
        buffer = CreateClipValueBuffer(*clip, allocator);
    }
    // Frees just what the constructor body created. The clip belongs to arena and is not destroyed
    // here.
    ~Sampler()
    {
        DestroyClipMemory(memory, allocator);
        DestroyClipValueBuffer(buffer, allocator);
    }
    // Samples through the shared memory, so the outcome may depend on the times asked for before;
    // the tests use this to compare fresh and used samplers. The values are copied out because the
    // next call writes the same buffer. With zero curves the range is empty and a null m_Values is
    // fine.
    std::vector<float> At(float time)
    {
        EvaluateClip(*clip, time, *memory, *buffer);
        return std::vector<float>(buffer->m_Values, buffer->m_Values + GetClipCurveCount(*clip));
    }

    ChainedAllocator arena{kMemTempAlloc};
    MotivraAllocator allocator{kMemTempAlloc};
    Clip* clip;
    ClipMemory* memory;
    ClipOutput* buffer;
};

TEST(StreamedClip, KeyDefinesCubicFromItsFrameTime)
{
    ClipWriter writer;
    writer.SetStreamedCurveCount(3);
    // The four numbers are cubic coefficients, highest power first, applied to the time since the
    // frame. For d = 0.5 this gives 1·0.5 + 5 = 5.5, which a float holds exactly, hence the exact
    // comparison. The key sits on curve 2 of 3 to show that the index in the key picks the output
    // slot.
    writer.AddFrame(0.0f, {StreamedKey{2u, {0.0f, 0.0f, 1.0f, 5.0f}}});
    Sampler sampler(writer);
    std::string error;
    EXPECT_TRUE(IsClipSound(*sampler.clip, &error)) << error;
    EXPECT_EQ(sampler.At(0.5f)[2], 5.5f);
}

TEST(StreamedClip, GoingBackStartsOverAndRepeatsChangeNothing)
{
    ClipWriter writer;
    // Each key reads time, value, arriving slope, leaving slope. The curves have keys at different
    // times, so the frames at 0.75 and 1.0 change some curves while others keep their segment.
    writer.AddStreamedCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 0.0f, 0.0f}});
    writer.AddStreamedCurve({{0.0f, 3.0f, 0.0f, 0.0f}, {0.75f, -1.0f, 1.0f, 1.0f}});
    writer.AddStreamedCurve({{0.5f, 1.0f, 0.0f, 0.0f}});
    writer.AddStreamedCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {1.5f, 2.0f, 1.0f, 0.0f}});
    writer.AddStreamedCurve({{0.0f, 7.0f, 0.0f, 0.0f}});
    Sampler direct(writer);
    const std::vector<float> expected = direct.At(0.5f);
    // The Hermite segment of curve 0 at s = 0.5 (p0 0, m0 2, p1 1, m1 0): 0.125·2 + 0.5·1 = 0.75.
    EXPECT_NEAR(expected[0], 0.75f, 1e-6f);
    EXPECT_EQ(expected[4], 7.0f);

    Sampler rewound(writer);
    // Passes the frames at 0.75 and 1.0, which replace the segments of curves 0 and 1. Going back
    // to 0.5 must drop them again and match a direct sample exactly, not just closely.
    rewound.At(1.0f);
    EXPECT_EQ(rewound.At(0.5f), expected);
    // Kept to show that asking for the same time twice moves neither the stream position nor the
    // last time.
    const ClipMemory before = *rewound.memory;
    EXPECT_EQ(rewound.At(0.5f), expected);
    EXPECT_EQ(rewound.memory->m_StreamOffset, before.m_StreamOffset);
    EXPECT_EQ(rewound.memory->m_LastTime, before.m_LastTime);

    // A clone of a used memory starts over from the first frame.
    rewound.At(1.8f);
    ClipMemory* clone = CloneClipMemory(*rewound.memory, rewound.allocator);
    EXPECT_EQ(clone->m_StreamOffset, 0u);
    // No finite time lies before minus infinity, so the first sample of a clone cannot be taken
    // for a step back.
    EXPECT_EQ(clone->m_LastTime, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(clone->m_ConstantCount, rewound.memory->m_ConstantCount);
    // At() now runs on the clone. The swap also settles ownership: the Sampler destructor frees
    // the clone and the call below frees the original, so each is freed once.
    std::swap(clone, rewound.memory);
    EXPECT_EQ(rewound.At(0.5f), expected);
    DestroyClipMemory(clone, rewound.allocator);
}

TEST(StreamedClip, TimeBeforeFirstFrameEvaluatesCachedSegments)
{
    ClipWriter writer;
    writer.AddFrame(1.0f, {StreamedKey{0u, {0.0f, 0.0f, 2.0f, 1.0f}}});
    Sampler fresh(writer);
    // Nothing is cached yet, so the curve reads 0.
    EXPECT_EQ(fresh.At(0.5f)[0], 0.0f);
    Sampler used(writer);
    // Applies the frame at 1.0 and leaves its segment cached. Evaluated at d = -0.5 it gives
    // 2·(-0.5) + 1 = 0.
    used.At(2.0f);
    // Restarted at 0.5: no frame applies, so the segment cached from 1.0 is evaluated at d = -0.5.
    EXPECT_EQ(used.At(0.5f)[0], 0.0f);
    EXPECT_EQ(used.memory->m_StreamOffset, 0u);
}

TEST(DenseClip, FramesClampAndInterpolate)
{
    ClipWriter writer;
    // Begin time 0, 10 frames per second, 3 frames of 2 curves, stored frame by frame: {0, 10},
    // {1, 20}, {4, 40}. Time 0.2 is frame 2, 7.0 clamps to that last frame and -1.0 clamps to
    // frame 0.
    writer.SetDense(0.0f, 10.0f, 3, 2, {0.0f, 10.0f, 1.0f, 20.0f, 4.0f, 40.0f});
    Sampler sampler(writer);
    EXPECT_EQ(sampler.At(0.2f), (std::vector<float>{4.0f, 40.0f}));
    EXPECT_EQ(sampler.At(7.0f), (std::vector<float>{4.0f, 40.0f}));
    EXPECT_EQ(sampler.At(-1.0f), (std::vector<float>{0.0f, 10.0f}));
    // 0.05 s · 10 is frame 0.5, halfway between the first two frames: (0 + 1) / 2 = 0.5 and (10 +
    // 20) / 2 = 15.
    const std::vector<float> mid = sampler.At(0.05f);
    EXPECT_NEAR(mid[0], 0.5f, 1e-6f);
    EXPECT_NEAR(mid[1], 15.0f, 1e-5f);
}

TEST(Clip, ValuesComeStreamedThenDenseThenConstant)
{
    ClipWriter writer;
    writer.AddStreamedCurve({{0.0f, 1.0f, 0.0f, 0.0f}});
    writer.SetDense(0.0f, 1.0f, 1, 1, {2.0f});
    writer.SetConstants({3.0f, 4.0f});
    Sampler sampler(writer);
    EXPECT_EQ(sampler.At(0.25f), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

    ClipWriter constantsOnly;
    constantsOnly.SetConstants({6.0f});
    Sampler constants(constantsOnly);
    EXPECT_EQ(constants.At(9.0f), std::vector<float>{6.0f});
    ClipWriter nothing;
    Sampler none(nothing);
    // A clip without curves gets a buffer with null values, and sampling it must still work.
    EXPECT_EQ(none.buffer->m_Values, nullptr);
    none.At(1.0f);
}

TEST(Clip, UnsoundDataIsReportedAndSamplingStaysInside)
{
    struct Case
    {
        const char* name;
        std::function<void(ClipWriter&)> build;
        // Runs on the built clip, for damage made after the writer is done; null when the build
        // step alone makes the clip unsound.
        std::function<void(Clip&)> damage;
    };
    const Case cases[] = {
        {"no closing frame",
         [](ClipWriter& w)
         {
             w.SetClosingFrame(false);
             w.AddFrame(0.0f, {StreamedKey{0u, {0.0f, 0.0f, 0.0f, 1.0f}}});
         },
         nullptr},
        {"curve index at the curve count",
         [](ClipWriter& w) {
             // Names curve 1; the damage then sets the curve count to 1, which leaves 0 as the
             // sole valid index.
             w.AddFrame(0.0f, {StreamedKey{1u, {0, 0, 0, 1}}});
         },
         [](Clip& c) { c.m_StreamedClip.m_CurveCount = 1; }},
        {"key count past the stream",
         [](ClipWriter& w) {
             // The stream starts with the frame time in word 0 and the key count in word 1, which
             // the damage raises to 1000 although one key follows.
             w.AddFrame(0.0f, {StreamedKey{0u, {0, 0, 0, 1}}});
         },
         [](Clip& c) { c.m_StreamedClip.m_Data[1] = 1000u; }},
        {"dense samples short",
         [](ClipWriter& w) {
             // 3 frames of 2 curves need 6 samples and 5 are given.
             w.SetDense(0.0f, 10.0f, 3, 2, {1, 2, 3, 4, 5});
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipWriter writer;
        c.build(writer);
        ChainedAllocator arena(kMemTempAlloc);
        Clip* clip = writer.Build(arena);
        if (c.damage)
            c.damage(*clip);
        std::string error;
        EXPECT_FALSE(IsClipSound(*clip, &error));
        EXPECT_FALSE(error.empty());
        // The streamed sampler alone stays inside its stream (run under the address checker).
        if (clip->m_StreamedClip.m_CurveCount != 0)
        {
            MotivraAllocator allocator(kMemTempAlloc);
            // Sized for the streamed curves alone, because Sample is called on the streamed part
            // directly. The dense case has none and skips this block.
            ClipMemory* memory = CreateClipMemory(*clip, clip->m_StreamedClip.m_CurveCount, allocator);
            // Exactly as long as the curve count, so a write for a curve index at the count would
            // land outside. Time 5.0 lies past the frames written at 0, so the sampler has to go
            // on to the damaged place.
            std::vector<float> out(clip->m_StreamedClip.m_CurveCount);
            clip->m_StreamedClip.Sample(5.0f, *memory, out.data());
            DestroyClipMemory(memory, allocator);
        }
    }
}

TEST(Clip, StoredFormRoundTripsAndBindingIsMaterialised)
{
    ClipWriter writer;
    writer.AddStreamedCurve({{0.0f, 1.0f, 0.0f, 0.5f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    writer.SetDense(0.5f, 30.0f, 2, 1, {8.0f, 9.0f});
    writer.SetConstants({3.0f});
    ChainedAllocator arena(kMemTempAlloc);
    Clip* clip = writer.Build(arena);
    BlobBytes bytes = WriteBlob(*clip, &arena);
    ASSERT_FALSE(clip->m_Binding.IsNull());
    // Stream words, curve count, dense header and samples, constants, an empty binding: all 4-byte.
    const size_t words = clip->m_StreamedClip.m_DataCount;
    // Besides the stream words there are 12 more: stream length, curve count, four of dense
    // header, sample count, two samples, constant count, one constant and the binding's zero
    // count. The size is therefore 48 + 4 · words bytes.
    EXPECT_EQ(bytes.size(), 4 * (1 + words + 1 + 4 + 1 + 2 + 1 + 1 + 1));

    ChainedAllocator readArena(kMemTempAlloc);
    Clip* read = new (readArena.Allocate(sizeof(Clip), 8)) Clip();
    ASSERT_TRUE(ReadBlob(bytes, *read, &readArena));
    EXPECT_EQ(read->m_StreamedClip.m_CurveCount, 1u);
    ASSERT_EQ(read->m_StreamedClip.m_DataCount, words);
    // Compares raw words, since the stream mixes floats with integer counts and indices.
    EXPECT_EQ(std::memcmp(read->m_StreamedClip.m_Data.Get(), clip->m_StreamedClip.m_Data.Get(), 4 * words), 0);
    EXPECT_EQ(read->m_DenseClip.m_SampleArray[1], 9.0f);
    EXPECT_EQ(read->m_ConstantClip.m_Data[0], 3.0f);
    EXPECT_TRUE(IsClipSound(*read, nullptr));
}

} // namespace

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// A stored clip without the binding field.
struct ClipWithoutBinding
{
    ConstantClip m_ConstantClip;
    // Same type name as the real clip, so the stored tree passes for a Clip that lacks a field.
    static const char* GetTypeString() { return "Clip"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(m_ConstantClip, "m_ConstantClip"); }
};

TEST(Clip, AbsentBindingStaysNullUnderTheConvertingReader)
{
    ChainedAllocator arena(kMemTempAlloc);
    ClipWithoutBinding old;
    ASSERT_TRUE(OffsetPtrArrayResize(old.m_ConstantClip.m_DataCount, old.m_ConstantClip.m_Data, 1u, &arena));
    old.m_ConstantClip.m_Data[0] = 4.0f;
    BlobBytes bytes = WriteBlob(old, &arena);
    TypeTree stored;
    BuildBlobTree(old, stored);
    Clip* read = new (arena.Allocate(sizeof(Clip), 8)) Clip();
    // Fields are matched by name through the tree. The stored tree has no binding, so the member
    // keeps its constructed null, unlike after WriteBlob, which leaves a record there.
    SafeReadBlob(stored, bytes, *read, &arena);
    EXPECT_TRUE(read->m_Binding.IsNull());
    ASSERT_EQ(read->m_ConstantClip.m_DataCount, 1u);
    EXPECT_EQ(read->m_ConstantClip.m_Data[0], 4.0f);
}

} // namespace
