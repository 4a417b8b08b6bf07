// The serialized form of a reference, one function per visitor for all target
// types. With file references (serialized files) the pair is translated through
// the persistent manager; in memory copies "m_FileID" holds the instance ID.
#include "Runtime/Objects/References/PPtr.h"

#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

void TransferPPtr(int32_t& instanceID, BinaryWriteTransfer& transfer)
{
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if (transfer.NeedsFileReferences())
    {
        const LocalFileReference reference = InstanceIDToFileReference(instanceID);
        fileID = reference.fileID;
        pathID = reference.pathID;
    }
    transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag);
    transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
}

void TransferPPtr(int32_t& instanceID, BinaryReadTransfer& transfer)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag);
    transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
    instanceID = transfer.NeedsFileReferences() ? FileReferenceToInstanceID(fileID, pathID) : fileID;
}

void TransferPPtr(int32_t& instanceID, InstanceIDRemapTransfer& transfer)
{
    transfer.RemapInstanceID(instanceID);
}

void TransferPPtr(int32_t& instanceID, InstanceIDRemapTransfer& transfer, const ObjectTypeInfo* type)
{
    transfer.RemapInstanceID(instanceID, type);
}

// The fields are described from temporaries: neither is the reference's memory.
void TransferPPtr(int32_t&, TypeTreeBuildTransfer& transfer)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag);
    transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
}

// Fields missing from the stored tree keep their starting value: a missing file
// ID or path ID counts as 0 for file references; in memory copies a missing
// "m_FileID" leaves the reference as it was.
void TransferPPtr(int32_t& instanceID, SafeReadTransfer& transfer)
{
    if (transfer.NeedsFileReferences())
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag);
        transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
        instanceID = FileReferenceToInstanceID(fileID, pathID);
        return;
    }
    int64_t ignoredPathID = 0;
    transfer.Transfer(instanceID, "m_FileID", kFieldHiddenFlag);
    transfer.Transfer(ignoredPathID, "m_PathID", kFieldHiddenFlag);
}
