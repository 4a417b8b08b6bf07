#pragma once
// Lays a structure out as a blob: structures connected by offset pointers in
// one contiguous byte array, so the blob is copied with one memory copy and
// used in place. Every offset pointer holds the signed distance from itself to
// its target; identical pointed-to blocks can be folded into one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class BlobWriteTransfer;

// The bytes a structure takes in the blob. Structures whose layout depends on
// the offset width (they hold offset pointers) specialise this; the default is
// the structure's size in memory.
template <class T> struct BlobSize
{
    static size_t Get(const BlobWriteTransfer&) { return sizeof(T); }
};

class BlobWriteTransfer : public TransferBase
{
public:
    static constexpr uint64_t kNoTarget = 0xFFFFF;

    struct Block
    {
        uint64_t start;
        uint64_t cursor;
        const void* source;
        uint64_t size;
    };

    // Where an offset pointer was written and where its target begins.
    struct OffsetRecord
    {
        uint64_t pointerPosition;
        uint64_t targetPosition;
        uint64_t lengthBeforeTarget;
    };

    BlobWriteTransfer(dynamic_array<uint8_t>& blob, TransferInstructionFlags flags, int32_t targetPlatform);

    static constexpr bool IsWriting() { return true; }

    bool HasWideOffsets() const { return m_WideOffsets; }
    size_t GetOffsetSize() const { return m_WideOffsets ? 8 : 4; }
    void SetFoldCopies(bool fold) { m_FoldCopies = fold; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    void PushBlock(uint64_t size, const void* source, uint64_t alignment);
    void PopBlock();

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
        {
            bool pushed = false;
            if (m_StartsBlock)
            {
                // The root block is padded to 16 so blobs can be laid end to end.
                const bool root = m_Blocks.empty();
                uint64_t size = BlobSize<T>::Get(*this);
                if (root)
                    size = (size + 15) & ~uint64_t(15);
                PushBlock(size, &data, root ? 16 : alignof(T));
                pushed = true;
            }
            AlignCursor(alignof(T));
            SerializeTraits<T>::Transfer(data, *this);
            if (pushed)
                PopBlock();
        }
    }
    template <class T> void TransferRoot(T& data, const char* name) { Transfer(data, name); }

    template <class T> void TransferBasicData(T& data)
    {
        const bool ownBlock = m_StartsBlock;
        if (ownBlock)
            PushBlock(sizeof(T), &data, sizeof(T));
        T value = data;
        if constexpr (sizeof(T) > 1)
            if (m_Swap)
                SwapEndianBytes(value);
        WriteAtCursor(&value, sizeof(T), alignof(T));
        if (ownBlock)
            PopBlock();
    }

    // Writes the offset of a target that the caller transfers next (when it
    // has one); record receives its positions for FoldCopy.
    void WriteOffsetPointer(bool hasTarget, OffsetRecord& record, uint64_t alignment);
    // After the target was written: points the pointer at an earlier copy of
    // the same bytes, when folding is on and there is one, and drops the new copy.
    void FoldCopy(const OffsetRecord& record, uint64_t alignment);

private:
    void AlignCursor(uint64_t alignment);
    void WriteAtCursor(const void* bytes, size_t size, uint64_t alignment);
    void StoreOffset(uint64_t position, int64_t distance);

    dynamic_array<uint8_t>* m_Blob;
    int32_t m_TargetPlatform;
    bool m_StartsBlock;
    bool m_FoldCopies;
    bool m_WideOffsets;
    bool m_Swap;
    std::deque<Block> m_Blocks;
};
