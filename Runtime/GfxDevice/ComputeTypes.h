#pragma once
// Records the compute path hands to the device: the resources a kernel binds
// before a dispatch, the description of a plain compute uniform and what a
// device reads back of a compiled compute program.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A kernel's bindings for one dispatch. Each list holds at most
// kMaxEntries entries; the render thread's copy has room for no more.
struct ComputeResourceBindings
{
    enum
    {
        kMaxEntries = 16,
        // A read-write binding with this bit set names a texture image unit;
        // clear, it names a storage buffer binding.
        kBindTextureFlag = 0x80000000u,
    };

    struct Texture
    {
        TextureID texture = 0;
        uint32_t dimension = 0;   // texture dimension code
        uint32_t bindPoint = 0;   // unit in the low 16 bits, sampler slot in the high 16 bits
    };
    struct Buffer
    {
        ComputeBufferID buffer = 0;
        uint32_t bindPoint = 0;
        uint64_t offset = 0;
    };
    struct ReadWrite
    {
        int32_t id = 0;           // a TextureID or a ComputeBufferID, by bindPoint's top bit
        uint32_t bindPoint = 0;   // see kBindTextureFlag
        uint32_t mipLevel = 0;
        uint32_t flags = 0;
        uint64_t offset = 0;
    };

    uint32_t textureCount = 0;
    Texture textures[kMaxEntries];
    uint32_t samplerCount = 0;
    uint32_t samplers[kMaxEntries] = {};
    uint32_t bufferCount = 0;
    Buffer buffers[kMaxEntries];
    uint32_t readWriteCount = 0;
    ReadWrite readWrites[kMaxEntries];
};

// A plain (non-block) uniform of a compute kernel, for devices that set
// compute parameters one by one.
struct ComputeParameterDesc
{
    int32_t kind = 0;        // value type code of the uniform
    int32_t location = -1;
    int32_t arraySize = 0;
    int32_t rowCount = 1;
    int32_t columnCount = 1;
};

// What a device reads of a compiled compute program: the kernel's named
// bindings, the layouts of its uniform blocks and its plain uniforms.
struct ComputeNamedBinding
{
    core::string name;
    int32_t binding = -1; // unit, binding point or block binding; -1 none
    int32_t sampler = -1; // textures only: the sampler unit, -1 none
};

struct ComputeKernelDesc
{
    int32_t threadGroupSize[3] = {0, 0, 0};
    std::vector<ComputeNamedBinding> constantBuffers;
    std::vector<ComputeNamedBinding> textures;
    std::vector<ComputeNamedBinding> buffers;
    std::vector<ComputeNamedBinding> randomWrites;
    // Per random-write entry, the binding the kernel's user assigned (-1 none yet).
    std::vector<int32_t> randomWriteBindings;
};

struct ComputeConstantMember
{
    core::string name;
    uint32_t type = 0; // the driver's type code
    int32_t offset = 0;
    int32_t arraySize = 0;
};

struct ComputeConstantBufferDesc
{
    core::string name;
    int32_t size = 0;
    std::vector<ComputeConstantMember> members;
};

struct ComputeUniformDesc
{
    core::string name;
    uint32_t type = 0; // the driver's type code
    ComputeParameterDesc parameter;
};

// The three records ResolveComputeProgramResources fills; with updateOnly the
// kernel's existing lists are kept and only their bindings refreshed.
struct ComputeProgramResources
{
    ComputeKernelDesc* kernel = nullptr;
    std::vector<ComputeConstantBufferDesc>* constantBuffers = nullptr;
    std::vector<ComputeUniformDesc>* uniforms = nullptr;
    bool updateOnly = false;
};
