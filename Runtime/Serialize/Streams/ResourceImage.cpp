// Companion files are read whole, at once, through the file system.
#include "Runtime/Serialize/Streams/ResourceImage.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystemPaths.h"

// An empty file that exists counts as loaded, with null data and size 0; a missing file is an
// error. Both have length 0 here, so the existence check tells them apart.
ResourceImage::ResourceImage(const core::string& path) : m_Data(nullptr), m_Size(0)
{
    const core::string absolute = PathToAbsolute(path);
    const uint64_t length = GetFileLength(absolute);
    if (length > UINT32_MAX)
    {
        // The image records its size in 32 bits.
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    bool complete = false;
    if (length > 0)
        m_Data = static_cast<uint8_t*>(ENGINE_MALLOC_NULL(kMemResource, size_t(length)));
    if (m_Data != nullptr)
    {
        FileAccessor file;
        uint64_t total = 0;
        if (file.OpenPath(absolute.c_str(), kFileModeRead, 0))
        {
            uint64_t read = 0;
            // One call may deliver only part of the bytes, so reading goes on from total. A failed
            // or zero-byte read ends the loop and leaves total short of length.
            while (total < length && file.ReadAt(total, length - total, m_Data + total, &read) && read > 0)
                total += read;
            file.Close();
        }
        complete = total == length;
    }
    else
        complete = length == 0 && IsFileCreated(absolute);
    if (complete)
    {
        m_Size = uint32_t(length);
        return;
    }
    ENGINE_FREE(kMemResource, m_Data);
    // The destructor frees m_Data as well, so the freed pointer must not stay. m_Size is still 0
    // from the initializer.
    m_Data = nullptr;
    ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    ENGINE_FREE(kMemResource, m_Data);
}
