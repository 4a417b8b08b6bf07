// The serialized form of a sorting layer.
#include "Runtime/Objects/Tags/SortingLayerEntry.h"

#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(uniqueID, "uniqueID");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(SortingLayerEntry)
