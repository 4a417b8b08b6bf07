#pragma once
// Typed value sets: `ValueConstant` (one value's ID, kind and index), `ValueArrayConstant` (the
// descriptions of a set), `ValueArray` (the values, one array per kind), and beside them
// `ValueArrayMask` (which values an input wrote) and `ValueArrayWeight` (accumulated weight per
// value). All are blob records: their arrays are a uint32 count and an `OffsetPtr`.
#include "Modules/Animation/Motivra/Memory/BlobTransfer.h"

#include <cstdint>

namespace motivra
{

enum ValueType : uint32_t
{
    kFloatType = 1,
    kInt32Type = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10 // no kind: a description not yet set
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_Count, m_ValueArray, "m_ValueArray");
    }
};

struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<Float3Storage> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<Float4Storage> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<Float3Storage> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_PositionCount, m_PositionValues, "m_PositionValues");
        TransferOffsetArray(transfer, m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
        TransferOffsetArray(transfer, m_ScaleCount, m_ScaleValues, "m_ScaleValues");
        TransferOffsetArray(transfer, m_FloatCount, m_FloatValues, "m_FloatValues");
        TransferOffsetArray(transfer, m_IntCount, m_IntValues, "m_IntValues");
        TransferOffsetArray(transfer, m_BoolCount, m_BoolValues, "m_BoolValues");
        transfer.Align();
    }
};

struct ValueArrayMask
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<bool> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<bool> m_IntValues;
};

// The integer pair comes before the float pair; in the one element block the floats come first.
struct ValueArrayWeight
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};

} // namespace motivra
