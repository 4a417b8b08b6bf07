// Touches: ten fingers moving with three events each a frame, folded into the slots and into the
// frame's touch array, beside a plain copy of the 128 slots. Preferences: the save of 1,000 keys
// beside a hand-written temporary-file write, fsync and rename of the same bytes, with and without
// the folder's fsync the save adds. The disk-bound pairs run on wall time; interleave repetitions
// (--benchmark_enable_random_interleaving) on a busy machine.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"

namespace
{
const int kFingers = 10;
const int kEventsPerFinger = 3;

// The touch store's slot, field for field, so the baseline copies as many bytes as the store holds.
struct BaselineTouchSlot
{
    ManagedTouch record;
    uintptr_t object;
    uint32_t frame;
    double timestamp;
    int32_t deferredPhase;
};

void SetUpTouchScreen()
{
    ResetTouchInputState();
    TouchServices& services = GetTouchServices();
    services.screenWidth = 1280;
    services.screenHeight = 720;
    services.mainView = 1;
    services.mainViewBounds = Vector2Plain{1280.0f, 720.0f};
}

void BM_TouchEventsAndFrameUpdate(benchmark::State& state)
{
    SetUpTouchScreen();
    uintptr_t objects[kFingers];
    PlatformTouch touches[kFingers];
    for (int f = 0; f < kFingers; ++f)
    {
        objects[f] = 0x1000 + static_cast<uintptr_t>(f) * 16;
        touches[f].object = objects[f];
        touches[f].view = 1;
        touches[f].phase = kTouchBegan;
        touches[f].viewBounds = Vector2Plain{1280.0f, 720.0f};
        touches[f].location = Vector2Plain{100.0f + 50.0f * f, 300.0f};
        touches[f].previousLocation = touches[f].location;
    }
    RecordTouchEvents(touches, kFingers, objects, kFingers);
    UpdateTouchesForFrame();
    double time = 0.0;
    for (auto _ : state)
    {
        for (int e = 0; e < kEventsPerFinger; ++e)
        {
            time += 1.0 / 180.0;
            for (int f = 0; f < kFingers; ++f)
            {
                PlatformTouch& touch = touches[f];
                touch.phase = kTouchMoved;
                touch.previousLocation = touch.location;
                touch.location.x = touch.location.x > 1200.0f ? 20.0f : touch.location.x + 1.5f;
                touch.timestamp = time;
                RecordTouchEvents(&touch, 1, objects, kFingers);
            }
        }
        UpdateTouchesForFrame();
        benchmark::DoNotOptimize(GetTouchCount());
    }
    state.SetItemsProcessed(state.iterations() * kFingers * kEventsPerFinger);
    ResetTouchInputState();
}
BENCHMARK(BM_TouchEventsAndFrameUpdate);

void BM_TouchSlotsMemcpy(benchmark::State& state)
{
    std::vector<BaselineTouchSlot> from(kMaxTouchSlots), to(kMaxTouchSlots);
    for (auto _ : state)
    {
        memcpy(to.data(), from.data(), sizeof(BaselineTouchSlot) * kMaxTouchSlots);
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(to.data());
    }
    state.SetItemsProcessed(state.iterations() * kFingers * kEventsPerFinger);
}
BENCHMARK(BM_TouchSlotsMemcpy);

std::string BenchmarkFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/shellbench-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void FillThousandKeys()
{
    for (int i = 0; i < 1000; ++i)
    {
        char key[32], value[48];
        snprintf(key, sizeof(key), "key.%04d", i);
        snprintf(value, sizeof(value), "value of preference number %d", i);
        PlayerPrefs::SetString(key, value);
    }
}

void BM_PlayerPrefsSaveThousandKeys(benchmark::State& state)
{
    const std::string folder = BenchmarkFolder();
    PlayerPrefs::Reset();
    PlayerPrefs::SetStoragePath((folder + "/prefs.json").c_str());
    FillThousandKeys();
    int i = 0;
    for (auto _ : state)
    {
        // One changed value a save, the way a script's save follows a change; same length each time.
        PlayerPrefs::SetString("key.0000", (i++ & 1) ? "value of preference number 1" : "value of preference number 0");
        if (!PlayerPrefs::Save())
            state.SkipWithError("save failed");
    }
    PlayerPrefs::Reset();
    std::system(("rm -rf '" + folder + "'").c_str());
}
BENCHMARK(BM_PlayerPrefsSaveThousandKeys)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriteFsyncRenameSameBytes(benchmark::State& state)
{
    // The bytes a save of the same 1,000 keys writes.
    const std::string folder = BenchmarkFolder();
    const std::string path = folder + "/prefs.json";
    PlayerPrefs::Reset();
    PlayerPrefs::SetStoragePath(path.c_str());
    FillThousandKeys();
    PlayerPrefs::Save();
    PlayerPrefs::Reset();
    std::string bytes;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        char buffer[65536];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.append(buffer, read);
        fclose(file);
    }
    const std::string temporary = path + ".tmp";
    for (auto _ : state)
    {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written =
            fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
        if (fd >= 0)
            close(fd);
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
            state.SkipWithError("write failed");
        if (state.range(0) != 0)
        {
            const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folderFd >= 0)
            {
                fsync(folderFd);
                close(folderFd);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::system(("rm -rf '" + folder + "'").c_str());
}
// Argument 1 adds the folder's fsync after the rename.
BENCHMARK(BM_WriteFsyncRenameSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
