// Reads and writes engine objects over byte ranges for the fuzz targets.
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

// Creates an object of a given type, reads bytes into it and writes it back out as bytes. Reading
// goes either straight through the binary reader or through a type tree built from the object
// itself; both paths take their input from a memory stream over a private copy.
Object* ProduceFuzzObject(const ObjectTypeInfo* type)
{
    return Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
}

void ReadObjectBytes(Object& object, const uint8_t* bytes, size_t size, bool safe, uint32_t flags)
{
    // A copy of just the input's size, so that a read past its end is caught.
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    // Reads from the copy, which therefore has to outlive the transfers below.
    MemoryCacheReader source(copy);
    if (!safe)
    {
        BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
        transfer.GetCachedReader().Init(&source, 0, copy.size());
        object.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        return;
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, flags);
    // The tree must be filled before its root is handed to the safe reader; both use the same
    // flags.
    object.TransferTypeTreeBuild(build);
    SafeReadTransfer transfer(tree.Root(), flags, object.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    object.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

dynamic_array<uint8_t> WriteObjectBytes(Object& object, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().Init(&sink);
    object.TransferBinaryWrite(transfer);
    // Finishes the cached writer before the array is returned, as it may still hold bytes.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}
