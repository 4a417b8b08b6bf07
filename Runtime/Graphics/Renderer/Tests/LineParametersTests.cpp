// The shared line settings: defaults, consistency clamps, copy-on-write and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Graphics/Renderer/LineParameters.h"
#include "Runtime/Graphics/Renderer/LineParametersTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Gives LineParameters a parent to be a field of: the type tree's root is then StoredLine and its
// first child is the "m_Parameters" node, which StoredFormKeepsItsFieldOrder walks.
struct StoredLine
{
    LineParameters value;
    static const char* GetTypeString() { return "StoredLine"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "m_Parameters"); }
};

// Compares floats exactly, since its callers pass a record and either its copy or what was read
// back from its bytes, and neither may change a value. For the width curve it looks at key times
// and values, not at slopes.
void ExpectSameParameters(const LineParameters& a, const LineParameters& b)
{
    EXPECT_EQ(a.widthMultiplier, b.widthMultiplier);
    // Has to hold before the loop, which indexes b's keys by a's count. A failed ASSERT returns
    // from this helper only; the calling test carries on.
    ASSERT_EQ(a.widthCurve.GetKeyCount(), b.widthCurve.GetKeyCount());
    for (int i = 0; i < a.widthCurve.GetKeyCount(); ++i)
    {
        EXPECT_EQ(a.widthCurve.GetKey(i).time, b.widthCurve.GetKey(i).time);
        EXPECT_EQ(a.widthCurve.GetKey(i).value, b.widthCurve.GetKey(i).value);
    }
    const Gradient& ga = a.colorGradient;
    const Gradient& gb = b.colorGradient;
    // Runs over the whole fixed arrays, not just the counted keys, so the unused slots must
    // survive a copy or a read too.
    for (int i = 0; i < Gradient::kMaxKeyCount; ++i)
    {
        EXPECT_EQ(ga.m_Keys[i], gb.m_Keys[i]) << i;
        EXPECT_EQ(ga.m_ColorTimes[i], gb.m_ColorTimes[i]) << i;
        EXPECT_EQ(ga.m_AlphaTimes[i], gb.m_AlphaTimes[i]) << i;
    }
    EXPECT_EQ(ga.m_NumColorKeys, gb.m_NumColorKeys);
    EXPECT_EQ(ga.m_NumAlphaKeys, gb.m_NumAlphaKeys);
    EXPECT_EQ(ga.m_Mode, gb.m_Mode);
    EXPECT_EQ(a.numCornerVertices, b.numCornerVertices);
    EXPECT_EQ(a.numCapVertices, b.numCapVertices);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.textureMode, b.textureMode);
    EXPECT_EQ(a.generateLightingData, b.generateLightingData);
}
} // namespace

TEST(LineParametersTest, NewRecordsHoldTheDefaults)
{
    // Create hands over the single reference, which the Release at the end gives back.
    SharedLineParameters* record = SharedLineParameters::Create(kMemRenderer);
    const LineParameters& p = record->parameters;
    EXPECT_EQ(record->GetRefCount(), 1);
    EXPECT_EQ(p.widthMultiplier, 1.0f);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
    EXPECT_EQ(p.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p.widthCurve.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(p.widthCurve.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(p.widthCurve.GetPreInfinityInternal(), 2);
    EXPECT_EQ(p.widthCurve.GetPostInfinityInternal(), 2);
    EXPECT_EQ(p.widthCurve.GetRotationOrder(), 4);
    ASSERT_EQ(p.colorGradient.GetColorKeyCount(), 2);
    ASSERT_EQ(p.colorGradient.GetAlphaKeyCount(), 2);
    // Two opaque white keys, at times 0 and 1, so the loop index doubles as the expected time.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(p.colorGradient.m_Keys[i], ColorRGBA(1, 1, 1, 1));
        EXPECT_EQ(p.colorGradient.GetColorTime(i), float(i));
        EXPECT_EQ(p.colorGradient.GetAlphaTime(i), float(i));
    }
    EXPECT_EQ(p.numCornerVertices, 0);
    EXPECT_EQ(p.numCapVertices, 0);
    EXPECT_EQ(p.alignment, 0);
    EXPECT_EQ(p.textureMode, 0);
    EXPECT_FALSE(p.generateLightingData);
    record->Release();
}

TEST(LineParametersTest, ConsistencyClampsWidthAndRounding)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row holds the input, then the expected result. Widths below zero and NaN become 0; NaN
    // compares false with every number, so a bare "less than zero" test would let it through.
    // Counts are held to 0..90 with both ends included: 90 stays, 91 becomes 90 and -1 becomes 0.
    const struct
    {
        float width;
        int corners, caps;
        float checkedWidth;
        int checkedCorners, checkedCaps;
    } cases[] = {
        {1.5f, 4, 2, 1.5f, 4, 2},
        {-2.0f, 100, 200, 0.0f, 90, 90},
        {nan, -1, -5, 0.0f, 0, 0},
        {0.0f, 90, 91, 0.0f, 90, 90},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.corners << " " << c.caps);
        LineParameters p;
        p.widthMultiplier = c.width;
        p.numCornerVertices = c.corners;
        p.numCapVertices = c.caps;
        CheckLineParametersConsistency(p);
        EXPECT_EQ(p.widthMultiplier, c.checkedWidth);
        EXPECT_EQ(p.numCornerVertices, c.checkedCorners);
        EXPECT_EQ(p.numCapVertices, c.checkedCaps);
    }
}

TEST(LineParametersTest, UnshareCopiesOnlyASharedRecord)
{
    SharedLineParameters* record = SharedLineParameters::Create(kMemRenderer);
    EXPECT_EQ(SharedLineParameters::Unshare(record), record) << "held by one: written in place";

    // A job holds a reference: the writer gets a deep copy and the job keeps seeing the old values.
    record->Retain();
    SharedLineParameters* held = record;
    // Trades the caller's reference for one on the new record. The count was 2 after Retain, so
    // the old record drops to 1, the job's share, and the copy starts at 1. The old pointer is no
    // longer the writer's to use.
    SharedLineParameters* mine = SharedLineParameters::Unshare(record);
    ASSERT_NE(mine, held);
    EXPECT_EQ(held->GetRefCount(), 1);
    EXPECT_EQ(mine->GetRefCount(), 1);
    ExpectSameParameters(mine->parameters, held->parameters);
    // Changes the multiplier and the curve of the copy. The held record must still show one key,
    // which would fail if the two curves shared their key storage.
    SetLineWidthsFromEnds(mine->parameters, 3.0f, 1.5f);
    mine->parameters.numCapVertices = 7;
    EXPECT_EQ(held->parameters.widthMultiplier, 1.0f);
    EXPECT_EQ(held->parameters.widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(held->parameters.numCapVertices, 0);
    // Two records now exist with one reference each, so each needs its own Release.
    held->Release();
    mine->Release();
}

TEST(LineParametersTest, StoredFormKeepsItsFieldOrder)
{
    StoredLine stored;
    // The defaults give the curve a single key, which the byte count further down relies on.
    SetDefaultLineParameters(stored.value);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    TypeTreeIterator node = tree.Root().Children();
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ(node.Type(), "LineParameters");
    // Data marked version 1 has extra width and colour fields and is converted on reading;
    // LineRendererTests.cpp covers that.
    EXPECT_EQ(node->m_Version, 2);
    const struct
    {
        const char* name;
        const char* type;
    } fields[] = {
        {"widthMultiplier", "float"}, {"widthCurve", "AnimationCurve"}, {"colorGradient", "GradientNEW"},
        {"numCornerVertices", "int"}, {"numCapVertices", "int"},        {"alignment", "int"},
        {"textureMode", "int"},       {"generateLightingData", "bool"},
    };
    // Siblings are walked in step with the table, so a moved, renamed or retyped field fails at
    // its own row. Order matters because ReadFromBytes gets no type tree and can find a value only
    // by its position.
    TypeTreeIterator field = node.Children();
    for (const auto& f : fields)
    {
        SCOPED_TRACE(f.name);
        // Stops the test before a missing field is dereferenced.
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.Name(), f.name);
        EXPECT_STREQ(field.Type(), f.type);
        field = field.Next();
    }
    // Nothing may follow the last row: an added field would change the stored layout.
    EXPECT_TRUE(field.IsNull());
    EXPECT_NE(node.Last()->m_MetaFlag & kAlignBytesFlag, 0u) << "aligned after the flag";

    // 4 (multiplier) + 4 + 16 + 12 (a curve of one key) + 168 (gradient) + 4 x 4 + 1, aligned to 4.
    stored.value.numCornerVertices = 3;
    stored.value.textureMode = 2;
    stored.value.generateLightingData = true;
    ByteArray bytes = WriteToBytes(stored);
    EXPECT_EQ(bytes.size(), 224u);
    // The flag's offset is the sum of what precedes it: 4 + 32 + 168 + 16 = 220. It takes one
    // byte, and three bytes of padding bring 221 up to 224.
    EXPECT_EQ(bytes[220], 1u);
    StoredLine binary, safe;
    // The returned count has to include the padding; a reader that did not align after the flag
    // would stop at 221.
    EXPECT_EQ(ReadFromBytes(bytes, binary), bytes.size());
    ExpectSameParameters(binary.value, stored.value);
    SafeReadFromBytes(tree, bytes, safe);
    ExpectSameParameters(safe.value, stored.value);
}
