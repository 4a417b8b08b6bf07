// Loading a shader of 64 sub-programs whose program data is 256 KiB: the binary read of the whole
// stored record (parsed form, blob index, the device's entry decoded) next to what no loader can
// beat, LZ4_decompress_safe of the same block plus the memcpy of its compressed bytes. The
// sub-programs are stored as OpenGL ES ones are (the device reflects their parameters); a second
// record gives every variant parameter, constant buffer and sampler records besides.
#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
const size_t kProgramDataSize = 256 * 1024;
const int kVariantsPerStage = 32;

// GLSL-like text: repetitive as compiled programs are, with enough varying numbers that LZ4 does
// real work.
std::vector<uint8_t> MakeProgramData()
{
    std::vector<uint8_t> data;
    data.reserve(kProgramDataSize);
    char line[128];
    for (uint32_t i = 0; data.size() < kProgramDataSize; ++i)
    {
        const int length = std::snprintf(line, sizeof(line),
                                         "uniform highp vec4 _Param%u; v%u = orvix_MatrixVP * vec4(p%u.xyz, %u.0);\n",
                                         i % 977, i % 61, (i * 7) % 13, (i * 2654435761u) % 1000);
        data.insert(data.end(), line, line + length);
    }
    data.resize(kProgramDataSize);
    return data;
}

dynamic_array<uint8_t> WriteShaderRecord(const ShaderBlobIndex& blob, bool parameterRecords)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    shader->SetName("Benchmark/Lit");
    shader->GetParsedForm() = MakeSampleParsedShader(kVariantsPerStage, parameterRecords);
    shader->SetAuthoredBlob(blob);
    dynamic_array<uint8_t> record(kMemTempAlloc);
    MemoryCacheWriter sink(record);
    BinaryWriteTransfer write;
    write.GetCachedWriter().Init(&sink);
    shader->TransferBinaryWrite(write);
    write.GetCachedWriter().FinishWriting();
    DestroyObjectImmediate(shader, true);
    return record;
}

struct ShaderBenchmarkFixture
{
    ShaderBenchmarkFixture()
    {
        // The engine loads with its allocators set up, not through the start-up fallback heap.
        MemoryManager::InitializeMainThreadAllocators();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        programData = MakeProgramData();
        blob = MakeSampleBlob({9}, {programData});
        glesRecord = WriteShaderRecord(blob, false);
        fullRecord = WriteShaderRecord(blob, true);
    }

    ObjectRegistryTestScope scope;
    ShaderRegistriesTestScope registries;
    std::vector<uint8_t> programData;
    ShaderBlobIndex blob;
    dynamic_array<uint8_t> glesRecord = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> fullRecord = dynamic_array<uint8_t>(kMemTempAlloc);
};

ShaderBenchmarkFixture& Fixture()
{
    static ShaderBenchmarkFixture* fixture = new ShaderBenchmarkFixture();
    return *fixture;
}

// Shaders are loaded a few at a time, so that pausing the clock to unload them costs little
// next to the loads.
const int kShadersPerRound = 1;

void LoadShaderRecord(benchmark::State& state, dynamic_array<uint8_t>& record)
{
    Shader* shaders[kShadersPerRound];
    for (auto _ : state)
    {
        for (Shader*& shader : shaders)
        {
            shader = static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
            MemoryCacheReader source(record);
            BinaryReadTransfer read(0, kMemBaseObject);
            read.GetCachedReader().Init(&source, 0, record.size());
            shader->TransferBinaryRead(read);
            read.GetCachedReader().End();
            benchmark::DoNotOptimize(shader->GetProgramData().data());
        }
        // Unloading is not loading.
        state.PauseTiming();
        for (Shader* shader : shaders)
        {
            if (shader->GetProgramData().size() != kProgramDataSize)
                state.SkipWithError("the program data did not load");
            DestroyObjectImmediate(shader, true);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kShadersPerRound * int64_t(kProgramDataSize));
    state.counters["record_bytes"] = double(record.size());
    state.counters["sub_programs"] = double(2 * kVariantsPerStage);
}

void BM_ShaderLoad(benchmark::State& state)
{
    LoadShaderRecord(state, Fixture().glesRecord);
}
BENCHMARK(BM_ShaderLoad);

void BM_ShaderLoadWithParameterRecords(benchmark::State& state)
{
    LoadShaderRecord(state, Fixture().fullRecord);
}
BENCHMARK(BM_ShaderLoadWithParameterRecords);

void BM_Lz4DecodeAndCopyReference(benchmark::State& state)
{
    ShaderBenchmarkFixture& fixture = Fixture();
    const dynamic_array<uint8_t>& block = fixture.blob.compressedBlob;
    std::vector<uint8_t> copy(block.size());
    std::vector<uint8_t> decoded(kProgramDataSize);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), block.data(), block.size());
        benchmark::ClobberMemory();
        const int produced =
            LZ4_decompress_safe(reinterpret_cast<const char*>(copy.data()), reinterpret_cast<char*>(decoded.data()),
                                int(copy.size()), int(decoded.size()));
        if (produced != int(kProgramDataSize))
            state.SkipWithError("the block did not decode");
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProgramDataSize));
    state.counters["block_bytes"] = double(block.size());
}
BENCHMARK(BM_Lz4DecodeAndCopyReference);
} // namespace
