#pragma once
// Layer masks: "BitField" version 2 with "m_Bits"; masks read from version 1
// data go through BitField::UpgradeStoredBits.
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <> struct SerializeTraits<BitField> : SerializeTraitsForValueType<BitField, 4>
{
    static const char* GetTypeString(const BitField* = nullptr) { return "BitField"; }
    template <class V> static void Transfer(BitField& data, V& transfer)
    {
        transfer.SetVersion(BitField::kVersion);
        transfer.Transfer(data.m_Bits, "m_Bits");
        // Only a mask actually read from old data is upgraded; an absent one keeps its value.
        if constexpr (V::IsReading())
            if (transfer.DidReadLastProperty() && transfer.IsVersion(1))
                data.m_Bits = BitField::UpgradeStoredBits(data.m_Bits, 1);
    }
};
