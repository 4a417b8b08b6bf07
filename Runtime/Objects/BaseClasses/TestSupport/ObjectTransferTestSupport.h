#pragma once
// Tests: an object's five transfer entry points over byte arrays, without the
// persistence services above the object model.
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

inline ByteArray WriteObjectBytes(Object& object, TransferInstructionFlags flags = 0)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().Init(&sink);
    object.TransferBinaryWrite(transfer);
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

inline void ReadObjectBytes(Object& object, ByteArray& bytes, TransferInstructionFlags flags = 0)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    object.TransferBinaryRead(transfer);
    transfer.GetCachedReader().End();
}

inline void BuildObjectTypeTree(Object& object, TypeTree& tree, TransferInstructionFlags flags = 0)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags);
    object.TransferTypeTreeBuild(transfer);
}

// Reads the object through the stored tree of bytes.
inline void SafeReadObjectBytes(Object& object, const TypeTree& stored, ByteArray& bytes,
                                TransferInstructionFlags flags = 0)
{
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(stored.Root(), flags, object.GetMemoryLabel());
    transfer.InitReader(&source, 0, bytes.size());
    object.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

// Records the references the remap visitor hands over (ID and meta flags) and
// answers each ID moved by `shift`.
class RecordingIDFunctor : public GenerateIDFunctor
{
public:
    explicit RecordingIDFunctor(int32_t shift = 0) : m_Shift(shift) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        return instanceID + m_Shift;
    }

    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;

private:
    int32_t m_Shift;
};
