// Reading a 64 MiB GI data file through the GI data stream (FileAccessor with its one-page cache) beside
// read(2) of the same bytes, in the same read sizes: 1 MiB reads (payloads, which bypass the page) and
// 256-byte reads (what a block reader's fields and small blocks come to, served from the page).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/GI/Enlighten/OrvixGeoStream.h"
#include "Runtime/Player/FileSystem/FileAccessor.h"
#include "Runtime/Player/FileSystem/FileSystem.h"

namespace
{
constexpr size_t kFileBytes = size_t(64) << 20;

const std::string& DataFile()
{
    static std::string path;
    if (path.empty())
    {
        CreateFileSystem();
        path = "/tmp/gi-stream-bench-" + std::to_string(getpid()) + ".bin";
        std::vector<uint8_t> bytes(kFileBytes);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31 + (i >> 12));
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            abort();
        close(fd);
        atexit([] { unlink(path.c_str()); });
    }
    return path;
}

void BM_GIStreamRead(benchmark::State& state)
{
    const size_t piece = size_t(state.range(0));
    std::vector<uint8_t> buffer(piece);
    const std::string& path = DataFile();
    for (auto _ : state)
    {
        FileAccessor file;
        if (!file.OpenPath(path.c_str(), kFileModeRead, 0))
            state.SkipWithError("open failed");
        OrvixGeoStream stream(file);
        size_t total = 0;
        while (total < kFileBytes && stream.Read(buffer.data(), piece, 1) == 1)
            total += piece;
        benchmark::DoNotOptimize(buffer.data());
        if (total != kFileBytes)
            state.SkipWithError("short read");
        file.Close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}

void BM_ReadSyscall(benchmark::State& state)
{
    const size_t piece = size_t(state.range(0));
    std::vector<uint8_t> buffer(piece);
    const std::string& path = DataFile();
    for (auto _ : state)
    {
        int fd = open(path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t got = 0;
        while (total < kFileBytes && (got = read(fd, buffer.data(), piece)) > 0)
            total += size_t(got);
        benchmark::DoNotOptimize(buffer.data());
        if (total != kFileBytes)
            state.SkipWithError("short read");
        close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
} // namespace

BENCHMARK(BM_GIStreamRead)->Arg(1 << 20)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSyscall)->Arg(1 << 20)->Arg(256)->Unit(benchmark::kMillisecond);
