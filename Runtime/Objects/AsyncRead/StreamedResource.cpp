// The serialized form of a streamed resource range.
#include "Runtime/Objects/AsyncRead/StreamedResource.h"

#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

template <class TransferFunction> void StreamedResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Source, "m_Source", kFieldHiddenFlag);
    transfer.Transfer(m_Offset, "m_Offset", kFieldHiddenFlag);
    transfer.Transfer(m_Size, "m_Size", kFieldHiddenFlag);
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(StreamedResource)
