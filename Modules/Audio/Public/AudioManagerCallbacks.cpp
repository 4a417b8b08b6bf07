// The kit's memory and file callbacks, and the channel rolloff callback.
#include "Modules/Audio/Public/AudioManagerCallbacks.h"

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/Core/Files/DataPath.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
// Every block is 16-byte aligned. The label comes from the kit's memory type, and KitReallocate
// and KitFree work it out again from the type they receive, so the mapping in AudioKitMemoryLabel
// must stay the same while blocks are alive.
void* KitAllocate(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return ENGINE_MALLOC_ALIGNED(AudioKitMemoryLabel(type), size, 16);
}

void* KitReallocate(void* block, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return ENGINE_REALLOC_ALIGNED(AudioKitMemoryLabel(type), block, size, 16);
}

void KitFree(void* block, FMOD_MEMORY_TYPE type, const char*)
{
    ENGINE_FREE(AudioKitMemoryLabel(type), block);
}

// A name from data opens only inside the data folder (where start-up made the current directory) or
// a mounted archive, so a clip's resource path cannot reach other files of the machine.
bool IsAllowedSoundFile(const char* name, const core::string& absolute)
{
    FileSystem& fileSystem = GetFileSystem();
    FileSystemHandler* archive = fileSystem.GetArchiveHandler();
    // The archive handler has to be the one that resolves this absolute path; a mounted archive
    // alone does not admit a name.
    if (archive != nullptr && fileSystem.FindHandler(absolute.c_str()) == archive)
        return true;
    // This tests the name as given, not the absolute path, against the current directory.
    return IsDataPathInsideFolder(core::string(name, kMemTempAlloc), FileSystem::GetCurrentDirectory());
}

FMOD_RESULT FileOpen(const char* name, int, unsigned int* size, void** handle, void** userData)
{
    *handle = nullptr;
    *userData = nullptr;
    if (name == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    core::string path = GetFileSystem().ToAbsolute(name);
    if (!IsAllowedSoundFile(name, path))
        return FMOD_ERR_FILE_NOTFOUND;
    FileAccessor* file = EngineNew<FileAccessor>(kMemAudio);
    if (file == nullptr)
        return FMOD_ERR_MEMORY;
    if (!file->OpenPath(path.c_str(), kFileModeRead, 0))
    {
        // The kit has not received this accessor, so FileClose will not run for it and it is
        // deleted here.
        EngineDelete(file, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    // The kit takes a 32-bit size, so a longer file is reported as 4294967295 bytes.
    uint64_t length = file->Size();
    *size = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(length);
    *handle = file;
    return FMOD_OK;
}

FMOD_RESULT FileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_FILE_BAD;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    bool closed = file->Close();
    // The accessor is freed even when closing failed; the handle is dead after this call either
    // way.
    EngineDelete(file, kMemAudio);
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT FileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    uint64_t read = 0;
    bool ok = static_cast<FileAccessor*>(handle)->Read(size, buffer, &read);
    *bytesRead = unsigned(read);
    if (!ok)
        return FMOD_ERR_FILE_BAD;
    // A short read still delivers its bytes: a request for 4096 with 1000 left sets bytesRead to
    // 1000 and returns FMOD_ERR_FILE_EOF.
    return read < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT FileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    // Widening the unsigned position keeps offsets above 2 GiB positive, such as 3000000000.
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(position), kFileOriginBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}
} // namespace

MemoryLabel AudioKitMemoryLabel(FMOD_MEMORY_TYPE type)
{
    // Only the low 16 bits choose the label, so flags in the upper bits are ignored; a combination
    // of several low bits matches no case and gets kMemFMOD.
    switch (type & 0xFFFFu)
    {
    case FMOD_MEMORY_STREAM_FILE:
    case FMOD_MEMORY_STREAM_DECODE: return kMemFMODStream;
    case FMOD_MEMORY_SAMPLEDATA: return kMemFMODSample;
    case FMOD_MEMORY_DSP_OUTPUTBUFFER: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

void InstallAudioMemoryCallbacks()
{
    // The kit requires this before any system is created. With no pool given, it allocates through
    // the callbacks.
    FMOD::Memory_Initialize(nullptr, 0, &KitAllocate, &KitReallocate, &KitFree, FMOD_MEMORY_ALL);
}

void InstallAudioFileCallbacks(FMOD::System* system)
{
    // The null pair leaves out asynchronous reads, and -1 keeps the kit's block alignment.
    system->setFileSystem(&FileOpen, &FileClose, &FileRead, &FileSeek, nullptr, nullptr, -1);
}

// A channel of the engine answers the attenuation its source stored on it; any other one full gain.
float AudioChannelRolloffCallback(FMOD_CHANNEL* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || reinterpret_cast<FMOD::Channel*>(channel)->getUserData(&userData) != FMOD_OK)
        return 1.0f;
    // User data that yields no SoundChannelInstance falls through to full gain.
    if (SoundChannelInstance* instance = SoundUserDataGeneric<SoundChannelInstance>::Get(userData))
        return instance->GetDistanceAttenuation();
    return 1.0f;
}
