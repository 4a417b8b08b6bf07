// libFuzzer target: the input is opened as a serialized file from memory; when
// it opens, every object is read into a live object through the reader's own
// choice of path, and every object whose record carries a type tree is read once
// more through the safe reader, whatever its layout.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/FuzzClasses.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

static FuzzObject* s_Object = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpFuzzEnvironment();
    s_Object = static_cast<FuzzObject*>(Object::Produce(
        FuzzObject::GetClassTypeRecord(), FuzzObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    return 0;
}

static void SafeReadAgain(SerializedFile& file, const FileObjectRecord& object)
{
    const TypeTree* tree = file.GetTypes()[object.typeIndex].typeTree;
    if (tree == nullptr)
        return;
    TransferInstructionFlags flags = file.GetOptions() | kTransferFileReferences;
    if (file.IsBigEndian())
        flags |= kTransferSwapEndianness;
    SafeReadTransfer transfer(tree->Root(), flags, kMemSerialization);
    const uint64_t start = uint64_t(object.byteStart) + file.GetReadOffset();
    transfer.InitReader(file.GetSource(), start, object.byteSize);
    s_Object->TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    SerializedFile* file = EngineNew<SerializedFile>(kMemSerialization, kMemSerialization);
    // The last byte picks the options, so both version-check paths are reached.
    const uint32_t options = size > 0 && (data[size - 1] & 1) ? kTransferBuiltinResources : 0;
    if (file->InitializeReadFromSource(&source, core::string("fuzz.asset"), options) == kSerializedFileOpened)
    {
        int32_t mode = kReadObjectOnMainThread;
        for (const FileObjectRecord& object : file->GetObjects())
        {
            const TypeTree* tree = nullptr;
            bool layoutChanged = false;
            file->ReadObject(object.pathID, mode, true, tree, layoutChanged, *s_Object);
            SafeReadAgain(*file, object);
            mode = mode == kReadObjectOnMainThread ? kReadObjectOffMainThread : kReadObjectOnMainThread;
        }
        dynamic_array<int64_t> ids(kMemTempAlloc);
        file->GetAllFileIDs(ids);
        const ObjectTypeInfo* type = nullptr;
        ScriptTypeRef script{};
        MemoryLabel label = kMemDefault;
        for (int64_t id : ids)
            file->GetProduceData(id, type, script, label);
    }
    file->Release();
    return 0;
}
