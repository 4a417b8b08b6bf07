// 1M vertex-declaration lookups over 50 formats and 8 channel masks, on 1 and
// 4 threads, next to the same lookups in a mutex-guarded std::map.
#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
// Compares GetVertexDeclaration with a find in a locked std::map, using the same sequence of
// format and mask pairs for both. One Setup, shared by both benchmarks and all their threads,
// installs the null device, creates the formats and fills the map. After that the map is only
// read, though each find still takes the mutex.
const int kFormats = 50;
const uint32_t kMasks[8] = {0x01, 0x03, 0x05, 0x09, 0x0B, 0x0D, 0x0F, 0x8B};
const int kLookups = 1000000;

struct Setup
{
    GfxDevice* device = nullptr;
    std::vector<MeshVertexFormat*> formats;
    std::map<std::pair<uint32_t, uint32_t>, VertexDeclaration*> reference;
    std::mutex referenceMutex;

    Setup()
    {
        device = CreateGfxDeviceNull();
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        for (int f = 0; f < kFormats; ++f)
        {
            ChannelLayout layout{};
            BuildSingleStreamChannels(0x8F, GetDefaultChannelFormats(), layout.channels);
            // The dimension cycles through 1 to 4, while the colour offset below differs for each
            // of the 50 formats.
            layout.channels[kShaderChannelTexCoord0].dimension = uint8_t(1 + f % 4);
            layout.channels[kShaderChannelColor].offset = uint8_t(f); // distinct layouts
            formats.push_back(GetMeshVertexFormatManager().GetVertexFormat(layout));
        }
        // Stores all 400 pairs, so the timed find hits an entry and its result can be dereferenced
        // without a check.
        for (MeshVertexFormat* format : formats)
            for (uint32_t mask : kMasks)
                reference[{format->GetId(), mask}] = format->GetVertexDeclaration(mask);
    }
};

Setup& GetSetup()
{
    // Built on the first call; the language makes other threads wait until the constructor has
    // finished.
    static Setup setup;
    return setup;
}

void BM_MeshDeclarationLookup(benchmark::State& state)
{
    Setup& setup = GetSetup();
    // Threads start at different places: thread 1 begins at 7919, which is format 19 and mask
    // index 6.
    uint32_t i = uint32_t(state.thread_index()) * 7919u;
    for (auto _ : state)
    {
        MeshVertexFormat* format = setup.formats[i % kFormats];
        // The mask moves on after every 50 formats, so 400 consecutive lookups visit each pair
        // once.
        benchmark::DoNotOptimize(format->GetVertexDeclaration(kMasks[(i / kFormats) & 7]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeshDeclarationLookup)->Iterations(kLookups)->Threads(1)->Threads(4)->UseRealTime();

void BM_MutexMapDeclarationLookup(benchmark::State& state)
{
    Setup& setup = GetSetup();
    uint32_t i = uint32_t(state.thread_index()) * 7919u;
    for (auto _ : state)
    {
        MeshVertexFormat* format = setup.formats[i % kFormats];
        std::lock_guard<std::mutex> lock(setup.referenceMutex);
        benchmark::DoNotOptimize(setup.reference.find({format->GetId(), kMasks[(i / kFormats) & 7]})->second);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexMapDeclarationLookup)->Iterations(kLookups)->Threads(1)->Threads(4)->UseRealTime();
} // namespace
