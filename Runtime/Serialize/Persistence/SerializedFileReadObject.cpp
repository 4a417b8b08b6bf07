// Reading one object of a serialized file: binary when its stored layout is the
// running class's, through the stored type tree otherwise. Big-endian data is
// byte-swapped on either path rather than left unread.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Serialize/Persistence/SerializedFile.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"

// Loads the stored data of one object into an instance the caller has already created. ReadObject
// finds the object's entry, settles whether the stored layout equals the running class's, then
// reads the bytes directly or has a SafeReadTransfer match them field by field through the stored
// type tree. That transfer is kept in the file between reads, so AcquireSafeReader and
// ReleaseSafeReader must be called as a pair. Either path compares the bytes consumed with the
// stored size, and a mismatch is logged without failing the load.
static const uint32_t kAllHideFlags = 63;

// The verdict is kept in the record, so the first object read decides for the later objects of the
// same record and the tree of the running class is generated once.
void SerializedFile::CheckLayout(FileTypeRecord& record, Object& object)
{
    if (record.typeTree == nullptr)
    {
        // With no tree to compare, this only ends the unknown state so that the check does not run
        // again; ReadObject still reads such records as binary, since the other path needs a tree.
        record.layoutState = kSerializedFileLayoutChanged;
        return;
    }
    TypeTree running(kMemTypeTree);
    GenerateTypeTree(object, running, m_Options | kTransferCompareLayout);
    record.layoutState =
        TypeTreesEqual(running, *record.typeTree) ? kSerializedFileLayoutEqual : kSerializedFileLayoutChanged;
}

void SerializedFile::ReadObject(int64_t pathID, int32_t mode, bool persistent, const TypeTree*& typeTree,
                                bool& layoutChanged, Object& object)
{
    layoutChanged = false;
    const FileObjectRecord* found = FindObject(pathID);
    // For an unknown path ID the object is untouched, layoutChanged is false and typeTree keeps
    // whatever the caller had in it.
    if (found == nullptr)
        return;
    const FileObjectRecord entry = *found;
    FileTypeRecord& record = m_Types[entry.typeIndex];
    if (m_HasTypeTrees && record.layoutCheckPending && record.layoutState == kSerializedFileLayoutUnknown)
        CheckLayout(record, object);

    object.SetIsPersistent(persistent);
    TransferInstructionFlags flags = m_Options | kTransferFileReferences;
    if (m_IsBigEndian)
        flags |= kTransferSwapEndianness;
    if (mode == kReadObjectOffMainThread)
        flags |= kTransferThreadedLoad;
    // Entry positions are relative to m_ReadOffset; widening before the addition keeps the sum in
    // 64 bits.
    const uint64_t start = uint64_t(entry.byteStart) + m_ReadOffset;

    // A layout still marked unknown counts as changed here: only a proven match allows the direct
    // read when a tree exists.
    if (record.typeTree != nullptr && record.layoutState != kSerializedFileLayoutEqual)
    {
        // Fields that the stored tree lacks are not filled by the transfer, so they need their
        // defaults first.
        object.SetDefaultValues();
        SafeReadTransfer* transfer = AcquireSafeReader(*record.typeTree, flags, object.GetMemoryLabel());
        transfer->InitReader(m_Source, start, entry.byteSize);
        object.TransferSafeRead(*transfer);
        const uint64_t read = transfer->GetCachedReader().End() - start;
        ReleaseSafeReader(transfer);
        // Only reading too far is reported here, as stored fields the class no longer has can
        // leave a tail unread. With 40 bytes stored, reading 36 passes silently here but is
        // reported on the binary path.
        if (read > entry.byteSize)
            ReportSizeMismatch(m_Types[entry.typeIndex], read, entry.byteSize);
        layoutChanged = true;
    }
    else
    {
        BinaryReadTransfer transfer(flags, object.GetMemoryLabel());
        for (int i = 0; i < BinaryReadTransfer::kResourceImageCount; ++i)
            transfer.SetResourceImage(i, m_ResourceImages.images[i]);
        transfer.GetCachedReader().Init(m_Source, start, entry.byteSize);
        object.TransferBinaryRead(transfer);
        const uint64_t read = transfer.GetCachedReader().End() - start;
        if (read != entry.byteSize)
            ReportSizeMismatch(record, read, entry.byteSize);
    }
    typeTree = record.typeTree;
    if (m_Options & kTransferBuiltinResources)
        object.SetHideFlags(kAllHideFlags);
}

SafeReadTransfer* SerializedFile::AcquireSafeReader(const TypeTree& tree, uint32_t flags, MemoryLabel label)
{
    // A read that starts inside another one (a transfer function that reads
    // from this file again) gets a reader of its own.
    if (m_SafeReaderInUse)
        return EngineNew<SafeReadTransfer>(kMemSerialization, tree.Root(), flags, label);
    // The kept reader is built on one tree's root with fixed flags and label, so a change in any
    // of the three means building a new one.
    if (m_SafeReader == nullptr || m_SafeReaderTree != &tree || m_SafeReaderFlags != flags ||
        m_SafeReaderLabel != label)
    {
        DestroySafeReader();
        m_SafeReader = EngineNew<SafeReadTransfer>(kMemSerialization, tree.Root(), flags, label);
        m_SafeReaderTree = &tree;
        m_SafeReaderFlags = flags;
        m_SafeReaderLabel = label;
    }
    m_SafeReaderInUse = true;
    return m_SafeReader;
}

void SerializedFile::ReleaseSafeReader(SafeReadTransfer* reader)
{
    // A reader other than the kept one was made for a nested read and belongs to that read alone;
    // the outer read's in-use mark must stay set.
    if (reader != m_SafeReader)
    {
        EngineDelete(reader, kMemSerialization);
        return;
    }
    m_SafeReaderInUse = false;
    // A transfer function that left a field open would leave the next object's
    // fields to be searched inside it.
    if (!reader->GetCurrentNode().IsNull())
        DestroySafeReader();
}

void SerializedFile::DestroySafeReader()
{
    EngineDelete(m_SafeReader, kMemSerialization);
    m_SafeReader = nullptr;
    m_SafeReaderTree = nullptr;
    m_SafeReaderInUse = false;
}

void SerializedFile::ReportSizeMismatch(const FileTypeRecord& record, uint64_t read, uint64_t expected) const
{
    const int readBytes = int(read);
    const int expectedBytes = int(expected);
    core::string message(kMemTempAlloc);
    // The null test on the type has to come before its members are used, and a class without a
    // factory is named by its ID instead of its name.
    if (record.type != nullptr && record.type->classID == kMonoBehaviourClassID)
        // Scripts are not resolved at this level: the behaviour's script stays unnamed.
        message = FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %d "
                               "bytes but expected %d bytes)\nDid you #ifdef ORVIX_EDITOR a section of your "
                               "serialized properties in any of your scripts?",
                               "script unknown or not yet loaded", readBytes, expectedBytes);
    else if (record.type == nullptr)
        message = FormatString("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)",
                               readBytes, expectedBytes);
    else if (record.type->factory != nullptr)
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d "
                               "bytes)",
                               record.type->className, readBytes, expectedBytes);
    else
        message = FormatString("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but "
                               "expected %d bytes)",
                               record.type->classID, readBytes, expectedBytes);
    ErrorString(message.c_str());
}
