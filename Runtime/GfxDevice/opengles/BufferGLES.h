#pragma once
// The GLES device buffer: its bytes live in pooled GL buffers that are swapped
// for fresh ones when a rewrite would touch storage the GPU may still read.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Modules/HookCatalog.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class DataBufferGLES;
class BufferGLES;

enum : uint32_t
{
    kBufferGLESVertex = 0x01,
    kBufferGLESIndex = 0x02,
    kBufferGLESComputeKinds = 0x7C,
    kBufferGLESCounterKinds = 0x30,
};

// The compute side of a buffer the device binds for shaders.
struct ComputeBufferGLES
{
    BufferGLES* owner = nullptr;
    uint64_t deviceWord = 0;
    int32_t deviceIndex = -1;
    int32_t randomWriteIndex = -1; // -1 when not bound as a random-write target
    uint64_t deviceValue = 0;
    TextureID textureView = 0; // 0 when the buffer has no texture view
};

// What the buffer needs of the GLES device, which installs these when it starts.
struct BufferGLESDeviceHooks
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/GfxDevice/opengles/BufferGLESDeviceHooks.def"
#undef ENGINE_HOOK
};
void SetBufferGLESDeviceHooks(const BufferGLESDeviceHooks* hooks); // null: none installed

class BufferGLES : public GfxBuffer
{
public:
    // The ID is the device's compute-buffer ID for compute kinds (0 otherwise); it
    // is set before the record is entered so the device's map gets the real key.
    BufferGLES(const GfxBufferDesc& desc, const void* initialData, ComputeBufferID id = 0);
    ~BufferGLES() override;

    // Keeps a usable buffer in the slot, or swaps in one of at least the size.
    void EnsureDataBuffer(DataBufferGLES*& slot, uint64_t size, uint32_t usage);

    DataBufferGLES* GetDataBuffer() const { return m_Data; }
    DataBufferGLES* GetCounterBuffer() const { return m_Counter; }
    uint32_t GetUsage() const { return m_Usage; }
    ComputeBufferGLES* GetComputeRecord() const { return m_Compute; }

    // A write begun by the device: the mapped range, or the CPU copy it fills
    // when the driver cannot map, and where the write starts.
    DataBufferGLES*& DataSlot() { return m_Data; }
    std::vector<uint8_t>& WriteBytes() { return m_WriteBytes; }
    uint64_t GetWriteOffset() const { return m_WriteOffset; }
    bool IsWriteMapped() const { return m_WriteMapped; }
    void BeginWrite(uint64_t offset, bool mapped)
    {
        m_WriteOffset = offset;
        m_WriteMapped = mapped;
    }

private:
    DataBufferGLES* m_Data = nullptr;
    DataBufferGLES* m_Counter = nullptr;
    uint32_t m_Usage = 0;
    ComputeBufferGLES* m_Compute = nullptr;
    std::vector<uint8_t> m_WriteBytes;
    uint64_t m_WriteOffset = 0;
    bool m_WriteMapped = false;
};

// The usage kind of the pooled storage for a buffer description.
uint32_t GetBufferGLESUsage(const GfxBufferDesc& desc);
