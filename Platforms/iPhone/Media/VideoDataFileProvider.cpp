// A file range as a clip's byte source.
#include "Platforms/iPhone/Media/VideoDataFileProvider.h"

#include <new>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

// Serves a window of an opened file as if it were a whole file. Init opens the file and fixes the
// window's start and length; the other methods take window-relative positions, add the start for
// the file and subtract it on the way back. Both reads go through the same clamp. Until Init
// succeeds, reads give 0 bytes and Seek returns false.
VideoDataFileProvider::VideoDataFileProvider() : m_File(nullptr), m_Path(kMemVideo), m_Size(0), m_Offset(0) {}

VideoDataFileProvider::~VideoDataFileProvider()
{
    CloseFile();
}

void VideoDataFileProvider::CloseFile()
{
    if (m_File == nullptr)
        return;
    m_File->Close();
    // The object was built by placement new on pool memory, so it is destroyed by hand and freed
    // under the same label.
    m_File->~File();
    ENGINE_FREE(kMemVideo, m_File);
    m_File = nullptr;
}

bool VideoDataFileProvider::Init(const char* path, uint64_t offset, uint64_t size)
{
    CloseFile();
    m_File = new (ENGINE_MALLOC(kMemVideo, sizeof(File))) File();
    if (!m_File->Open(PathToAbsolute(core::string(path)), kFileRead))
    {
        CloseFile();
        return false;
    }
    int64_t length = m_File->GetFileLength();
    // An offset past the end would make every size below wrap; the range is then unusable.
    if (length < 0 || offset > static_cast<uint64_t>(length))
    {
        CloseFile();
        return false;
    }
    uint64_t available = static_cast<uint64_t>(length) - offset;
    // With a 1000-byte file, offset 200 and size 0, the window is 800 bytes.
    m_Size = size == 0 ? available : size;
    m_Offset = offset;
    m_Path = core::string(path, kMemVideo);
    // Puts the cursor on the window's first byte, so GetPosition starts at 0.
    m_File->SetPosition(m_Offset);
    return true;
}

size_t VideoDataFileProvider::ClampCount(uint64_t position, size_t count) const
{
    // Also keeps the subtraction below from wrapping. In an 800-byte window, 200 bytes asked at
    // 700 become 100.
    if (position >= m_Size)
        return 0;
    uint64_t left = m_Size - position;
    return count < left ? count : static_cast<size_t>(left);
}

size_t VideoDataFileProvider::Read(size_t count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    size_t clamped = ClampCount(GetPosition(), count);
    return clamped == 0 ? 0 : m_File->Read(buffer, clamped);
}

size_t VideoDataFileProvider::ReadAt(uint64_t position, size_t count, void* buffer)
{
    if (m_File == nullptr)
        return 0;
    size_t clamped = ClampCount(position, count);
    return clamped == 0 ? 0 : m_File->Read(m_Offset + position, buffer, clamped);
}

// The position is not checked against the window; past its end, Read clamps to 0 bytes.
bool VideoDataFileProvider::Seek(uint64_t position)
{
    if (m_File == nullptr)
        return false;
    m_File->SetPosition(m_Offset + position);
    return true;
}

uint64_t VideoDataFileProvider::GetPosition() const
{
    return m_File != nullptr ? m_File->GetPosition() - m_Offset : 0;
}
