#pragma once
// The byte source of a clip stored in a range of a file: reads are relative to the range's start and
// never pass its end.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class File;

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual size_t Read(size_t count, void* buffer) = 0;
    virtual size_t ReadAt(uint64_t position, size_t count, void* buffer) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider : public VideoDataProvider
{
public:
    VideoDataFileProvider();
    ~VideoDataFileProvider() override;

    // Size 0 means up to the end of the file. False when the file does not open or the offset lies
    // beyond its end.
    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    size_t Read(size_t count, void* buffer) override;
    size_t ReadAt(uint64_t position, size_t count, void* buffer) override;
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;

private:
    void CloseFile();
    size_t ClampCount(uint64_t position, size_t count) const;

    File* m_File;
    core::string m_Path;
    uint64_t m_Size;
    uint64_t m_Offset;
};
