// Draw submission on the null device against a plain copy of the same bytes,
// and vertex declaration lookups against a mutex-guarded map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
constexpr int kDraws = 10000;
constexpr int kVectors = 8;
constexpr int kMatrices = 3;
// IDs 100 to 107 name the vectors and 108 to 110 the matrices. ArraySheet and MakeLayout both rely
// on this numbering.
constexpr int kFirstNameID = 100;

// A property sheet whose values sit in arrays indexed by name ID, as a shader
// system's sheet would find them.
class ArraySheet : public GpuProgramPropertySource
{
public:
    ArraySheet()
    {
        for (int i = 0; i < 16 * kVectors; ++i)
            vectors[i] = float(i);
        for (int i = 0; i < 16 * kMatrices; ++i)
            matrices[i] = float(i) * 0.5f;
    }
    // Returns how many values were written, 0 or 1. The kind must fit the ID: 109 asked for as a
    // matrix gives i = 9 and m = 1 and copies the second matrix, while the same ID asked for as a
    // vector gives 0 and leaves the output untouched.
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        const int i = nameID - kFirstNameID;
        // Checked before either copy, so nothing is written when the caller has no room for a
        // value.
        if (maxCount < 1)
            return 0;
        if (kind == kGpuValueVector && i >= 0 && i < kVectors)
        {
            std::memcpy(out, vectors + i * 4, 16);
            return 1;
        }
        const int m = i - kVectors;
        if (kind == kGpuValueMatrix && m >= 0 && m < kMatrices)
        {
            std::memcpy(out, matrices + m * 16, 64);
            return 1;
        }
        return 0;
    }
    bool GetTexture(int, int, int, GfxTextureBinding&) const override { return false; }
    bool GetBuffer(int, uint32_t&) const override { return false; }

    float vectors[16 * kVectors];
    float matrices[16 * kMatrices];
};

GpuProgramParameters MakeLayout()
{
    GpuProgramParameters layout;
    for (int i = 0; i < kVectors; ++i)
        layout.AddVectorParam("_Vector", kFirstNameID + i, i, 0, 4, -1);
    // Each matrix takes four vector slots, so after vectors 0 to 7 the matrices start at 8, 12 and
    // 16. BM_PlainCopyOfDrawBytes builds its headers from the same positions.
    for (int i = 0; i < kMatrices; ++i)
        layout.AddValueParam("_Matrix", kFirstNameID + kVectors + i, kVectors + i * 4, 0, 4, 4, 1, -1);
    // Called once all parameters are in, and before anything asks the layout for its size or
    // values.
    layout.FinishLayout();
    return layout;
}

// state.range(0): 1 when the values come from a sheet, 0 when every value is
// missing (zeros), which leaves only the device's own work.
void BM_NullDeviceDraws(benchmark::State& state)
{
    const bool withSheet = state.range(0) != 0;
    GfxDeviceNull device;
    const GpuProgramParameters layout = MakeLayout();
    ArraySheet sheet;
    GfxBufferDesc desc;
    desc.size = 1024;
    GfxBuffer* vertices = device.CreateBuffer(desc, nullptr, 0);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    dynamic_array<uint8_t> prepared(kMemTempAlloc);
    // Room for one draw's values is set aside before timing, to keep growth of the array out of
    // the loop.
    prepared.reserve(layout.GetValuesSize());
    Matrix4x4f world = Matrix4x4f::identity;
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            // Element 12 is the x translation. Changing it gives each draw a matrix different from
            // the one before.
            world.m_Data[12] = float(draw);
            device.SetWorldMatrix(world);
            prepared.clear();
            layout.PrepareValues(withSheet ? &sheet : nullptr, nullptr, prepared);
            device.DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
        }
        benchmark::DoNotOptimize(prepared.data());
    }
    // The buffer came from this device, so it is given back while the device still exists.
    device.DeleteBuffer(vertices);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_NullDeviceDraws)->Arg(1)->Arg(0);

// The same bytes per draw: the world matrix, then per value a header word and its payload, end words.
void BM_PlainCopyOfDrawBytes(benchmark::State& state)
{
    ArraySheet sheet;
    // A vector takes 4 + 16 bytes and a matrix 4 + 64, so the total is 160 + 204 + 16 = 380 bytes.
    // The pointer steps in the loops below must match these sizes.
    const size_t preparedBytes = size_t(kVectors) * 20 + size_t(kMatrices) * 68 + 16;
    std::vector<uint8_t> prepared(preparedBytes);
    Matrix4x4f world = Matrix4x4f::identity, deviceWorld;
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDraws; ++draw)
        {
            world.m_Data[12] = float(draw);
            std::memcpy(&deviceWorld, &world, sizeof(world));
            uint8_t* out = prepared.data();
            for (int i = 0; i < kVectors; ++i, out += 20)
            {
                const uint32_t header = (1u << 16) | uint32_t(i);
                std::memcpy(out, &header, 4);
                std::memcpy(out + 4, sheet.vectors + i * 4, 16);
            }
            for (int i = 0; i < kMatrices; ++i, out += 68)
            {
                // The position goes in the low half of the word: the third matrix starts at 8 + 2
                // * 4 = 16, which gives 0x10010.
                const uint32_t header = (1u << 16) | uint32_t(kVectors + i * 4);
                std::memcpy(out, &header, 4);
                std::memcpy(out + 4, sheet.matrices + i * 16, 64);
            }
            const uint32_t ends[4] = {0xFFFF, 0, 0xFFFFFFFF, 0};
            // By now out has advanced 364 bytes, so these four words fill exactly the last 16.
            std::memcpy(out, ends, sizeof(ends));
            benchmark::DoNotOptimize(prepared.data());
            benchmark::DoNotOptimize(&deviceWorld);
            // Makes the compiler treat the written memory as read, so it can't drop the copies of
            // one draw because the next overwrites them.
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_PlainCopyOfDrawBytes);

constexpr int kLayouts = 32;

// The second channel's value 12 + n differs for each n, so the 32 keys are all distinct. The
// initial braces zero the remaining channels, which leaves no random contents to affect
// comparisons.
VertexChannelsLayout LayoutNumber(int n)
{
    VertexChannelsLayout layout{};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, uint8_t(12 + n), 0, 3};
    layout.channels[7].dimension = uint8_t(n & 3);
    return layout;
}

// Creating and destroying are a plain new and delete, so no graphics API takes part in the
// measurements.
class BenchCache : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout&) override { return new VertexDeclaration(); }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

// These globals are shared by the benchmark threads. They are filled before the timed loops and
// only read during them; the mutex guards the reference map's lookups.
BenchCache* g_Cache = nullptr;
std::mutex g_ReferenceMutex;
std::map<VertexChannelsLayout, VertexDeclaration*>* g_Reference = nullptr;
std::vector<VertexChannelsLayout> g_Keys;

void SetUpDeclarations(const benchmark::State& state)
{
    if (state.thread_index() != 0)
        return;
    g_Keys.clear();
    for (int i = 0; i < kLayouts; ++i)
        g_Keys.push_back(LayoutNumber(i));
    g_Cache = new BenchCache();
    g_Reference = new std::map<VertexChannelsLayout, VertexDeclaration*>();
    // The map borrows the cache's pointers and doesn't own them, so both benchmarks look up the
    // very same declarations.
    for (const VertexChannelsLayout& key : g_Keys)
        (*g_Reference)[key] = g_Cache->GetVertexDeclaration(key);
    // Steady state of a running game: every layout merged.
    g_Cache->MergePending();
}

void TearDownDeclarations(const benchmark::State& state)
{
    if (state.thread_index() != 0)
        return;
    // Clear runs while the object is still a complete BenchCache, so the declarations go through
    // its own destroy function. Once the base destructor runs, a virtual call no longer reaches
    // that override.
    g_Cache->Clear();
    delete g_Cache;
    delete g_Reference;
    g_Cache = nullptr;
    g_Reference = nullptr;
}

void BM_DeclarationCacheLookups(benchmark::State& state)
{
    // Thread 0 starts at key 0 and thread 1 at key 7, so the two walk the keys from different
    // places.
    int i = state.thread_index() * 7;
    for (auto _ : state)
    {
        // The mask stands in for a modulo and wraps 33 to 1. It works only while kLayouts is a
        // power of two.
        benchmark::DoNotOptimize(g_Cache->GetVertexDeclaration(g_Keys[i & (kLayouts - 1)]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeclarationCacheLookups)->Threads(2)->Setup(SetUpDeclarations)->Teardown(TearDownDeclarations)->UseRealTime();

void BM_MutexMapLookups(benchmark::State& state)
{
    int i = state.thread_index() * 7;
    for (auto _ : state)
    {
        VertexDeclaration* found;
        {
            std::lock_guard<std::mutex> lock(g_ReferenceMutex);
            // The result of find is used without a check, because the setup entered every key. The
            // lock covers just the lookup and is released before the pointer is used.
            found = g_Reference->find(g_Keys[i & (kLayouts - 1)])->second;
        }
        benchmark::DoNotOptimize(found);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexMapLookups)->Threads(2)->Setup(SetUpDeclarations)->Teardown(TearDownDeclarations)->UseRealTime();
} // namespace
