// Display lists of the threaded device: patch points, their evaluation for a
// call, and the list object that the client calls and the worker replays.
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

// Bytes per element, indexed by patch kind, so the order must follow GfxPatchKind. Kinds up to
// kGfxPatchMatrix hold arrays, with the element count in word1; the later ones hold a single
// element per patch.
const uint32_t kGfxPatchElementSize[kGfxPatchKindCount] = {4, 16, 64, sizeof(GfxTextureBinding), 4};

void GfxDisplayListPatches::Clear()
{
    for (auto& kind : kinds)
        kind.clear();
    // The totals have to go with the lists, since BlockSize() relies on them rather than on the
    // patches.
    std::fill(std::begin(valueTotals), std::end(valueTotals), 0u);
}

void GfxDisplayListPatches::Add(GfxPatchKind kind, const GfxDisplayListPatch& patch)
{
    kinds[kind].push_back(patch);
    // For value kinds word1 is a count; for the other kinds it means something else and must not
    // be summed.
    if (kind <= kGfxPatchMatrix)
        valueTotals[kind] += patch.word1;
}

uint32_t GfxDisplayListPatches::PatchSize(int kind, const GfxDisplayListPatch& patch)
{
    return kind <= kGfxPatchMatrix ? patch.word1 * kGfxPatchElementSize[kind] : kGfxPatchElementSize[kind];
}

// Equals the sum of PatchSize() over the kind's patches: two vector patches of 2 and 3 elements
// give 5 * 16 = 80 bytes. ApplyBlock() steps through a block by PatchSize(), so the two have to
// agree.
uint32_t GfxDisplayListPatches::BlockSize(int kind) const
{
    if (kind <= kGfxPatchMatrix)
        return valueTotals[kind] * kGfxPatchElementSize[kind];
    return uint32_t(kinds[kind].size()) * kGfxPatchElementSize[kind];
}

namespace
{
// The top two bits of the low half mark a built-in value, so 0x40000003 is entry 3 of built-in
// type 1. All ones is excluded although its top bits are set.
bool IsBuiltinSource(uint64_t source)
{
    const uint32_t low = uint32_t(source);
    return low != 0xFFFFFFFFu && (low & 0xC0000000u) != 0;
}

// The sheet's value bytes from `offset` on, or null when the sheet has none there.
const uint8_t* SheetBytesAt(const GpuProgramPropertySource* sheet, uint32_t offset, uint32_t& available)
{
    uint32_t size = 0;
    const uint8_t* bytes = sheet ? sheet->GetValueBytes(size) : nullptr;
    // Testing the offset first keeps the subtraction from wrapping. Offset 12 in 20 bytes leaves
    // 8; offset 20 leaves none and gives null.
    available = bytes && offset < size ? size - offset : 0;
    return available ? bytes + offset : nullptr;
}

// Copies at most `count` whole elements; returns how many.
uint32_t CopyElements(uint8_t* out, const uint8_t* source, uint32_t available, uint32_t count, uint32_t elementSize)
{
    // The division drops a partial element: 40 bytes hold two 16-byte vectors, and the remaining 8
    // bytes are not copied.
    const uint32_t copied = source ? std::min(count, available / elementSize) : 0;
    if (copied)
        std::memcpy(out, source, size_t(copied) * elementSize);
    return copied;
}

// Returns how many leading elements of `out` were written, from 0 to word1; the caller fills in
// the rest.
uint32_t EvaluateValues(int kind, const GfxDisplayListPatch& patch, GfxDevice& device,
                        const GpuProgramPropertySource* sheet, uint8_t* out)
{
    const uint32_t elementSize = kGfxPatchElementSize[kind];
    const uint32_t count = patch.word1;
    if (IsBuiltinSource(patch.source))
    {
        const uint32_t low = uint32_t(patch.source);
        const uint32_t builtin = low >> 30;
        GfxDeviceState& state = device.GetBuiltinState();
        const uint8_t* block = nullptr;
        uint32_t blockSize = 0, entrySize = 0;
        if (builtin == kGfxPatchBuiltinVector)
        {
            block = reinterpret_cast<const uint8_t*>(state.vectors);
            blockSize = sizeof(state.vectors);
            entrySize = sizeof(state.vectors[0]);
        }
        else if (builtin == kGfxPatchBuiltinMatrix)
        {
            block = reinterpret_cast<const uint8_t*>(state.matrices);
            blockSize = sizeof(state.matrices);
            entrySize = sizeof(state.matrices[0]);
        }
        // Computed in 64 bits, because a 30-bit index times a 64-byte matrix does not fit in 32
        // bits and a wrapped value could pass the range check.
        const uint64_t start = uint64_t(low & 0x3FFFFFFFu) * entrySize;
        if (block == nullptr || start >= blockSize)
            return 0;
        // A count that runs past the end of the block is cut there: four vectors starting two
        // before the end yield 2.
        return CopyElements(out, block + start, uint32_t(blockSize - start), count, elementSize);
    }
    // The upper half of the source is a signed byte offset into the sheet's values; a negative one
    // means a lookup by the name in the lower half.
    const int32_t valueOffset = int32_t(patch.source >> 32);
    if (valueOffset < 0)
    {
        if (sheet == nullptr || count == 0)
            return 0;
        const int has = sheet->GetValues(int(uint32_t(patch.source)), GpuValueKind(kind), out, int(count));
        // The result decides where the caller starts filling, so it is held between 0 and the
        // count.
        return uint32_t(std::clamp(has, 0, int(count)));
    }
    uint32_t available = 0;
    const uint8_t* values = SheetBytesAt(sheet, uint32_t(valueOffset), available);
    // Here word0 is a second limit on the elements taken: with word0 = 3 and word1 = 4, at most
    // three are copied and the fourth gets the default.
    return CopyElements(out, values, available, std::min<uint32_t>(count, patch.word0), elementSize);
}
} // namespace

// `out` needs room for PatchSize() bytes, and that many are written even when the source is
// absent, so a replay never keeps a value from an earlier call.
void EvaluateGfxPatch(int kind, const GfxDisplayListPatch& patch, GfxDevice& device,
                      const GpuProgramPropertySource* sheet, uint8_t* out)
{
    if (kind <= kGfxPatchMatrix)
    {
        const uint32_t elementSize = kGfxPatchElementSize[kind];
        const uint32_t copied = EvaluateValues(kind, patch, device, sheet, out);
        // Missing elements: zeros, and for matrices the identity so that a draw through a list matches a direct one.
        for (uint32_t i = copied; i < patch.word1; ++i)
        {
            uint8_t* element = out + size_t(i) * elementSize;
            if (kind == kGfxPatchMatrix)
                std::memcpy(element, &Matrix4x4f::identity, elementSize);
            else
                std::memset(element, 0, elementSize);
        }
        return;
    }
    if (kind == kGfxPatchTexture)
    {
        GfxTextureBinding binding;
        // Clears padding as well, since the whole struct is copied out as bytes; a texture that is
        // not found goes out as zeros.
        std::memset(static_cast<void*>(&binding), 0, sizeof(binding));
        const uint32_t low = uint32_t(patch.source);
        if (IsBuiltinSource(patch.source))
        {
            const uint32_t index = low & 0x3FFFFFFFu;
            if ((low >> 30) == kGfxPatchBuiltinTexture && index < kBuiltinTextureCount)
            {
                binding.texture = device.GetBuiltinState().textures[index].texture;
                // Packs both words into one number: word0 = 2 and word1 = 3 give 0x00030002.
                binding.unit = int32_t((patch.word0 & 0xFFFF) | (patch.word1 << 16));
            }
        }
        // Textures are looked up by name whatever offset the patch names.
        else if (sheet)
            sheet->GetTexture(int(low), int(patch.word0), int(patch.word1), binding);
        std::memcpy(out, &binding, sizeof(binding));
        return;
    }
    // Integers.
    uint32_t value = 0;
    // Integer patches use the words differently: word1 is the signed offset and word0 the name for
    // the lookup.
    const int32_t valueOffset = int32_t(patch.word1);
    if (valueOffset < 0)
    {
        if (sheet == nullptr || !sheet->GetBuffer(int(patch.word0), value))
            value = 0;
    }
    else
    {
        uint32_t available = 0;
        const uint8_t* bytes = SheetBytesAt(sheet, uint32_t(valueOffset), available);
        // Needs all four bytes; with fewer left in the sheet the value stays 0.
        if (bytes && available >= sizeof(value))
            std::memcpy(&value, bytes, sizeof(value));
    }
    std::memcpy(out, &value, sizeof(value));
}

ThreadedDisplayList::ThreadedDisplayList(MemoryLabel label, GfxDeviceClient& client, const void* bytes, uint32_t size,
                                         const GfxDisplayListPatches& patches, int stencilRef)
    : ThreadSharedObject<ThreadedDisplayList>(label), m_Client(client), m_Bytes(label), m_StencilRef(stencilRef)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_Bytes.assign(first, first + size);
    // Going through Add() rebuilds the totals along with the lists. Bytes and patches are copied,
    // so the caller may clear its own afterwards.
    for (int kind = 0; kind < kGfxPatchKindCount; ++kind)
        for (const GfxDisplayListPatch& patch : patches.kinds[kind])
            m_Patches.Add(GfxPatchKind(kind), patch);
}

void ThreadedDisplayList::SetShaderStages(bool hasShaders, const uint8_t* stageBytes)
{
    m_HasShaders = hasShaders;
    // Copies the full size of m_StageBytes even without shaders, so the caller must always pass
    // that many bytes.
    std::memcpy(m_StageBytes, stageBytes, sizeof(m_StageBytes));
}

// Nothing is evaluated or patched here; the client gets the list and the property source together.
void ThreadedDisplayList::Call(const GpuProgramPropertySource* properties) { m_Client.CallDisplayList(*this, properties); }

// Writes evaluated values over the recorded commands in place, where they stay until the next
// block of that kind. The block must hold the values back to back in list order: vector patches of
// 2 and 1 elements take bytes 0 to 31 and 32 to 47. Neither the block's length nor the patch
// offsets are checked, so the block must be BlockSize() bytes long and each patch must lie within
// m_Bytes.
void ThreadedDisplayList::ApplyBlock(int kind, const uint8_t* block)
{
    for (const GfxDisplayListPatch& patch : m_Patches.kinds[kind])
    {
        const uint32_t size = GfxDisplayListPatches::PatchSize(kind, patch);
        std::memcpy(m_Bytes.data() + patch.offset, block, size);
        block += size;
    }
}
