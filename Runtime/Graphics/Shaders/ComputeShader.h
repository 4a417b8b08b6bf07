#pragma once
// Compute shaders at run time: per-device variants of kernels with their binding lists, the
// constant-buffer memory parameter setters write into, per-kernel binding tables, and the dispatch
// that hands all of it to the graphics device. Nothing loads compute shaders; their owner fills the
// variants and then builds the kernels of the running device.
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/GfxDevice/ComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxBuffer;

// The renderer kind that stands for "whatever device is running".
constexpr int32_t kComputeRendererRunningDevice = 23;
// Tables of a kind hold at most this many entries (the device's own limit).
constexpr int kMaxComputeBindings = ComputeResourceBindings::kMaxEntries;

struct ComputeShaderParam
{
    int32_t nameID = -1;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 1;
    int32_t columnCount = 1;
};

struct ComputeShaderConstantBuffer
{
    int32_t nameID = -1;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

// A binding of a kernel: the name it binds and where the device finds it. For textures `extra` is the
// sampler slot (-1 none) and `dimension` the texture dimension code; other kinds leave them alone.
struct ComputeShaderResource
{
    int32_t nameID = -1;
    int32_t bindPoint = 0;
    int32_t extra = -1;
    int32_t dimension = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(ComputeShaderResource) == 20);

struct ComputeShaderSampler
{
    int32_t nameID = -1;
    int32_t bindPoint = 0;
};
static_assert(sizeof(ComputeShaderSampler) == 8);

struct ComputeShaderKernel
{
    int32_t nameID = -1;
    // Constant buffers the kernel reads: the layout's name and its binding point.
    std::vector<ComputeShaderResource> constantBuffers;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderSampler> samplers;
    std::vector<ComputeShaderResource> buffers;
    std::vector<ComputeShaderResource> readWrites;
    std::vector<uint8_t> code;
};

struct ComputeShaderVariant
{
    int32_t renderer = 0;
    int32_t level = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderConstantBuffer> constantBuffers;
    uint8_t flags = 0;
};

// A plain uniform of a kernel for devices that set parameters one by one.
struct ComputeUniformEntry
{
    int32_t nameID = -1;
    ComputeParameterDesc parameter;
};
static_assert(sizeof(ComputeUniformEntry) == 24);

// What the running device's kernels carry between setters and dispatches.
struct ComputeKernelRuntime
{
    ComputeProgramHandle program;
    const ComputeShaderKernel* kernel = nullptr;
    // Per constant buffer of the variant, its binding point in this kernel; negative when unused.
    int32_t constantBufferBindings[kMaxComputeBindings];
    uint32_t textureMipLevels[kMaxComputeBindings] = {};
    // Texture, buffer and read-write slots in the device's form; a read-write slot holds a texture
    // when kBindTextureFlag is set in its flags (and, for the device, in its bind point).
    ComputeResourceBindings bindings;
    std::vector<ComputeUniformEntry> uniforms;
};

class ComputeShader
{
public:
    explicit ComputeShader(int32_t instanceID = 0) : m_InstanceID(instanceID) {}
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    int32_t GetInstanceID() const { return m_InstanceID; }
    // A deque: kernels point into their variant, and appending one must not move the others.
    std::deque<ComputeShaderVariant>& GetVariants() { return m_Variants; }

    // Never fails: an absent variant is appended empty.
    ComputeShaderVariant& GetCompatibleVariant(int32_t renderer, int32_t level);
    // Builds the running device's kernels and constant buffers from its variant, dropping what an
    // earlier build made. A kernel whose code the device refuses, or with more bindings of a kind than
    // a table holds, stays without a program.
    void CreateKernels();
    void DestroyKernels();

    int GetKernelCount() const { return int(m_Kernels.size()); }
    const ComputeKernelRuntime& GetKernel(int index) const { return m_Kernels[size_t(index)]; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const std::vector<uint8_t>& GetConstantMemory() const { return m_ConstantMemory; }

    bool SetValueParam(int32_t nameID, int byteCount, const void* data);
    bool SetTextureParam(int kernelIndex, int32_t nameID, TextureID texture, int mipLevel);
    bool SetBufferParam(int kernelIndex, int32_t nameID, ComputeBufferID bufferHandle);
    bool DispatchComputeShader(int kernelIndex, int x, int y, int z);
    bool DispatchComputeShaderIndirect(int kernelIndex, ComputeBufferID arguments, uint32_t argumentsOffset);

private:
    bool PrepareKernel(int kernelIndex);
    void ClearKernelDirtyBits(const ComputeKernelRuntime& kernel);

    int32_t m_InstanceID;
    std::deque<ComputeShaderVariant> m_Variants;
    std::vector<ComputeKernelRuntime> m_Kernels;
    std::vector<uint8_t> m_ConstantMemory;
    uint32_t m_ConstantOffsets[kMaxComputeBindings] = {};
    uint32_t m_ConstantSizes[kMaxComputeBindings] = {};
    ConstantBufferHandle m_ConstantHandles[kMaxComputeBindings];
    int m_ConstantCount = 0;
    uint32_t m_DirtyMask = 0;
};

// A buffer compute kernels write, as far as its counter operations need it.
struct ComputeBuffer
{
    enum : uint8_t
    {
        kAppend = 1u << 1,
        kCounter = 1u << 2,
    };
    uint8_t flags = 0;
    GfxBuffer* buffer = nullptr;

    ComputeBufferID GetBufferHandle() const;
    bool HasCounter() const { return (flags & (kAppend | kCounter)) != 0; }

    static void SetCounterValue(ComputeBuffer* target, uint32_t value);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffsetBytes);
};
