// The muscle clip record: defaults, its stored form (counts, round trip) and older versions.
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"
#include "Modules/Animation/Motivra/TestSupport/ClipWriter.h"
#include "Modules/Animation/Motivra/TestSupport/MuscleClipHolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace motivra;
using namespace motivra::memory;
using namespace motivra::testing;

// Samples each part of the transform: one lane of the translation, the w of the rotation and two
// lanes of the scale.
void ExpectIdentity(const xform& x)
{
    EXPECT_EQ(x.t.x(), 0.0f);
    EXPECT_EQ(x.q.w(), 1.0f);
    EXPECT_EQ(x.s.y(), 1.0f);
    EXPECT_EQ(x.s.w(), 1.0f);
}

TEST(MuscleClip, NewClipHasItsDefaults)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ClipMuscleConstant* clip = CreateClipMuscleConstant(allocator, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u); // no reserved block: the record came from an ordinary one
    // The record contains four-float vectors, so it has to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(clip) % 16, 0u);
    EXPECT_EQ(clip->m_StopTime, 1.0f);
    EXPECT_EQ(clip->m_StartTime, 0.0f);
    EXPECT_TRUE(clip->m_StartAtOrigin);
    EXPECT_TRUE(clip->m_KeepOriginalPositionY);
    EXPECT_FALSE(clip->m_LoopTime);
    // An index of -1 means that no curve drives the slot.
    for (int32_t index : clip->m_IndexArray)
        EXPECT_EQ(index, -1);
    ExpectIdentity(clip->m_StartX);
    ExpectIdentity(clip->m_StopX);
    ExpectIdentity(clip->m_LeftFootStartX);
    ExpectIdentity(clip->m_RightFootStartX);
    EXPECT_TRUE(clip->m_Clip.IsNull());
    EXPECT_FALSE(IsHumanMotion(*clip));
    // Index 0 names the first curve, so it counts as present. Setting this one slot is enough to
    // make the clip a human motion.
    clip->m_IndexArray[20] = 0;
    EXPECT_TRUE(IsHumanMotion(*clip));
}

TEST(MuscleClip, WrittenAtFullCapacityAndReadBackEqual)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ClipMuscleConstant* source = CreateClipMuscleConstant(allocator, 0);
    // The values go mostly into the last element of each fixed array, such as goal 3 of 4, degree
    // of freedom 54 of 55 and index 160 of 161, so an array written short of its capacity would
    // lose them.
    source->m_DeltaPose.m_GoalArray[3].m_WeightR = 0.25f;
    source->m_DeltaPose.m_GoalArray[1].m_HintT = float4(1.0f, 2.0f, 3.0f, 0.0f);
    source->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = -0.5f;
    source->m_DeltaPose.m_DoFArray[54] = 0.75f;
    source->m_DeltaPose.m_TDoFArray[7] = float4(4.0f, 5.0f, 6.0f, 0.0f);
    source->m_StopX.t = float4(1.0f, 0.0f, -1.0f, 0.0f);
    source->m_StopTime = 2.5f;
    source->m_IndexArray[0] = 0;
    source->m_IndexArray[160] = 3;
    source->m_LoopBlendPositionXZ = true;
    source->m_HeightFromFeet = true;
    // The list takes its memory from the same allocator as the record, so both live equally long.
    ASSERT_TRUE(OffsetPtrArrayResize(source->m_ValueArrayDeltaCount, source->m_ValueArrayDelta, 2u, &allocator));
    source->m_ValueArrayDelta[1] = ValueDelta{1.0f, 2.0f};

    // Writing needs an allocator because it can change the source: the null clip is replaced by an
    // empty one, as the next check shows.
    BlobBytes bytes = WriteBlob(*source, &allocator);
    ASSERT_FALSE(source->m_Clip.IsNull());         // materialised as an empty clip
    EXPECT_EQ(ValueAt<int32_t>(bytes, 68), 4);     // goals, after the root transform and look-at
    EXPECT_EQ(ValueAt<int32_t>(bytes, 368), 20);   // left hand, after the goals and its grab transform
    EXPECT_EQ(ValueAt<int32_t>(bytes, 508), 20);   // right hand
    EXPECT_EQ(ValueAt<int32_t>(bytes, 608), 55);   // body degrees of freedom
    // Each count is followed directly by its elements, so a change in any earlier field moves all
    // later offsets. Here 608 + 4 for the count + 55 * 4 for the values is 832.
    EXPECT_EQ(ValueAt<int32_t>(bytes, 832), 8);    // translation degrees of freedom
    EXPECT_EQ(ValueAt<int32_t>(bytes, 1164), 161); // index array, after four transforms, speed, empty clip, timing
    EXPECT_EQ(bytes.size() % 4, 0u);

    ChainedAllocator readArena(kMemTempAlloc);
    // Room for the record and its lists, reserved before the read.
    ClipMuscleConstant* read = CreateClipMuscleConstant(readArena, sizeof(ClipMuscleConstant) + 256);
    // Receives the position where reading stopped. It has to equal the size of the data, which
    // shows that no bytes were left over.
    uint64_t end = 0;
    ASSERT_TRUE(ReadBlob(bytes, *read, &readArena, &end));
    EXPECT_EQ(end, bytes.size());
    EXPECT_EQ(read->m_DeltaPose.m_GoalArray[3].m_WeightR, 0.25f);
    EXPECT_EQ(read->m_DeltaPose.m_GoalArray[1].m_HintT.z(), 3.0f);
    EXPECT_EQ(read->m_DeltaPose.m_RightHandPose.m_DoFArray[19], -0.5f);
    EXPECT_EQ(read->m_DeltaPose.m_DoFArray[54], 0.75f);
    EXPECT_EQ(read->m_DeltaPose.m_TDoFArray[7].y(), 5.0f);
    EXPECT_EQ(read->m_StopX.t.z(), -1.0f);
    EXPECT_EQ(read->m_StopX.s.w(), 1.0f);
    EXPECT_EQ(read->m_StopTime, 2.5f);
    EXPECT_EQ(read->m_IndexArray[160], 3);
    // A slot never set in the source must come back as -1 and not as 0, which would be a valid
    // curve.
    EXPECT_EQ(read->m_IndexArray[1], -1);
    EXPECT_TRUE(read->m_LoopBlendPositionXZ);
    EXPECT_TRUE(read->m_HeightFromFeet);
    ASSERT_EQ(read->m_ValueArrayDeltaCount, 2u);
    EXPECT_EQ(read->m_ValueArrayDelta[1].m_Stop, 2.0f);
    ASSERT_FALSE(read->m_Clip.IsNull());
    // Sized in advance, the record and all its lists lie in the one reserved block.
    EXPECT_EQ(readArena.GetBlockCount(), 1u);
    // Written again, the bytes are the same.
    BlobBytes again = WriteBlob(*read, &readArena);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    // A stored index-array count above its capacity is refused.
    std::memcpy(bytes.data() + 1164, "\xA2\x00\x00\x00", 4);
    ClipMuscleConstant* corrupt = CreateClipMuscleConstant(readArena, 0);
    EXPECT_FALSE(ReadBlob(bytes, *corrupt, &readArena));
}

// Older stored layouts: only the fields the conversions concern.
struct MuscleClipVersion1
{
    // The defaults are the interesting input for the conversion: blending is on while looping
    // itself is off.
    bool m_LoopTime = false;
    bool m_LoopBlend = true;
    // Gives the same type name as the current record, so that the stored data is taken for an
    // older version of it.
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        // The two bools take two bytes, and the alignment pads them so that the stream continues
        // on a 4-byte boundary.
        transfer.Align();
    }
};
struct MuscleClipVersion2
{
    // Three slots shorter than the current array. It has no default values, so it must be filled
    // before it is written.
    int32_t m_IndexArray[158];
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        TransferStaticVector(transfer, m_IndexArray, 158, "m_IndexArray");
    }
};

// Writes an old record, builds the type tree that describes its layout, and reads the bytes into
// the current record through that tree. The tree is what lets the reader match fields and see the
// stored version.
template <class Old> void ReadOld(Old& old, ClipMuscleConstant& into, Allocator& allocator)
{
    BlobBytes bytes = WriteBlob(old, &allocator);
    TypeTree stored;
    BuildBlobTree(old, stored);
    SafeReadBlob(stored, bytes, into, &allocator);
}

TEST(MuscleClip, OlderVersionsAreConverted)
{
    ChainedAllocator allocator(kMemTempAlloc);
    MuscleClipVersion1 v1;
    ClipMuscleConstant* fromV1 = CreateClipMuscleConstant(allocator, 0);
    ReadOld(v1, *fromV1, allocator);
    // It was stored as false. The conversion turns looping on because loop blending was on in the
    // stored record.
    EXPECT_TRUE(fromV1->m_LoopTime);
    EXPECT_TRUE(fromV1->m_LoopBlend);
    EXPECT_EQ(fromV1->m_StopTime, 1.0f); // missing fields keep their defaults
    EXPECT_TRUE(fromV1->m_Clip.IsNull());

    MuscleClipVersion2 v2;
    for (int32_t& index : v2.m_IndexArray)
        index = -1;
    v2.m_IndexArray[48] = 7;
    v2.m_IndexArray[157] = 9;
    ClipMuscleConstant* fromV2 = CreateClipMuscleConstant(allocator, 0);
    ReadOld(v2, *fromV2, allocator);
    // Old slot 48 appears both in its own place and three further on, at 51. The last old slot,
    // 157, likewise moves by three to 160, and the new slot 157 no longer holds its 9.
    EXPECT_EQ(fromV2->m_IndexArray[48], 7);
    EXPECT_EQ(fromV2->m_IndexArray[51], 7);
    EXPECT_EQ(fromV2->m_IndexArray[160], 9);
    EXPECT_EQ(fromV2->m_IndexArray[157], -1);

    // The current version reads through its own tree unchanged.
    ClipMuscleConstant* current = CreateClipMuscleConstant(allocator, 0);
    // The same inputs that the conversions act on, slot 48 and loop blending, now stored in the
    // current version. Slot 51 must stay -1 and looping must stay off, which shows that no
    // conversion runs.
    current->m_IndexArray[48] = 7;
    current->m_LoopBlend = true;
    BlobBytes bytes = WriteBlob(*current, &allocator);
    TypeTree tree;
    BuildBlobTree(*current, tree);
    EXPECT_STREQ(tree.Root().FindChild("m_IndexArray").Type(), "staticvector");
    // The tree describes the type behind the pointer as a child of the pointer's field.
    EXPECT_STREQ(tree.Root().FindChild("m_Clip").Children().Type(), "Clip");
    ClipMuscleConstant* read = CreateClipMuscleConstant(allocator, 0);
    SafeReadBlob(tree, bytes, *read, &allocator);
    EXPECT_EQ(read->m_IndexArray[51], -1);
    EXPECT_FALSE(read->m_LoopTime);
    EXPECT_FALSE(read->m_Clip.IsNull());
}

TEST(MuscleClip, UnsoundCurveDataIsReported)
{
    ChainedAllocator allocator(kMemTempAlloc);
    ClipMuscleConstant* clip = CreateClipMuscleConstant(allocator, 0);
    std::string error;
    // A record without a clip is already reported as unsound.
    EXPECT_FALSE(IsMuscleClipSound(*clip, &error));
    ClipWriter writer;
    writer.AddFrame(0.0f, {StreamedKey{0u, {0, 0, 0, 1}}});
    // Leaves out the closing frame, so the one curve's stream ends after its only key frame.
    writer.SetClosingFrame(false);
    clip->m_Clip.Set(writer.Build(allocator));
    EXPECT_FALSE(IsMuscleClipSound(*clip, &error));
    // Looks for a part of the message, so the clip must be refused for this reason and not for
    // some other one.
    EXPECT_NE(error.find("closing frame"), std::string::npos);
}

} // namespace

namespace
{

using namespace motivra;
using namespace motivra::testing;

// The owner's read: accepted clips keep their data, damaged ones leave the owner empty with an error.
TEST(MuscleClipHolder, ReadsSoundDataAndRefusesDamagedData)
{
    MuscleClipHolder source;
    ClipMuscleConstant& muscle = source.Create();
    ClipWriter writer;
    writer.AddStreamedCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    // Built in the holder's own allocator, so the clip lives as long as the record that points to
    // it.
    muscle.m_Clip.Set(writer.Build(source.GetAllocator()));
    muscle.m_StopTime = 1.0f;
    dynamic_array<uint8_t> bytes = source.Write();

    TypeTree tree;
    MuscleClipHolder::BuildTree(tree);
    // Runs both ways of reading: without a stored tree the bytes are taken as the current layout,
    // and with one they are read through it. The casts give both list elements the same type,
    // which the loop needs to deduce the list.
    for (const TypeTree* stored : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        MuscleClipHolder holder;
        std::string error;
        ASSERT_TRUE(holder.Read(bytes, stored, &error)) << error;
        EXPECT_EQ(holder.Get()->m_Clip->m_StreamedClip.m_CurveCount, 1u);
    }

    struct Damage
    {
        const char* name;
        size_t offset;
        uint32_t value;
    };
    // Offsets in the holder's stream: 4 bytes of size, then the record (its clip's stream count at 1104).
    const Damage damages[] = {
        {"stream count far past the data", 4 + 1104, 0x10000000u},
        {"key's curve index at the curve count", 4 + 1104 + 4 + 8, 1u},
        {"size far above the data", 0, 0xFFFFFFF0u},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        // A new copy for each case, so that one damage does not add to the next.
        dynamic_array<uint8_t> damaged(bytes);
        std::memcpy(damaged.data() + damage.offset, &damage.value, 4);
        MuscleClipHolder holder;
        std::string error;
        const bool read = holder.Read(damaged, nullptr, &error);
        // Offset 0 is the leading size. A wrong value there must not fail the read, as long as the
        // record after it is intact.
        if (damage.offset == 0)
        {
            EXPECT_TRUE(read) << error; // the size only sizes the reservation
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_FALSE(error.empty());
        // After a refused read the holder must not expose a partly filled record, so callers can
        // rely on null together with the error text.
        EXPECT_EQ(holder.Get(), nullptr);
    }
}

} // namespace
