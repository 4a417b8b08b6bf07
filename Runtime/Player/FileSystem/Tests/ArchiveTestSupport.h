#pragma once
// Test helpers for compression and archives: a capture of logged and printed
// messages, and archives written by the archive writer and opened from memory.
#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Archive/ArchiveStorageReader.h"
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"

// Records logged messages and console lines (separately) while alive; keeps the console quiet.
class ArchiveLogCapture
{
public:
    ArchiveLogCapture()
    {
        s_Messages.clear();
        s_Console.clear();
        m_PreviousHook = GetConsoleHook();
        SetConsoleHook(&Print);
        GetLogHandlerCallbacks().Register(&Record);
    }
    ~ArchiveLogCapture()
    {
        GetLogHandlerCallbacks().Unregister(&Record);
        SetConsoleHook(m_PreviousHook);
    }
    const std::vector<std::string>& Messages() const { return s_Messages; }
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& m : s_Messages)
            count += m.find(text) != std::string::npos;
        return count;
    }
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    // Every console line, logged messages included.
    const std::vector<std::string>& Console() const { return s_Console; }

private:
    static bool Print(int, const char* format, va_list args)
    {
        char line[2048];
        va_list copy;
        va_copy(copy, args);
        vsnprintf(line, sizeof(line), format, copy);
        va_end(copy);
        s_Console.push_back(line);
        return false;
    }
    static void Record(const LogRecord& record, LogType, bool) { s_Messages.push_back(record.message); }
    static inline std::vector<std::string> s_Messages;
    static inline std::vector<std::string> s_Console;
    ConsoleHookFunc m_PreviousHook;
};

// Bytes whose runs compress well but not trivially: a file can be recognised at any offset.
inline std::string PatternBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 64 == 0)
            state = state * 1664525u + 1013904223u;
        bytes[i] = char((state >> 24) ^ (i & 0x0F));
    }
    return bytes;
}

// A hand-made "OrvixFS" header (total size 0) whose info block follows.
inline ArchiveBytes FSHeader(uint32_t infoSize, uint32_t flags)
{
    ArchiveBytes out;
    out.String("OrvixFS");
    out.U32(6);
    out.String("5.x.x");
    out.String("3016.4.1f5");
    out.U64(0);
    out.U32(infoSize);
    out.U32(infoSize);
    out.U32(flags);
    return out;
}

// A reader over archive bytes kept alive by the holder.
struct MemoryArchive
{
    std::vector<uint8_t> bytes;
    ArchiveStorageReader* reader = nullptr;
    int openResult = 0;

    explicit MemoryArchive(std::vector<uint8_t> archive) : bytes(std::move(archive))
    {
        reader = EngineNew<ArchiveStorageReader>(kMemFile, kMemFile);
        openResult = reader->OpenMemory(bytes.data(), bytes.size());
    }
    ~MemoryArchive()
    {
        if (openResult == 0)
            reader->CloseFile();
        reader->Release();
    }
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    std::string Read(uint64_t position, uint64_t size, bool* ok = nullptr)
    {
        std::string out(size, '\0');
        uint64_t got = 0;
        const bool result = reader->Read(position, size, out.data(), &got);
        if (ok)
            *ok = result;
        out.resize(got);
        return out;
    }
};
