#pragma once
// Layer masks: "BitField" version 2 with "m_Bits"; masks read from version 1
// data go through BitField::UpgradeStoredBits.
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// The body of a "BitField" node; callers that describe "m_Bits" differently pass its meta flags.
template <class V> void TransferBitField(BitField& data, V& transfer, TransferMetaFlags bitsFlags)
{
    transfer.SetVersion(BitField::kVersion);
    transfer.Transfer(data.m_Bits, "m_Bits", bitsFlags);
    // Only a mask actually read from old data is upgraded; an absent one keeps its value.
    if constexpr (V::IsReading())
        if (transfer.DidReadLastProperty() && transfer.IsVersion(1))
            data.m_Bits = BitField::UpgradeStoredBits(data.m_Bits, 1);
}

template <> struct SerializeTraits<BitField> : SerializeTraitsForValueType<BitField, 4>
{
    static const char* GetTypeString(const BitField* = nullptr) { return "BitField"; }
    template <class V> static void Transfer(BitField& data, V& transfer)
    {
        TransferBitField(data, transfer, kNoTransferMetaFlags);
    }
};
