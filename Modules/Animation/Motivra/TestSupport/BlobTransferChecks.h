/*
 * Helpers that write a record to bytes, read it back directly or through a stored type tree, and
 * pick single values out of the stream. WriteBlob yields the bytes that ReadBlob and SafeReadBlob
 * consume, and BuildBlobTree supplies the tree that SafeReadBlob needs. The allocator is handed to
 * the transfers that read or write bytes, while building the tree takes none.
 */
#pragma once
// Byte round trips of blob records through the transfer visitors with a blob allocator as user data.
#include "Modules/Animation/Motivra/Memory/Allocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

#include <cstdint>
#include <cstring>

namespace motivra::testing
{

typedef dynamic_array<uint8_t> BlobBytes;

// The value stored at a byte offset of a stream.
template <class T> T ValueAt(const BlobBytes& bytes, size_t offset)
{
    // Copying bytes allows offsets that are not aligned for T; offset + sizeof(T) must stay within
    // the stream.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <class T> BlobBytes WriteBlob(T& record, memory::Allocator* allocator)
{
    BlobBytes bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0, allocator);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(record, T::GetTypeString());
    // The writer is finished before the bytes are returned, so the caller gets a completed stream.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

// Reads the record's fields; gives whether the reader stayed inside the bytes.
template <class T> bool ReadBlob(BlobBytes& bytes, T& record, memory::Allocator* allocator, uint64_t* end = nullptr)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc, allocator);
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    transfer.TransferRoot(record, T::GetTypeString());
    // Taken before End() is called, so the result reflects the state the transfer itself left.
    const bool inside = !transfer.GetCachedReader().IsOutOfBounds();
    const uint64_t position = transfer.GetCachedReader().End();
    if (end != nullptr)
        *end = position;
    return inside;
}

template <class T> void BuildBlobTree(T& record, TypeTree& tree)
{
    // Clears what an earlier build left, so one tree can be reused for several records.
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree);
    transfer.TransferRoot(record, T::GetTypeString());
}

template <class T>
void SafeReadBlob(const TypeTree& stored, BlobBytes& bytes, T& record, memory::Allocator* allocator,
                  const RenamedFieldRegistry* renames = nullptr)
{
    MemoryCacheReader source(bytes);
    // The stored tree describes the layout of the bytes, which may differ from the fields T
    // transfers now.
    SafeReadTransfer transfer(stored.Root(), 0, kMemTempAlloc, allocator);
    transfer.SetRenamedFieldRegistry(renames);
    transfer.InitReader(&source, 0, bytes.size());
    transfer.TransferRoot(record, T::GetTypeString());
    transfer.GetCachedReader().End();
}

} // namespace motivra::testing
