// In-memory object serialization and reference collection.
#include "Runtime/Serialize/Persistence/ObjectTransferServices.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

// Moves an object's serialized state through a byte array and walks the references between
// objects. Copying writes the source to a temporary array and reads that into the destination, so
// both sides must share a layout. Collection runs a remap transfer over each object found, and the
// functor gathers new objects while handing every ID back unchanged.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags, nullptr, BinaryWriteTransfer::kRunningPlatform);
    transfer.GetCachedWriter().Init(&sink);
    object.TransferBinaryWrite(transfer);
    const uint64_t position = transfer.GetCachedWriter().GetPosition();
    // The position the writer reached must equal the bytes that arrived in the array, so a sink
    // that took only part of the data is reported as well.
    if (!transfer.GetCachedWriter().FinishWriting() || position != bytes.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object& object, dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    object.TransferBinaryRead(transfer);
    const uint64_t end = transfer.GetCachedReader().End();
    // Reading past the end is the failure: with 16 bytes, an end position of 20 is refused.
    // Stopping early, say at 12, is accepted.
    if (end > bytes.size())
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

void CopySerializedData(Object& source, Object& destination)
{
    if (source.GetTypeRecord() != destination.GetTypeRecord())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    // Where the layout belongs to the instance, equal type records do not prove equal layouts, so
    // the generated trees are compared before any byte is copied.
    if (source.HasPerInstanceLayout())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        GenerateTypeTree(source, sourceTree, kTransferCopyLiveObject);
        GenerateTypeTree(destination, destinationTree, kTransferCopyLiveObject);
        if (!TypeTreesEqual(sourceTree, destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(source, bytes, kTransferCopyLiveObject);
    ReadObjectFromVector(destination, bytes, kTransferCopyLiveObject);
    destination.CheckConsistency();
    destination.AwakeAfterLoad(0);
}

IDCollectorFunctor::IDCollectorFunctor(InstanceIDSet* collected) : m_Collected(collected), m_Pending(kMemTempAlloc) {}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    // References without the strong flag are not followed, and neither are IDs that resolve to no
    // object.
    if ((metaFlags & kStrongReferenceFlag) == 0)
        return instanceID;
    Object* object = PPtrResolveInstanceID(instanceID);
    // Only the first insertion queues the object, which ends cycles: with A and B referring to
    // each other, the second meeting with A adds nothing.
    if (object != nullptr && m_Collected->insert(instanceID).second)
        m_Pending.push_back(object);
    return instanceID;
}

void IDCollectorFunctor::VisitPending()
{
    // A work list instead of recursion: long reference chains must not exhaust the stack.
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        // Popped before the visit, because the visit can push newly found objects onto the same
        // list.
        m_Pending.pop_back();
        InstanceIDRemapTransfer transfer(this, false);
        object->TransferInstanceIDRemap(transfer);
    }
}

void CollectReferencedObjects(Object& object, IDCollectorFunctor::InstanceIDSet& collected)
{
    IDCollectorFunctor functor(&collected);
    // Passing the strong flag gets the root past the filter and into the set. If its ID is already
    // in the set, nothing is queued and nothing is visited.
    functor.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceFlag);
    functor.VisitPending();
}
