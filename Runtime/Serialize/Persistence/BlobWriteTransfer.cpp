// Blocks, values and offset pointers of the blob writer.
#include "Runtime/Serialize/Persistence/BlobWriteTransfer.h"

#include "Runtime/Serialize/Transfer/TransferFlags.h"

// Grows one byte array by appending blocks and writes values at the cursor of the innermost open
// block. WriteOffsetPointer stores the distance to where the next block will begin and makes the
// caller's next transfer open that block. Once the target is written, FoldCopy may aim the pointer
// at earlier equal bytes and cut the new ones off. Positions are indices into the array, not
// addresses, so they stay valid when it grows.
static uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    // For example, 13 with alignment 8 gives 20 / 8 * 8 = 16. Alignments 0 and 1 return early,
    // which also avoids a division by zero.
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

// 64-bit targets: offsets are 8 bytes there and in memory.
static bool UsesWideOffsets(int32_t targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2;
}

BlobWriteTransfer::BlobWriteTransfer(dynamic_array<uint8_t>& blob, TransferInstructionFlags flags,
                                     int32_t targetPlatform)
    : TransferBase(flags), m_Blob(&blob), m_TargetPlatform(targetPlatform), m_StartsBlock(true), m_FoldCopies(false),
      m_WideOffsets(UsesWideOffsets(targetPlatform)), m_Swap((flags & kTransferSwapEndianness) != 0)
{
}

void BlobWriteTransfer::PushBlock(uint64_t size, const void* source, uint64_t alignment)
{
    // Blocks begin at the end of the array, never inside the enclosing block. With 10 bytes
    // written and alignment 8 the start is 16, and the resize zeroes the gap as well as the block.
    const uint64_t start = RoundUp(m_Blob->size(), alignment);
    m_Blocks.push_back(Block{start, 0, source, size});
    m_Blob->resize_initialized(size_t(start + size), 0);
    m_StartsBlock = false;
}

void BlobWriteTransfer::PopBlock()
{
    // Only the stack entry goes; the bytes stay, and the enclosing block continues at its own
    // cursor.
    m_Blocks.pop_back();
}

void BlobWriteTransfer::AlignCursor(uint64_t alignment)
{
    if (m_Blocks.empty())
        return;
    Block& block = m_Blocks.back();
    // Aligns the position in the blob, not the cursor: start 20 and cursor 2 with alignment 8 give
    // 24, so the cursor becomes 4.
    block.cursor = RoundUp(block.start + block.cursor, alignment) - block.start;
}

void BlobWriteTransfer::WriteAtCursor(const void* bytes, size_t size, uint64_t alignment)
{
    AlignCursor(alignment);
    // Needs an open block; the transfer methods push one whenever m_StartsBlock is set, as it is
    // at construction.
    Block& block = m_Blocks.back();
    const uint64_t position = block.start + block.cursor;
    // A structure larger than its declared block size still gets every byte.
    if (position + size > m_Blob->size())
        m_Blob->resize_initialized(size_t(position + size), 0);
    std::memcpy(m_Blob->data() + position, bytes, size);
    block.cursor += size;
}

void BlobWriteTransfer::StoreOffset(uint64_t position, int64_t distance)
{
    if (m_WideOffsets)
    {
        int64_t value = distance;
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(m_Blob->data() + position, &value, 8);
    }
    else
    {
        int32_t value = int32_t(distance);
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(m_Blob->data() + position, &value, 4);
    }
}

void BlobWriteTransfer::WriteOffsetPointer(bool hasTarget, OffsetRecord& record, uint64_t alignment)
{
    const size_t width = GetOffsetSize();
    AlignCursor(width);
    Block& block = m_Blocks.back();
    const uint64_t pointerPosition = block.start + block.cursor;
    if (pointerPosition + width > m_Blob->size())
        m_Blob->resize_initialized(size_t(pointerPosition + width), 0);
    m_StartsBlock = hasTarget;
    if (hasTarget)
    {
        const uint64_t length = m_Blob->size();
        const uint64_t targetPosition = RoundUp(length, alignment);
        // PushBlock computes the target's start again from the array size, so the caller must
        // transfer the target next, with this same alignment. A pointer at 8, length 20 and
        // alignment 16 give target 32 and distance 24.
        StoreOffset(pointerPosition, int64_t(targetPosition) - int64_t(pointerPosition));
        record = OffsetRecord{pointerPosition, targetPosition, length};
    }
    else
    {
        // Distance 0 stands for no target, and the kNoTarget record makes FoldCopy return at once.
        StoreOffset(pointerPosition, 0);
        record = OffsetRecord{kNoTarget, kNoTarget, kNoTarget};
    }
    m_Blocks.back().cursor += width;
}

void BlobWriteTransfer::FoldCopy(const OffsetRecord& record, uint64_t alignment)
{
    if (!m_FoldCopies || record.targetPosition == 0 || record.targetPosition == kNoTarget)
        return;
    const uint64_t target = record.targetPosition;
    // Runs to the end of the blob, so blocks that the target itself appended are compared along
    // with it.
    const uint64_t length = m_Blob->size() - target;
    if (length == 0 || alignment == 0)
        return;
    const uint8_t* bytes = m_Blob->data();
    // A candidate must end before the target: one that overlaps it would lie
    // partly past the blob once the copy is dropped.
    for (uint64_t candidate = 0; candidate + length <= target; candidate += alignment)
    {
        if (std::memcmp(bytes + candidate, bytes + target, size_t(length)) != 0)
            continue;
        // The lowest matching position wins, and the distance turns negative when it lies before
        // the pointer: candidate 16 for a pointer at 40 stores -24.
        StoreOffset(record.pointerPosition, int64_t(candidate) - int64_t(record.pointerPosition));
        // Cuts back to the length before the target, which removes its alignment padding too.
        m_Blob->resize(size_t(record.lengthBeforeTarget));
        return;
    }
}
