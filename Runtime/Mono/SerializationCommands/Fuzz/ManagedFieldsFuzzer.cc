// libFuzzer target: the input is read as the managed fields of a script object
// straight (in both byte orders), then opened as a serialized file whose
// objects own managed instances and read through the reader's own path and
// once more through the safe reader.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/SerializationCommands/Fuzz/ManagedFuzzClasses.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// Pushes arbitrary bytes through the managed-field readers. One holder is made at start-up and
// shared by all reads, so values left by one read can still be in its fields when the next starts.
// An input goes through two direct reads first; only if it also opens as a serialized file are
// that file's objects read into the same holder.
static ManagedFuzzHolder* s_Holder = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The set-up comes first because making a holder needs the registered type and the script
    // class it defines.
    SetUpManagedFuzzEnvironment();
    s_Holder = NewManagedFuzzHolder(0);
    return 0;
}

static void ReadStraight(dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    s_Holder->TransferBinaryRead(transfer);
    transfer.GetCachedReader().End();
}

static void SafeReadAgain(SerializedFile& file, const FileObjectRecord& object)
{
    const TypeTree* tree = file.GetTypes()[object.typeIndex].typeTree;
    // Without a stored type tree there is no layout for the safe reader to follow, so such objects
    // get only the plain read.
    if (tree == nullptr)
        return;
    TransferInstructionFlags flags = file.GetOptions() | kTransferFileReferences;
    if (file.IsBigEndian())
        flags |= kTransferSwapEndianness;
    SafeReadTransfer transfer(tree->Root(), flags, kMemSerialization);
    // The object's start is relative to the read offset: a start of 64 with an offset of 4096
    // reads from 4160.
    transfer.InitReader(file.GetSource(), uint64_t(object.byteStart) + file.GetReadOffset(), object.byteSize);
    s_Holder->TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadStraight(bytes, 0);
    ReadStraight(bytes, kTransferSwapEndianness);
    MemoryCacheReader source(bytes);
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    if (file->InitializeReadFromSource(&source, core::string("fuzz.asset"), 0) == kSerializedFileOpened)
        for (const FileObjectRecord& object : file->GetObjects())
        {
            const TypeTree* tree = nullptr;
            bool layoutChanged = false;
            file->ReadObject(object.pathID, kReadObjectOnMainThread, true, tree, layoutChanged, *s_Holder);
            SafeReadAgain(*file, object);
        }
    // The file reads through the local source, so it is released before that source leaves scope.
    file->Release();
    return 0;
}
