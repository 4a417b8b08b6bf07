#pragma once
// The stand-in kit's own assembly format, a text the kit's push reads (and nothing else):
//     PKA1
//     graph <name>
//     input <uid> <type> <name>          type: the engine input type, 0 to 10
//     output <uid> <log2 width> <log2 height> <name>
// Lines are separated by '\n'; inputs and outputs belong to the graph above them; UIDs are
// non-zero and unique in one assembly; log2 sizes are 0 to 12. The writer below makes such texts
// for tests, benchmarks and fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

struct ProceduralAssemblyInput
{
    uint32_t uid;
    uint32_t type;
    std::string name;
};
struct ProceduralAssemblyOutput
{
    uint32_t uid;
    uint32_t log2Width;
    uint32_t log2Height;
    std::string name;
};
struct ProceduralAssemblyGraph
{
    std::string name;
    std::vector<ProceduralAssemblyInput> inputs;
    std::vector<ProceduralAssemblyOutput> outputs;
};

std::string WriteProceduralAssembly(const std::vector<ProceduralAssemblyGraph>& graphs);
// False for any text that is not a well-formed assembly.
bool ReadProceduralAssembly(const void* data, size_t size, std::vector<ProceduralAssemblyGraph>& graphs);
// Bytes of a computed output of that pixel format code (the stand-in's table), mip count 0 = full chain.
uint64_t ProceduralKitOutputBytes(uint32_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipCount);
