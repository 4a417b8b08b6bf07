#pragma once
// A recorded run of device commands replayed at every call. Values that must be
// fresh at each call (properties, built-ins) are patch points into the bytes.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GfxDeviceClient;
class GpuProgramPropertySource;

enum GfxPatchKind
{
    kGfxPatchFloat = 0,
    kGfxPatchVector = 1,
    kGfxPatchMatrix = 2,
    kGfxPatchTexture = 3,
    kGfxPatchInteger = 4,
    kGfxPatchKindCount = 5,
};

// Bytes per element of each kind; a texture binding is an 8-byte texture value and a 4-byte value.
extern const uint32_t kGfxPatchElementSize[kGfxPatchKindCount];

// Built-in kinds in bits 30-31 of a source's low word.
enum GfxPatchBuiltin
{
    kGfxPatchBuiltinVector = 1,
    kGfxPatchBuiltinMatrix = 2,
    kGfxPatchBuiltinTexture = 3,
};

struct GfxDisplayListPatch
{
    uint64_t offset; // where the value goes in the recorded bytes
    // Low word: a name or a built-in index; high word: the value's offset in
    // the call's sheet, negative when it is looked up by name.
    uint64_t source;
    // Value patches: the elements the property may hold, then how many to write.
    // Texture patches: the two selectors of the binding. Integer patches: the
    // name and its value offset (-1: looked up by name).
    uint32_t word0;
    uint32_t word1;

    static GfxDisplayListPatch Value(uint64_t offset, uint64_t source, uint16_t arraySize, uint16_t count)
    {
        return {offset, source, arraySize, count};
    }
    static GfxDisplayListPatch Texture(uint64_t offset, uint64_t source, uint32_t index, uint32_t samplerIndex)
    {
        return {offset, source, index, samplerIndex};
    }
    static GfxDisplayListPatch Integer(uint64_t offset, uint32_t name, int32_t valueOffset)
    {
        return {offset, 0, name, uint32_t(valueOffset)};
    }
    static uint64_t Named(uint32_t name) { return (uint64_t(0xFFFFFFFFu) << 32) | name; }
    static uint64_t AtOffset(uint32_t name, uint32_t valueOffset) { return (uint64_t(valueOffset) << 32) | name; }
    static uint64_t Builtin(GfxPatchBuiltin kind, uint32_t index)
    {
        return (uint64_t(0xFFFFFFFFu) << 32) | (uint32_t(kind) << 30) | (index & 0x3FFFFFFFu);
    }
};

// The patch points of one recording, one array per kind.
struct GfxDisplayListPatches
{
    dynamic_array<GfxDisplayListPatch> kinds[kGfxPatchKindCount];
    // Elements over all patches of the float, vector and matrix kinds.
    uint32_t valueTotals[3] = {0, 0, 0};

    void Clear();
    void Add(GfxPatchKind kind, const GfxDisplayListPatch& patch);
    // Bytes one patch takes in the recorded bytes and in a call's value block.
    static uint32_t PatchSize(int kind, const GfxDisplayListPatch& patch);
    // Bytes of a kind's value block in a call.
    uint32_t BlockSize(int kind) const;
};

// Writes one patch's value (PatchSize bytes) for a call with `sheet` (may be null).
void EvaluateGfxPatch(int kind, const GfxDisplayListPatch& patch, GfxDevice& device,
                      const GpuProgramPropertySource* sheet, uint8_t* out);

class ThreadedDisplayList : public ThreadSharedObject<ThreadedDisplayList>
{
public:
    ThreadedDisplayList(MemoryLabel label, GfxDeviceClient& client, const void* bytes, uint32_t size,
                        const GfxDisplayListPatches& patches, int stencilRef);
    virtual ~ThreadedDisplayList() = default;

    // Plays the list with the values of this call's sheet (may be null).
    virtual void Call(const GpuProgramPropertySource* properties);

    dynamic_array<uint8_t>& GetBytes() { return m_Bytes; }
    const GfxDisplayListPatches& GetPatches() const { return m_Patches; }
    int GetStencilRef() const { return m_StencilRef; }
    // Which stages the list leaves with a program; hasShaders false: it sets none.
    void SetShaderStages(bool hasShaders, const uint8_t* stageBytes);
    bool HasShaders() const { return m_HasShaders; }
    const uint8_t* GetStageBytes() const { return m_StageBytes; }
    // Copies a call's value block of one kind into the recorded bytes.
    void ApplyBlock(int kind, const uint8_t* block);

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Bytes;
    GfxDisplayListPatches m_Patches;
    int m_StencilRef;
    bool m_HasShaders = false;
    uint8_t m_StageBytes[kShaderStageCount] = {};
};
