/*
 * Gives the serialization tests small structs whose single Transfer template is run by reading,
 * writing, tree-building and remap visitors alike. The order of the calls inside Transfer is the
 * order of the fields in the stream, so moving a call changes the stored layout. Where visitors
 * must behave differently, a struct branches at compile time on V::IsReading() or V::IsRemap().
 */
#pragma once
// Small serialized types used across the serialization tests.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// One field of any type under the name "value".
template <class T> struct Holder
{
    T value{};
    static const char* GetTypeString() { return "Holder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(value, "value"); }
};

struct IntBoolAligned
{
    int32_t number = 0;
    bool flag = false;
    static const char* GetTypeString() { return "IntBoolAligned"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(flag, "flag");
        // Pads after the one-byte flag: 4 + 1 bytes become 8, so whatever follows starts on a
        // four-byte boundary.
        transfer.Align();
    }
};

struct TypelessHolder
{
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    static const char* GetTypeString() { return "TypelessHolder"; }
    template <class V> void Transfer(V& transfer)
    {
        // When writing, this is the array's length; when reading, the next call replaces it with
        // the stored count. The resize must therefore sit between the two calls, before
        // bytes.data() is taken as the target.
        uint32_t size = static_cast<uint32_t>(bytes.size());
        transfer.TransferTypelessData(size, "m_Data");
        if constexpr (V::IsReading())
            bytes.resize(size);
        transfer.TransferTypelessDataBytes(size, bytes.data());
    }
};

// An object reference as it is laid out in streams; the remap visitor sees its ID.
struct TestReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class V> void Transfer(V& transfer)
    {
        if constexpr (V::IsRemap())
            transfer.RemapInstanceID(instanceID);
        else
        {
            // Only a local: the 64-bit half is written as zero and dropped after reading, which
            // keeps the twelve-byte layout while the struct holds just the ID.
            int64_t pathID = 0;
            transfer.Transfer(instanceID, "m_FileID", kFieldHiddenFlag);
            transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
        }
    }
};

// Shares its type name and field names with TestReference, but keeps both halves and has no remap
// branch, so all twelve stored bytes survive a round trip.
struct FileReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", kFieldHiddenFlag);
        transfer.Transfer(pathID, "m_PathID", kFieldHiddenFlag);
    }
};
