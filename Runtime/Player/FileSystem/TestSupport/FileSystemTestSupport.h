/*
 * Gives each test its own temporary folder and a newly created file system whose current directory
 * is that folder, and undoes both afterwards. The fixture's file helpers use the C library
 * directly, so a test can prepare and check the disk independently of the file system it
 * exercises. The handler answers from an in-memory map instead: opening stores a pointer to the
 * mapped string and a position in the entry, and later reads work from those two.
 */
#pragma once
// Test fixtures of the file system: a fresh file system and a scratch folder
// per test, and a small handler that serves files from a map for a prefix.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Player/FileSystem/FileEntry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/FileSystemHandler.h"

class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/vfs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        CreateFileSystem();
        // Needs the file system created just before. The previous directory is kept for TearDown,
        // which restores it while that file system still exists.
        m_PreviousDirectory = FileSystem::SetCurrentDirectory(m_Root.c_str());
    }
    void TearDown() override
    {
        FileSystem::SetCurrentDirectory(m_PreviousDirectory.c_str());
        DestroyFileSystem();
        // Write permission is restored first, so folders a test made read-only can be emptied.
        // Only the result of rm decides the command's status.
        std::string command = "chmod -R u+w '" + m_Root + "' 2>/dev/null; rm -rf '" + m_Root + "'";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << m_Root;
    }

    std::string At(const std::string& relative) const { return m_Root + "/" + relative; }

    // The parent folder must exist already. A failed assertion leaves only this helper, so the
    // test itself goes on.
    void WriteFile(const std::string& relative, const std::string& content) const
    {
        FILE* f = fopen(At(relative).c_str(), "wb");
        ASSERT_NE(f, nullptr) << relative;
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    std::string ReadFile(const std::string& relative) const
    {
        std::string content;
        FILE* f = fopen(At(relative).c_str(), "rb");
        // A marker instead of an assertion, as gtest's fatal assertions need a function returning
        // void. It also lets a test tell a missing file from an empty one.
        if (f == nullptr)
            return "<missing>";
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            content.append(buffer, n);
        fclose(f);
        return content;
    }
    // Creates one level only, so parents must be made first, and an existing folder is a failure.
    void MakeDirectory(const std::string& relative) const
    {
        ASSERT_EQ(mkdir(At(relative).c_str(), 0755), 0) << relative;
    }

    std::string m_Root;
    core::string m_PreviousDirectory;
};

// Serves read-only files held in a map for every path that starts with its
// prefix; the open file is the map's string, its position in the handler word.
class PrefixTestHandler : public FileSystemHandler
{
public:
    // The name is kept as a pointer, so it must outlive the handler, as a string literal does.
    explicit PrefixTestHandler(const char* prefix, const char* name = "AssetCatalog") : m_Prefix(prefix), m_Name(name)
    {
    }

    // Keys are full paths including the prefix, matched exactly and with case.
    std::map<std::string, std::string> files;

    bool Claims(const char* path) override { return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }
    bool IsAbsolute(const char* path) override { return Claims(path); }
    const char* Name() override { return m_Name; }

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t) override
    {
        auto it = files.find(entry.m_Path);
        if (mode != kFileModeRead || it == files.end())
        {
            // A missing file reports not found in any mode; access denied is for a file that
            // exists but was opened for more than reading.
            entry.m_LastError = it == files.end() ? kFileErrorNotFound : kFileErrorAccessDenied;
            return false;
        }
        // Map elements stay in place when others are added, so the pointer holds until this file
        // is erased from the map.
        entry.m_NativeHandle = &it->second;
        entry.m_HandlerWord = 0;
        entry.m_Handler = this;
        entry.m_AccessorHandler = this;
        return true;
    }
    // Reading at or past the end succeeds with 0 bytes. From 10 bytes, reading 5 at 8 gives 2 and
    // leaves the position at 10.
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        const std::string* data = static_cast<const std::string*>(entry.m_NativeHandle);
        *bytesRead = 0;
        if (data == nullptr)
            return false;
        if (position < data->size())
            *bytesRead = std::min<uint64_t>(size, data->size() - position);
        // Past the end the count is 0, and the offset falls back to 0 so the source pointer stays
        // within the string.
        memcpy(buffer, data->data() + (position < data->size() ? position : 0), *bytesRead);
        entry.m_HandlerWord = position + *bytesRead;
        return true;
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        // Continues from the stored position, which ReadAt moves on. Unlike ReadAt, it returns
        // false once no bytes are left.
        return ReadAt(entry, entry.m_HandlerWord, size, buffer, bytesRead) && *bytesRead > 0;
    }
    bool WriteAt(FileEntry& entry, uint64_t, uint64_t, const void*, uint64_t*) override { return NotSupported(entry); }
    bool Write(FileEntry& entry, uint64_t, const void*, uint64_t*) override { return NotSupported(entry); }
    bool Close(FileEntry& entry) override
    {
        // Without the pointer, a later ReadAt on this entry returns false.
        entry.m_NativeHandle = nullptr;
        return true;
    }
    bool Seek(FileEntry& entry, int64_t offset, FileOrigin) override
    {
        entry.m_HandlerWord = uint64_t(offset);
        return true;
    }
    uint64_t Position(FileEntry& entry) override { return entry.m_HandlerWord; }
    bool SetSize(FileEntry& entry, uint64_t) override { return NotSupported(entry); }
    // Looks the path up afresh, so it works on an entry that was never opened; an unknown path
    // gives 0.
    uint64_t Size(FileEntry& entry) override
    {
        auto it = files.find(entry.m_Path);
        return it == files.end() ? 0 : it->second.size();
    }
    bool Exists(FileEntry& entry) override { return files.count(entry.m_Path) != 0; }
    bool IsDirectory(FileEntry&) override { return false; }

private:
    std::string m_Prefix;
    const char* m_Name;
};
