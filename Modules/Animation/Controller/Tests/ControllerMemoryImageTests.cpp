// Relocatable images of controller and avatar memory: block order and alignment, and copies used in
// place.
#include "Modules/Animation/Controller/ControllerMemoryImage.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace motivra;
using namespace motivra::testing;

// Copies the eight bytes out because a byte array gives no promise of alignment for a direct
// int64_t read.
int64_t OffsetAt(const dynamic_array<uint8_t>& image, size_t at)
{
    int64_t value;
    std::memcpy(&value, image.data() + at, 8);
    return value;
}

// Integer division drops the remainder, so 20 with alignment 8 becomes 27 / 8 * 8 = 24, while 24
// stays 24.
size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

TEST(ControllerMemoryImage, TwoMachinesLayOutDepthFirstAndCopiesWorkInPlace)
{
    // The fixture's controller with a second machine of two motion sets and a position parameter.
    memory::ChainedAllocator arena(kMemTempAlloc);
    ControllerConstant* constant = BuildFixtureController(arena);
    // Taken before the array is replaced, because NewBlobRecordArray is given m_StateMachineArray
    // itself to fill.
    StateMachineConstant* first = constant->m_StateMachineArray[0].Get();
    OffsetPtr<StateMachineConstant>* machines =
        NewBlobRecordArray(constant->m_StateMachineCount, constant->m_StateMachineArray, 2, arena);
    machines[0].Set(first);
    // Two motion sets give this machine two weights, 8 bytes, against the 4 bytes of the first
    // machine, so the two blocks cannot be mistaken for each other.
    machines[1]->m_MotionSetCount = 2;
    ValueArrayConstant& parameters = *constant->m_Values;
    // The three existing constants are copied by value before the resize and written back after
    // it, so the test does not depend on the resize keeping them.
    const ValueConstant kept[3] = {parameters.m_ValueArray[0], parameters.m_ValueArray[1], parameters.m_ValueArray[2]};
    OffsetPtrArrayResize(parameters.m_Count, parameters.m_ValueArray, 4u, &arena);
    for (uint32_t i = 0; i < 3; ++i)
        parameters.m_ValueArray[i] = kept[i];
    parameters.m_ValueArray[3] = ValueConstant{40, kPositionType, 0};
    ControllerMemory* memory = CreateControllerMemory(*constant, arena);
    ASSERT_NE(memory, nullptr);
    // Four different components let the check at byte 12 of the position prove that w is stored
    // too.
    memory->m_Values->m_PositionValues[0] = Float3Storage{1.0f, 2.0f, 3.0f, 4.0f};
    memory->m_StateMachineMemory[1]->m_MotionSetAutoWeightArray[1] = 0.25f;

    dynamic_array<uint8_t> image(kMemTempAlloc);
    WriteControllerMemoryImage(*memory, image);
    // Root, pointer array, each machine's record and its weights, layer weights, the value record
    // and its arrays (positions 16 bytes each, at 16).
    const size_t pointers = sizeof(ControllerMemory);
    // The pointer array holds two 8-byte offsets, hence 16 bytes.
    const size_t machine0 = pointers + 16;
    const size_t weights0 = machine0 + sizeof(StateMachineMemory);
    // One 4-byte weight can leave the end off an 8-byte boundary, so the next record is rounded
    // up. The second machine's two weights take 8 bytes, and the layer weights follow them without
    // rounding.
    const size_t machine1 = RoundUp(weights0 + 4, 8);
    const size_t weights1 = machine1 + sizeof(StateMachineMemory);
    const size_t layers = weights1 + 8;
    const size_t values = RoundUp(layers + 4, 8);
    const size_t positions = RoundUp(values + sizeof(ValueArray), 16);
    const size_t floats = positions + 16;
    // Each stored offset counts from the address of the field that holds it, not from the start of
    // the image. The field at byte 8 therefore stores pointers - 8, and the whole image can move
    // without being patched.
    EXPECT_EQ(OffsetAt(image, 8), int64_t(pointers - 8));
    EXPECT_EQ(OffsetAt(image, pointers), int64_t(machine0 - pointers));
    EXPECT_EQ(OffsetAt(image, pointers + 8), int64_t(machine1 - (pointers + 8)));
    EXPECT_EQ(OffsetAt(image, machine0 + 8), int64_t(weights0 - (machine0 + 8)));
    EXPECT_EQ(OffsetAt(image, machine1 + 8), int64_t(weights1 - (machine1 + 8)));
    EXPECT_EQ(OffsetAt(image, 24), int64_t(layers - 24));
    EXPECT_EQ(OffsetAt(image, 32), int64_t(values - 32));
    EXPECT_EQ(OffsetAt(image, values + 8), int64_t(positions - (values + 8)));
    EXPECT_EQ(OffsetAt(image, values + 56), int64_t(floats - (values + 56)));
    float w;
    std::memcpy(&w, image.data() + positions + 12, 4);
    EXPECT_EQ(w, 4.0f);
    // Empty arrays append nothing: the quaternions and scales are null.
    EXPECT_EQ(OffsetAt(image, values + 24), 0);
    // The sum ends with a single byte, so the image has no padding at its end.
    EXPECT_EQ(image.size(), floats + 4 + 4 + 1);

    memory::MotivraAllocator allocator(kMemTempAlloc);
    size_t size = 0;
    ControllerMemory* copy = CopyControllerMemory(*memory, allocator, size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, image.size());
    // Changing the source after the copy shows that the copy has storage of its own: it must still
    // hold the earlier 0.75.
    memory->m_LayerWeights[0] = 0.0f;
    EXPECT_EQ(copy->m_LayerWeights[0], 0.75f);
    EXPECT_EQ(copy->m_StateMachineMemory[1]->m_MotionSetCount, 2u);
    EXPECT_EQ(copy->m_StateMachineMemory[1]->m_MotionSetAutoWeightArray[1], 0.25f);
    EXPECT_EQ(copy->m_StateMachineMemory[0]->m_TransitionIndex, -1);
    EXPECT_EQ(copy->m_Values->m_PositionValues[0].z, 3.0f);
    EXPECT_EQ(copy->m_Values->m_FloatValues[0], 0.5f);
    // The copy is one block of size bytes, so freeing the root frees the nested records and arrays
    // with it.
    allocator.Deallocate(copy);

    AvatarMemory avatar;
    avatar.m_LeftFootX.t = float4(1.0f, 2.0f, 3.0f, 0.0f);
    avatar.m_PivotWeight = 0.25f;
    AvatarMemory* avatarCopy = CopyAvatarMemory(avatar, allocator, size);
    ASSERT_NE(avatarCopy, nullptr);
    // Here the size is the record alone, with no arrays behind it; the variable is overwritten by
    // this second copy.
    EXPECT_EQ(size, sizeof(AvatarMemory));
    EXPECT_EQ(avatarCopy->m_LeftFootX.t.y(), 2.0f);
    // This value and m_FirstEval were not set above, so they show that defaults are copied along
    // with the assigned fields.
    EXPECT_EQ(avatarCopy->m_RightFootX.q.w(), 1.0f);
    EXPECT_EQ(avatarCopy->m_PivotWeight, 0.25f);
    EXPECT_TRUE(avatarCopy->m_FirstEval);
    allocator.Deallocate(avatarCopy);
}

} // namespace
