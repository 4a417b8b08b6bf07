#pragma once
// Test helpers shared by the serialization tests: byte-array round trips through
// the binary visitors, tree building, safe reads, and a capture of log messages.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/CachedBlockReader.h"
#include "Runtime/Serialize/Streams/CachedBlockWriter.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

typedef dynamic_array<uint8_t> ByteArray;

// Records every logged message while alive and keeps the console quiet.
class LogCapture
{
public:
    LogCapture()
    {
        s_Messages.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Swallow);
        GetLogHandlerCallbacks().Register(&Record);
    }
    ~LogCapture()
    {
        GetLogHandlerCallbacks().Unregister(&Record);
        SetConsoleHook(m_PreviousHook);
    }
    const std::vector<std::string>& Messages() const { return s_Messages; }
    bool Contains(const char* text) const
    {
        for (const std::string& m : s_Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static bool Swallow(int, const char*, va_list) { return false; }
    static void Record(const LogRecord& record, LogType, bool) { s_Messages.push_back(record.message); }
    static inline std::vector<std::string> s_Messages;
    ConsoleHookFunc m_PreviousHook;
};

// Writes the value's fields (no root wrapper) and returns the bytes.
template <class T> ByteArray WriteToBytes(T& value, TransferInstructionFlags flags = 0)
{
    ByteArray bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(value, "Test");
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

// Reads the value's fields from bytes; returns the reader's end position.
template <class T> uint64_t ReadFromBytes(ByteArray& bytes, T& value, TransferInstructionFlags flags = 0)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    transfer.TransferRoot(value, "Test");
    return transfer.GetCachedReader().End();
}

template <class T> void BuildTypeTree(T& value, TypeTree& tree, TransferInstructionFlags flags = 0)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags);
    transfer.SetObjectRange(&value, sizeof(T));
    transfer.TransferRoot(value, T::GetTypeString());
}

// Reads value through the stored tree from bytes.
template <class T>
void SafeReadFromBytes(const TypeTree& stored, ByteArray& bytes, T& value, TransferInstructionFlags flags = 0,
                       const RenamedFieldRegistry* renames = nullptr)
{
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(stored.Root(), flags);
    transfer.SetRenamedFieldRegistry(renames);
    transfer.InitReader(&source, 0, bytes.size());
    transfer.TransferRoot(value, T::GetTypeString());
    transfer.GetCachedReader().End();
}

inline ByteArray MakeBytes(std::initializer_list<uint8_t> values)
{
    ByteArray bytes(kMemTempAlloc);
    for (uint8_t v : values)
        bytes.push_back(v);
    return bytes;
}

inline std::vector<uint8_t> ToVector(const ByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// What a field of type "Type*" reads from a stored class ID of type Stored:
// `initial` when the stored type has no conversion.
template <class Stored> const void* ReadClassIDAsTypeRecord(Stored classID, const void* initial = nullptr)
{
    Holder<Stored> stored;
    stored.value = classID;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root());
    transfer.InitReader(&source, 0, bytes.size());
    transfer.BeginTransfer("Base", "Holder", nullptr, true);
    ConversionFunction conversion = nullptr;
    const void* type = initial;
    if (transfer.BeginTransfer("value", "Type*", &conversion, false) == SafeReadTransfer::kFieldConverted &&
        conversion != nullptr)
        conversion(&type, transfer);
    return type;
}
