/*
 * Flattens controller memory or avatar memory into one byte block that can be used as the record
 * itself after a plain byte copy. A root block is opened, the fields are written one after
 * another, and each pointer's target is written as a nested block before the next field of its
 * parent. The copy functions build this image in a temporary array and then place it in memory
 * from the caller's allocator. Since the block is later cast to the record type, the write
 * functions must follow the declared field order and types exactly; a field added to a record must
 * be added here too.
 */
#include "Modules/Animation/Controller/ControllerMemoryImage.h"

#include "Runtime/Serialize/Persistence/BlobWriteTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

#include <cstring>

using namespace motivra;

namespace
{

// A four-component vector field: aligned to 16 in its block.
struct alignas(16) VectorImage
{
    // The alignment makes the transfer place the vector on a 16-byte boundary, which is also why
    // the blocks are allocated at 16.
    float v[4];
    static const char* GetTypeString() { return "float4"; }
    void Transfer(BlobWriteTransfer& transfer)
    {
        for (float& component : v)
            transfer.TransferBasicData(component);
    }
};

// Reads 16 bytes from `components`, so the caller must supply four consecutive floats.
void WriteVector(BlobWriteTransfer& transfer, const float* components)
{
    VectorImage image;
    std::memcpy(image.v, components, sizeof(image.v));
    transfer.Transfer(image, "data");
}

void WriteVector(BlobWriteTransfer& transfer, const float4& vector)
{
    // The vector type is opaque, so it is stored to an aligned array first and then takes the same
    // path as plain floats.
    alignas(16) float components[4];
    vector.Store(components);
    WriteVector(transfer, components);
}

// Translation, rotation, then scale: three vectors, 48 bytes.
void WriteXform(BlobWriteTransfer& transfer, const xform& x)
{
    WriteVector(transfer, x.t);
    WriteVector(transfer, x.q);
    WriteVector(transfer, x.s);
}

// The width written follows T, so the argument's type must be the field's own type; a bool passed
// as an integer would shift everything after it.
template <class T> void WriteValue(BlobWriteTransfer& transfer, T value)
{
    transfer.TransferBasicData(value);
}

// An offset pointer and, when set, its target of `size` bytes appended at `alignment`, written by
// `body` before the enclosing record goes on.
template <class Body>
void WriteTarget(BlobWriteTransfer& transfer, const void* target, uint64_t size, uint64_t alignment, Body body)
{
    BlobWriteTransfer::OffsetRecord record;
    // The pointer field is written even when null, because the fields after it depend on its space
    // being taken.
    transfer.WriteOffsetPointer(target != nullptr, record, alignment);
    if (target == nullptr)
        return;
    // The order matters: the pointer is recorded first, the body then fills the pushed block, and
    // popping returns to the parent so its next field lands right after the pointer.
    transfer.PushBlock(size, target, alignment);
    body();
    transfer.PopBlock();
    transfer.FoldCopy(record, alignment);
}

// Writes a count followed by a pointer to the elements. Three floats give the count 3, a pointer
// and a 12-byte block. A zero count writes a null pointer even if the source pointer is set, so no
// empty block is appended.
template <class T, class Element>
void WriteArray(BlobWriteTransfer& transfer, uint32_t count, const OffsetPtr<T>& data, uint64_t alignment,
                Element element)
{
    WriteValue(transfer, count);
    WriteTarget(transfer, count == 0 ? nullptr : data.Get(), uint64_t(count) * sizeof(T), alignment,
                [&]
                {
                    for (uint32_t i = 0; i < count; ++i)
                        element(data[i]);
                });
}

template <class T> void WriteNumbers(BlobWriteTransfer& transfer, uint32_t count, const OffsetPtr<T>& data)
{
    WriteArray(transfer, count, data, alignof(T), [&](const T& value) { WriteValue(transfer, value); });
}

template <class T> void WriteVectors(BlobWriteTransfer& transfer, uint32_t count, const OffsetPtr<T>& data)
{
    // Elements are passed by the address of `x`, so T must hold four floats in a row from there.
    // The alignment is fixed at 16 rather than taken from T, to match VectorImage.
    WriteArray(transfer, count, data, 16, [&](const T& value) { WriteVector(transfer, &value.x); });
}

// Six count and pointer pairs in a fixed order: the three vector kinds first, then floats,
// integers and bools.
void WriteValueArray(BlobWriteTransfer& transfer, const ValueArray& values)
{
    WriteVectors(transfer, values.m_PositionCount, values.m_PositionValues);
    WriteVectors(transfer, values.m_QuaternionCount, values.m_QuaternionValues);
    WriteVectors(transfer, values.m_ScaleCount, values.m_ScaleValues);
    WriteNumbers(transfer, values.m_FloatCount, values.m_FloatValues);
    WriteNumbers(transfer, values.m_IntCount, values.m_IntValues);
    WriteNumbers(transfer, values.m_BoolCount, values.m_BoolValues);
}

void WriteStateMachineMemory(BlobWriteTransfer& transfer, const StateMachineMemory& memory)
{
    WriteNumbers(transfer, memory.m_MotionSetCount, memory.m_MotionSetAutoWeightArray);
    for (uint32_t value :
         {memory.m_CurrentStateIndex, memory.m_NextStateIndex, memory.m_ExitStateIndex, memory.m_InterruptedStateIndex})
        WriteValue(transfer, value);
    WriteValue(transfer, memory.m_TransitionIndex);
    WriteValue(transfer, memory.m_TransitionSourceStateIndex);
    WriteValue(transfer, memory.m_TransitionType);
    // The order is not uniform and must not be tidied: among the previous times the interrupted
    // state precedes the exit state, while among the durations and speed modifiers it follows it.
    for (float value :
         {memory.m_CurrentStatePreviousTime, memory.m_NextStatePreviousTime, memory.m_InterruptedStatePreviousTime,
          memory.m_ExitStatePreviousTime, memory.m_CurrentStateDuration, memory.m_NextStateDuration,
          memory.m_NextStateBaseDuration, memory.m_ExitStateDuration, memory.m_InterruptedStateDuration,
          memory.m_CurrentStateSpeedModifier, memory.m_NextStateSpeedModifier, memory.m_ExitStateSpeedModifier,
          memory.m_InterruptedStateSpeedModifier, memory.m_TransitionStartTime, memory.m_TransitionTime,
          memory.m_TransitionDuration, memory.m_TransitionOffset})
        WriteValue(transfer, value);
    for (bool value : {memory.m_InInterruptedTransition, memory.m_InTransition, memory.m_InDynamicTransition,
                       memory.m_ActiveGotoState, memory.m_FixedTransition, memory.m_CleanAfterTransition,
                       memory.m_ResetPlayableGraph})
        WriteValue(transfer, value);
}

// Clears the array first, so a reused one holds nothing but the new image. The root's block is
// opened here, and `body` writes just its fields.
template <class T, class Body> void WriteImage(const T& root, dynamic_array<uint8_t>& image, Body body)
{
    image.clear();
    BlobWriteTransfer transfer(image, 0, BinaryWriteTransfer::kRunningPlatform);
    // Live memory is changed in place, so equal blocks must stay separate. If two layers'
    // identical state machine memories were folded into one, a change to one would show in the
    // other.
    transfer.SetFoldCopies(false);
    transfer.PushBlock(sizeof(T), &root, alignof(T));
    body(transfer);
    transfer.PopBlock();
}

// A byte copy is enough because the pointers inside are distances, which stay right at a new
// address. `size` is set to 0 first, so a failed allocation reports 0 along with null.
template <class T> T* PlaceImage(const dynamic_array<uint8_t>& image, memory::Allocator& allocator, size_t& size)
{
    size = 0;
    void* block = allocator.Allocate(image.size(), 16);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, image.data(), image.size());
    size = image.size();
    return static_cast<T*>(block);
}

} // namespace

void WriteControllerMemoryImage(const ControllerMemory& memory, dynamic_array<uint8_t>& image)
{
    WriteImage(memory, image,
               [&](BlobWriteTransfer& transfer)
               {
                   // This array holds pointers, not records, so the nesting goes two deep. With
                   // two machines, the first one's memory and its weight array are appended before
                   // the second pointer is written.
                   WriteArray(transfer, memory.m_StateMachineCount, memory.m_StateMachineMemory, 8,
                              [&](const OffsetPtr<StateMachineMemory>& machine)
                              {
                                  WriteTarget(transfer, machine.Get(), sizeof(StateMachineMemory),
                                              alignof(StateMachineMemory),
                                              [&] { WriteStateMachineMemory(transfer, *machine); });
                              });
                   WriteNumbers(transfer, memory.m_LayerCount, memory.m_LayerWeights);
                   WriteTarget(transfer, memory.m_Values.Get(), sizeof(ValueArray), alignof(ValueArray),
                               [&] { WriteValueArray(transfer, *memory.m_Values); });
                   WriteValue(transfer, memory.m_FirstEval);
                   WriteValue(transfer, memory.m_InPlayback);
               });
}

// No field here is a pointer, so the image is a single block: nine vectors for the three
// transforms take bytes 0 to 143, and the pivot follows at 144.
void WriteAvatarMemoryImage(const AvatarMemory& memory, dynamic_array<uint8_t>& image)
{
    WriteImage(memory, image,
               [&](BlobWriteTransfer& transfer)
               {
                   WriteXform(transfer, memory.m_AvatarX);
                   WriteXform(transfer, memory.m_LeftFootX);
                   WriteXform(transfer, memory.m_RightFootX);
                   WriteVector(transfer, memory.m_Pivot);
                   WriteValue(transfer, memory.m_PivotWeight);
                   WriteValue(transfer, memory.m_FirstEval);
                   WriteValue(transfer, memory.m_SkeletonPoseOutputReady);
               });
}

// The temporary image is freed on return; the result belongs to `allocator` and must be released
// through it.
ControllerMemory* CopyControllerMemory(const ControllerMemory& source, memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t> image(kMemTempAlloc);
    WriteControllerMemoryImage(source, image);
    return PlaceImage<ControllerMemory>(image, allocator, size);
}

AvatarMemory* CopyAvatarMemory(const AvatarMemory& source, memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t> image(kMemTempAlloc);
    WriteAvatarMemoryImage(source, image);
    return PlaceImage<AvatarMemory>(image, allocator, size);
}
