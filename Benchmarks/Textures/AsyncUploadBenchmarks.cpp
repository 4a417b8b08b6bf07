// Streamed uploads of 200 RGBA32 256x256 textures from a page-cached file
// through the upload manager on the null device (copying into kept storage),
// against pread plus memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"

namespace
{
const int kTextures = 200;
const int kEdge = 256;
const size_t kTextureBytes = size_t(kEdge) * kEdge * 4;

// The file is written once and read once so that both sides read from the page cache.
const std::string& StreamFile()
{
    static std::string path;
    if (path.empty())
    {
        char pattern[] = "/tmp/upload-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        std::vector<uint8_t> bytes(kTextureBytes * kTextures);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 2654435761u >> 24);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
        lseek(fd, 0, SEEK_SET);
        if (read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
        close(fd);
        path = pattern;
        std::atexit([] { std::remove(StreamFile().c_str()); });
    }
    return path;
}

// The null device keeping each upload in storage of its own that lives across
// uploads, as device memory does (the plain null device reallocates per upload).
class CopyingDevice : public GfxDeviceNull
{
public:
    CopyingDevice() : m_Storage(kTextures, std::vector<uint8_t>(kTextureBytes)) {}
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, size_t size, int, int, int, int, uint32_t,
                         int) override
    {
        std::vector<uint8_t>& storage = m_Storage[size_t(texture - 11) % kTextures];
        std::memcpy(storage.data(), data, std::min(size, storage.size()));
    }
    void DeleteTexture(TextureID) override {}

private:
    std::vector<std::vector<uint8_t>> m_Storage;
};

void BM_AsyncUploadManager(benchmark::State& state)
{
    const std::string& path = StreamFile();
    CreateAsyncReadManager();
    CopyingDevice device;
    AsyncUploadManager manager; // lives across frames, as the process-wide one does
    for (auto _ : state)
    {
        std::vector<AsyncUploadCommand*> commands(kTextures);
        std::vector<uint32_t> fences(kTextures);
        for (int i = 0; i < kTextures; ++i)
        {
            AsyncUploadCommand* command = manager.AllocateCommand();
            command->textureID = TextureID(11 + i);
            command->width = command->height = command->dataWidth = command->dataHeight = kEdge;
            command->format = kTexFormatRGBA32;
            command->dataSize = int64_t(kTextureBytes);
            command->fileOffset = int64_t(kTextureBytes) * i;
            command->path = path.c_str();
            command->settings = PackAsyncUploadSettings(AsyncUploadSettings());
            fences[i] = manager.QueueCommand(command);
            commands[i] = command;
        }
        while (!AsyncUploadManager::IsDone(commands.back(), fences.back()))
        {
            manager.Update(device, 1000, 4, 0); // the default quality level's ring
            manager.WaitForCurrentRead();
        }
    }
    DestroyAsyncReadManager();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes) * kTextures);
}
BENCHMARK(BM_AsyncUploadManager)->Unit(benchmark::kMillisecond);

void BM_PreadAndMemcpy(benchmark::State& state)
{
    const int fd = open(StreamFile().c_str(), O_RDONLY);
    std::vector<uint8_t> staging(kTextureBytes), device(kTextureBytes);
    for (auto _ : state)
    {
        for (int i = 0; i < kTextures; ++i)
        {
            if (pread(fd, staging.data(), kTextureBytes, off_t(kTextureBytes) * i) != ssize_t(kTextureBytes))
                std::abort();
            std::memcpy(device.data(), staging.data(), kTextureBytes);
            benchmark::DoNotOptimize(device.data());
        }
    }
    close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTextureBytes) * kTextures);
}
BENCHMARK(BM_PreadAndMemcpy)->Unit(benchmark::kMillisecond);
} // namespace
