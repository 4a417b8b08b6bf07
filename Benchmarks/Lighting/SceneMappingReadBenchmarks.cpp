// Reading a GI scene mapping of 100,000 renderers and 10,000 systems: the safe reader through a stored
// tree that matches the running layout, beside the binary reader.
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kRendererCount = 100000;
// With 100,000 renderers this gives ten renderers per system. The divisions below rely on the two
// counts dividing evenly.
constexpr int kSystemCount = 10000;

// The serialized mapping and the type tree that describes it, both made from the same object so
// that they agree.
struct StoredMapping
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    TypeTree tree;

    StoredMapping()
    {
        EnlightenSceneMapping mapping;
        for (int i = 0; i < kRendererCount; ++i)
        {
            EnlightenRendererInformation r;
            r.renderer = PPtr<Object>(int32_t(2 * i + 2));
            // Consecutive runs of ten share a system: renderers 20 to 29 get system 2. The system
            // loop below stores the matching range, with a start of 2 * 10 = 20 and a size of 10.
            r.systemId = i / (kRendererCount / kSystemCount);
            r.instanceHash = Hash128(uint64_t(i), 1);
            mapping.m_Renderers.push_back(r);
        }
        for (int i = 0; i < kSystemCount; ++i)
        {
            EnlightenSystemInformation s;
            s.rendererIndex = uint32_t(i * (kRendererCount / kSystemCount));
            s.rendererSize = kRendererCount / kSystemCount;
            mapping.m_Systems.push_back(s);
        }
        mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetCachedWriter().Init(&sink);
        writer.TransferRoot(mapping, EnlightenSceneMapping::GetTypeString());
        // The writer is cached, so its last block reaches the byte array here. The readers take
        // their length from bytes.size(), which is final only after this call.
        writer.GetCachedWriter().FinishWriting();
        // The tree is built by passing the same mapping and root type string through a second
        // transfer, so its layout matches the bytes just written.
        TypeTreeBuildTransfer builder(tree, 0);
        builder.SetObjectRange(&mapping, sizeof(mapping));
        builder.TransferRoot(mapping, EnlightenSceneMapping::GetTypeString());
    }
};

StoredMapping& Stored()
{
    static StoredMapping stored;
    return stored;
}

void BM_SceneMappingBinaryRead(benchmark::State& state)
{
    StoredMapping& stored = Stored();
    for (auto _ : state)
    {
        // A fresh mapping on each iteration means the reader fills empty arrays, so allocating and
        // freeing them is part of the measured time.
        EnlightenSceneMapping mapping;
        MemoryCacheReader source(stored.bytes);
        BinaryReadTransfer reader(0);
        reader.GetCachedReader().Init(&source, 0, stored.bytes.size());
        reader.TransferRoot(mapping, EnlightenSceneMapping::GetTypeString());
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(mapping.m_Renderers.data());
    }
}

void BM_SceneMappingSafeRead(benchmark::State& state)
{
    StoredMapping& stored = Stored();
    for (auto _ : state)
    {
        EnlightenSceneMapping mapping;
        MemoryCacheReader source(stored.bytes);
        // Unlike the binary reader, this one is given the stored tree and reads the data by that
        // description. The bytes, the range and the target are the same, so the difference in time
        // comes from the reader.
        SafeReadTransfer reader(stored.tree.Root(), 0);
        reader.InitReader(&source, 0, stored.bytes.size());
        reader.TransferRoot(mapping, EnlightenSceneMapping::GetTypeString());
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(mapping.m_Renderers.data());
    }
}
} // namespace

BENCHMARK(BM_SceneMappingBinaryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneMappingSafeRead)->Unit(benchmark::kMillisecond);
