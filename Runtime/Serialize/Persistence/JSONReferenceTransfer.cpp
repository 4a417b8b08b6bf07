// Object references in JSON documents.
#include "Runtime/Serialize/Persistence/JSONReferenceTransfer.h"

#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/JSON/JSONReadTransfer.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

// Converts between an instance ID and its two JSON members, with one overload for each direction.
// When file references are asked for, the ID is translated to or from a file and path pair;
// otherwise it travels unchanged in the first member.
void TransferPPtr(int32_t& instanceID, JSONReadTransfer& transfer)
{
    if (transfer.NeedsFileReferences())
    {
        // Absent members count as 0, and (0, 0) is the null reference.
        int32_t fileID = 0;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID");
        transfer.Transfer(pathID, "m_PathID");
        instanceID = FileReferenceToInstanceID(fileID, pathID);
        return;
    }
    int64_t ignoredPathID = 0;
    transfer.Transfer(instanceID, "m_FileID");
    transfer.Transfer(ignoredPathID, "m_PathID");
}

void TransferPPtr(int32_t& instanceID, JSONWriteTransfer& transfer)
{
    // Without file references, instance ID 1234 is written as m_FileID 1234 and m_PathID 0.
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    if (transfer.NeedsFileReferences())
    {
        const LocalFileReference reference = InstanceIDToFileReference(instanceID);
        fileID = reference.fileID;
        pathID = reference.pathID;
    }
    transfer.Transfer(fileID, "m_FileID");
    transfer.Transfer(pathID, "m_PathID");
}
