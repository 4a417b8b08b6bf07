// Program binding and constant data of the Metal device's draws: each program
// change starts a block, the prepared values are written into it, and every draw
// binds the block and writes on into a copy.
#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantAllocator.h"
#include "StandIns/Metal/MTLDevice.h"

namespace
{
// Indexed by a value's GetKind(), 0 to 2. The buffer sizing, the walk over prepared values and the
// copy from a property source all multiply by these entries, so they must agree with how the
// prepared values are packed.
const uint32_t kMetalValueElementSize[3] = {4, 16, 64}; // float, vector, matrix

// Bytes a constant buffer needs: up to the end of its furthest value or built-in matrix
// (the object matrices are not among its values), at least what reflection reported.
uint32_t MetalConstantBufferSize(const GpuProgramParameters& layout, size_t cbIndex)
{
    const GpuProgramParameters::ConstantBuffer& buffer = layout.GetConstantBuffers()[cbIndex];
    // A reported size of zero or less counts as 0; cast directly, a negative one would become a
    // huge unsigned size.
    uint32_t size = buffer.size > 0 ? uint32_t(buffer.size) : 0;
    for (const GpuProgramParameters::ValueParameter& value : buffer.values)
    {
        // An array of two matrices at index 32 ends at 32 + 2 * 64 = 160, so a buffer reported as
        // 96 bytes grows to 160.
        const uint32_t end =
            uint32_t(value.index) + uint32_t(value.ElementCount()) * kMetalValueElementSize[value.GetKind()];
        size = end > size ? end : size;
    }
    for (int which = 0; which < kBuiltinInstanceMatrixCount; ++which)
    {
        // A matrix at location 128 needs 192 bytes. Without this pass a matrix behind the last
        // listed value would lie outside the size, and WriteBuiltinMatrices would skip it.
        const GpuProgramParameters::InstanceMatrix& matrix = layout.GetInstanceMatrix(which);
        if (matrix.location >= 0 && matrix.constantBufferIndex == int(cbIndex))
            size = std::max(size, uint32_t(matrix.location) + 64);
    }
    return size;
}

// Steps over one list of prepared values (header, payload, ..., end word); calls write per value.
template <typename Write>
const uint8_t* MetalWalkValues(const uint8_t* at, const dynamic_array<GpuProgramParameters::ValueParameter>& values,
                               Write write)
{
    // The layout, not the data, says how many values follow. The bytes must therefore have been
    // prepared from this same layout, or each later header is read from the wrong place.
    for (const GpuProgramParameters::ValueParameter& value : values)
    {
        uint32_t header;
        // memcpy reads the word at whatever alignment the packed bytes have.
        std::memcpy(&header, at, 4);
        // The element count sits in the upper half of the header: 0x00030000 means three elements,
        // which for vectors is 48 payload bytes and a step of 52.
        const uint32_t count = header >> 16;
        const uint32_t bytes = count * kMetalValueElementSize[value.GetKind()];
        write(value, at + 4, bytes);
        at += 4 + bytes;
    }
    return at + 4; // the end word
}
} // namespace

// Raises the layout's size to what the device itself writes into three buffers it knows by name
// ID. BeginGraphicsBlock reserves this size and the writers check against it, so they must all ask
// here rather than use the reflected size.
uint32_t GfxDeviceMetal::ConstantBufferSize(const GpuProgramParameters& layout, size_t cbIndex) const
{
    const uint32_t size = MetalConstantBufferSize(layout, cbIndex);
    const int nameID = layout.GetConstantBuffers()[cbIndex].nameID;
    // CopyImage is given a target address and no size, so the place must hold the whole image.
    if (nameID == m_StereoGlobalsNameID)
        return std::max<uint32_t>(size, uint32_t(kStereoImageSize));
    // Eight bytes for the two 32-bit words that BindDrawCallInfo copies.
    if (nameID == m_DrawCallInfoNameID)
        return std::max<uint32_t>(size, 8);
    return nameID == m_StereoEyeIndexNameID ? std::max<uint32_t>(size, 4) : size;
}

// Writes the sub-draw's two words into each vertex or fragment buffer named for them, binds those
// buffers and then moves on to a copy of the block. The draw encoded after the return still reads
// the old bytes, because the encoder keeps the offset bound before the copy.
void GfxDeviceMetal::BindDrawCallInfo(MTLRenderCommandEncoder& encoder, uint32_t value, uint32_t instanceCount)
{
    // An instance count of 0 is written as 1.
    const uint32_t info[2] = {value, std::max<uint32_t>(instanceCount, 1)};
    bool any = false;
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (const GpuProgramParameters::ConstantBuffer& buffer : layout->GetConstantBuffers())
            {
                // Stays null for other buffers, for those without a binding index and for those
                // the allocator has no address for; such buffers are passed over.
                uint8_t* target = buffer.nameID == m_DrawCallInfoNameID && buffer.bindIndex >= 0
                                      ? m_Constants->BufferAddress(stage, buffer.bindIndex)
                                      : nullptr;
                if (!target)
                    continue;
                std::memcpy(target, info, sizeof(info));
                BindConstantBuffer(encoder, stage, buffer.bindIndex);
                // Without a matching buffer nothing was bound, so no copy of the block is spent on
                // this sub-draw.
                any = true;
            }
    // The bound bytes stay as they are for this sub-draw; the next one writes into a copy.
    if (any)
        m_Constants->CloneBlock();
}

// BindConstantBlocks calls this before it binds, so a change of m_StereoEye reaches the shader at
// the next bind. DrawSubDraws relies on that when it goes from one eye to the other.
void GfxDeviceMetal::WriteStereoConstants()
{
    // Negative IDs mean that neither buffer name is in use, which spares the search through the
    // layouts.
    if (m_StereoGlobalsNameID < 0 && m_StereoEyeIndexNameID < 0)
        return;
    // In instanced and one-draw stereo the eye outside the mask (1 left, 2 right) collapses.
    const int mode = m_Stereo.singlePassMode, mask = m_State.activeStereoEye;
    // -1 hides no eye. In mode 2 a mask of 1 (left) hides eye 1, a mask of 2 hides eye 0, and a
    // mask of 3 leaves both visible.
    int hidden = -1;
    if ((mode == 2 || mode == 3) && (mask == 1 || mask == 2))
        hidden = mask == 1 ? 1 : 0;
    // When both eyes are drawn at once there is no single index to give, so 0 is written.
    const int32_t eyeIndex = m_StereoEye == kStereoEyeBoth ? 0 : m_StereoEye;
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (const GpuProgramParameters::ConstantBuffer& buffer : layout->GetConstantBuffers())
            {
                uint8_t* target = buffer.bindIndex >= 0 ? m_Constants->BufferAddress(stage, buffer.bindIndex) : nullptr;
                if (!target)
                    continue;
                if (buffer.nameID == m_StereoGlobalsNameID)
                    m_StereoConstants.CopyImage(m_StereoEye, hidden, target);
                else if (buffer.nameID == m_StereoEyeIndexNameID)
                    std::memcpy(target, &eyeIndex, sizeof(eyeIndex));
            }
}

// Takes over a new set of programs. The order matters: the layouts decide the block's places, the
// block must exist before values can be copied into it, and the matrix table is drawn from the
// same layouts.
void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                                          const uint8_t* const* values)
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        // A program of another type comes out of the cast as null, and its layout is then dropped
        // too, so a stage never has a layout without a Metal program.
        m_Programs[stage] = programs ? dynamic_cast<GpuProgramMetal*>(programs[stage]) : nullptr;
        m_Layouts[stage] = m_Programs[stage] && layouts ? layouts[stage] : nullptr;
    }
    // A suspended block holds bytes of the previous programs. Left set, the flag would make the
    // next draw copy them over the new block.
    m_GraphicsBlockSuspended = false;
    // Cleared before ApplyConstantValues fills it, otherwise BeforeDrawCall would go on binding
    // buffers of the previous programs.
    std::memset(m_ProgramBuffers, 0, sizeof(m_ProgramBuffers));
    BeginGraphicsBlock();
    RebuildBuiltinMatrixTable();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Layouts[stage] && values && values[stage])
            ApplyConstantValues(stage, *m_Layouts[stage], values[stage]);
}

// Lays out one place per constant buffer of each stage from 1 up. The buffers are added between
// BeginBlock and EndLayout, and always in the same order, which RestoreGraphicsBlock depends on.
void GfxDeviceMetal::BeginGraphicsBlock()
{
    m_Constants->BeginBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (size_t cb = 0; cb < layout->GetConstantBuffers().size(); ++cb)
                m_Constants->AddBuffer(stage, ConstantBufferSize(*layout, cb),
                                       layout->GetConstantBuffers()[cb].bindIndex);
    m_Constants->EndLayout();
    // The new block contains no matrices yet, so the next write must not limit itself to those
    // that changed.
    m_BuiltinsNeedFullWrite = true;
}

// Reads the prepared bytes strictly in sequence: loose values, one list per constant buffer,
// textures, then buffers. Each section has to be stepped over in full even when nothing in it is
// used, since the next one starts where it ends.
void GfxDeviceMetal::ApplyConstantValues(int stage, const GpuProgramParameters& layout, const uint8_t* values)
{
    // Values outside every constant buffer have no place on Metal: stepped over.
    const uint8_t* at = MetalWalkValues(values, layout.GetValueParams(), [](auto&, const uint8_t*, uint32_t) {});
    const dynamic_array<GpuProgramParameters::ConstantBuffer>& buffers = layout.GetConstantBuffers();
    for (size_t cb = 0; cb < buffers.size(); ++cb)
    {
        const GpuProgramParameters::ConstantBuffer& buffer = buffers[cb];
        // A buffer of another kind takes up a single word in the prepared data.
        if (buffer.kind != 0)
        {
            at += 4;
            continue;
        }
        // May be null; the list is still walked so that the position stays right, and nothing is
        // copied.
        uint8_t* target = m_Constants->BufferAddress(stage, buffer.bindIndex);
        const uint32_t size = ConstantBufferSize(layout, cb);
        at = MetalWalkValues(
            at, buffer.values,
            [target, size](const GpuProgramParameters::ValueParameter& value, const uint8_t* payload, uint32_t bytes)
            {
                // A value that would cross the end is dropped whole, not cut: with a size of 64,
                // 32 bytes at index 48 would end at 80 and are left out.
                if (target && uint32_t(value.index) + bytes <= size)
                    std::memcpy(target + value.index, payload, bytes);
            });
    }

    // The texture block: a count and that many bindings.
    uint32_t textureCount;
    std::memcpy(&textureCount, at, 4);
    at += 4;
    if (textureCount != 0)
    {
        // Copying into a vector gives SetTextures properly aligned bindings wherever they lie in
        // the packed bytes.
        std::vector<GfxTextureBinding> textures(textureCount);
        std::memcpy(textures.data(), at, textureCount * sizeof(GfxTextureBinding));
        SetTextures(ShaderType(stage), int(textureCount), textures.data());
        at += textureCount * sizeof(GfxTextureBinding);
    }
    // The buffer block: parameter index and buffer ID pairs up to the end word; bound read-only.
    const dynamic_array<GpuProgramParameters::BufferParameter>& params = layout.GetBufferParams();
    for (;;)
    {
        uint32_t index, id;
        std::memcpy(&index, at, 4);
        at += 4;
        // The end word has no ID behind it, so the loop must stop before reading one.
        if (index == GpuProgramParameters::kEndOfBuffers)
            break;
        std::memcpy(&id, at, 4);
        at += 4;
        // An index beyond the layout's parameters becomes -1 and is ignored below. Both words are
        // already consumed by then, so the next pair is read correctly.
        const int bindIndex = index < params.size() ? params[index].index : -1;
        // The ID is just noted here; BeforeDrawCall binds it for each draw.
        if (id != 0 && (stage == kShaderVertex || stage == kShaderFragment) && bindIndex >= 0 &&
            bindIndex < kMTLMaxBufferBindings)
            m_ProgramBuffers[stage - kShaderVertex][bindIndex] = ComputeBufferID(id);
    }
}

// Copies the values a property source knows over those already in the block. Whatever the source
// does not supply keeps its earlier bytes, such as the prepared ones from ApplyConstantValues.
void GfxDeviceMetal::UpdateShaderParameters(const GpuProgramPropertySource& properties)
{
    // No pass is opened here: a clear before the first draw must stay the pass's load action.
    m_Constants->EnsureStorage(); // a commit since the block began let go of its chunk
    dynamic_array<uint8_t> payload(kMemTempAlloc);
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (!m_Programs[stage] || !m_Layouts[stage])
            continue;
        const GpuProgramParameters& layout = *m_Layouts[stage];
        const dynamic_array<GpuProgramParameters::ConstantBuffer>& buffers = layout.GetConstantBuffers();
        for (size_t cb = 0; cb < buffers.size(); ++cb)
        {
            const GpuProgramParameters::ConstantBuffer& buffer = buffers[cb];
            uint8_t* target = buffer.kind == 0 ? m_Constants->BufferAddress(stage, buffer.bindIndex) : nullptr;
            if (!target)
                continue;
            const uint32_t size = ConstantBufferSize(layout, cb);
            for (const GpuProgramParameters::ValueParameter& value : buffer.values)
            {
                const int count = value.ElementCount();
                payload.resize(size_t(count) * kMetalValueElementSize[value.GetKind()]);
                // Capped at the count asked for, so the copy below cannot read past the payload.
                const int found =
                    std::min(properties.GetValues(value.nameID, value.GetKind(), payload.data(), count), count);
                // With two of four vectors found, 32 bytes are copied and the last two elements
                // keep their old contents. With none found the value is left alone.
                const uint32_t bytes = found > 0 ? uint32_t(found) * kMetalValueElementSize[value.GetKind()] : 0;
                if (bytes != 0 && uint32_t(value.index) + bytes <= size)
                    std::memcpy(target + value.index, payload.data(), bytes);
            }
        }
        ApplySourceTextureBindings(*this, ShaderType(stage), layout, properties);
    }
}

// Records where each stage keeps each built-in matrix, so WriteBuiltinMatrices need not search the
// layouts at every draw. It must run again whenever the layouts change.
void GfxDeviceMetal::RebuildBuiltinMatrixTable()
{
    for (int which = 0; which < kBuiltinInstanceMatrixCount; ++which)
    {
        MetalBuiltinMatrixSlot& slot = m_BuiltinMatrices[which];
        // Starting from an empty slot removes stages that only the previous programs used.
        slot = MetalBuiltinMatrixSlot();
        for (int stage = 1; stage < kShaderStageCount; ++stage)
        {
            const GpuProgramParameters* layout = m_Layouts[stage];
            if (!layout)
                continue;
            const GpuProgramParameters::InstanceMatrix& matrix = layout->GetInstanceMatrix(which);
            const int cb = matrix.constantBufferIndex;
            // Metal programs read every value from a constant buffer; a matrix outside one has nowhere to go.
            if (matrix.location < 0 || cb < 0 || size_t(cb) >= layout->GetConstantBuffers().size())
                continue;
            // One bit per stage: a matrix used by stages 1 and 2 has the mask 6.
            slot.stageMask |= 1u << stage;
            slot.offset[stage] = matrix.location;
            slot.bindIndex[stage] = layout->GetConstantBuffers()[cb].bindIndex;
            slot.size[stage] = ConstantBufferSize(*layout, size_t(cb));
        }
    }
}

// The object matrices are written for every draw, the camera matrices when they changed or the
// block is new. Skipping unchanged ones works because each draw goes on in a copy that carries the
// earlier bytes along.
void GfxDeviceMetal::WriteBuiltinMatrices()
{
    m_Constants->EnsureStorage(); // a commit since the block began let go of its chunk
    const Matrix4x4f& world = m_State.worldMatrix;
    Matrix4x4f worldToObject;
    world.InvertAffine(worldToObject);
    // A full write is treated as if both view and projection had changed, which fills in every
    // camera matrix below.
    const uint32_t changed = m_BuiltinsNeedFullWrite ? (kGfxChangedView | kGfxChangedProjection) : GetChangedMatrices();
    // A null entry means nothing to write. The first two entries rely on the object matrix and its
    // inverse having indices 0 and 1.
    const Matrix4x4f* values[kBuiltinInstanceMatrixCount] = {&world,  &worldToObject, nullptr,
                                                             nullptr, nullptr,        nullptr};
    if (changed & kGfxChangedView)
    {
        values[kBuiltinInstanceView] = &m_State.matrices[kBuiltinMatView];
        values[kBuiltinInstanceInvView] = &m_State.matrices[kBuiltinMatInvView];
    }
    if (changed & kGfxChangedProjection)
        values[kBuiltinInstanceProjection] = &m_State.matrices[kBuiltinMatProjection];
    // The product depends on both factors, so a change to either one renews it.
    if (changed != 0)
        values[kBuiltinInstanceViewProjection] = &m_State.matrices[kBuiltinMatViewProjection];
    for (int which = 0; which < kBuiltinInstanceMatrixCount; ++which)
    {
        const MetalBuiltinMatrixSlot& slot = m_BuiltinMatrices[which];
        if (!values[which] || slot.stageMask == 0)
            continue;
        for (int stage = 1; stage < kShaderStageCount; ++stage)
        {
            // The matrix must fit whole: in a buffer of 256 bytes offset 192 is the last that
            // passes.
            if (!(slot.stageMask & (1u << stage)) || uint32_t(slot.offset[stage]) + 64 > slot.size[stage])
                continue;
            if (uint8_t* target = m_Constants->BufferAddress(stage, slot.bindIndex[stage]))
                std::memcpy(target + slot.offset[stage], values[which]->GetPtr(), 64);
        }
    }
    // Cleared after the loop, as the changes have now reached every stage that uses them.
    ClearChangedMatrices();
    m_BuiltinsNeedFullWrite = false;
}

// PrepareDrawState calls this once a pipeline is found. It completes the block's matrices and sets
// the buffers and random-write targets; the constant block itself is bound afterwards by
// BindConstantBlocks.
void GfxDeviceMetal::BeforeDrawCall()
{
    GetWorldViewMatrix(); // brings a stale world-view product up to date
    // Has to come before the matrices are written, or the saved bytes would overwrite the new
    // ones.
    if (m_GraphicsBlockSuspended)
        RestoreGraphicsBlock();
    WriteBuiltinMatrices();
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        for (int index = 0; index < kMTLMaxBufferBindings; ++index)
            if (const ComputeBufferID id = m_ProgramBuffers[stage - kShaderVertex][index])
                BindComputeBuffer(id, index, stage, false);
    // Random-write targets: textures at their fragment unit, buffers writable at that fragment buffer index.
    for (int k = 0; k <= m_HighestRandomWriteIndex; ++k)
    {
        // A texture at an index wins over a buffer there. It is set now because the callers run
        // ApplyTextures after this.
        if (m_RandomWriteTextures[k] != TextureID())
        {
            GfxTextureBinding binding;
            binding.texture = m_RandomWriteTextures[k];
            // The lower half is the unit and the upper half, all ones, stands for the missing
            // sampler: index 2 gives 0xFFFF0002.
            binding.unit = int32_t(uint32_t(k) | 0xFFFF0000u); // no sampler
            SetTextures(kShaderFragment, 1, &binding);
        }
        else if (m_RandomWriteBuffers[k] != 0)
            BindComputeBuffer(m_RandomWriteBuffers[k], k, kShaderFragment, true);
    }
    // What the draw needed is on the encoder now.
    m_State.stateDirty = 0;
    m_State.builtinsDirty = 0;
}

// Lays the block out again and copies the saved bytes back, so a draw can continue with the
// constants set before the suspension.
void GfxDeviceMetal::RestoreGraphicsBlock()
{
    // The same layouts give the same places, so the saved bytes land where they were.
    m_GraphicsBlockSuspended = false;
    const bool needFullWrite = m_BuiltinsNeedFullWrite; // the saved bytes hold what was written before
    BeginGraphicsBlock();
    // BeginGraphicsBlock has just set this to true. With the earlier value back, a block that was
    // complete needs only its changed matrices.
    m_BuiltinsNeedFullWrite = needFullWrite;
    if (uint8_t* block = m_Constants->BlockAddress())
        std::memcpy(block, m_SuspendedGraphicsBlock.data(),
                    std::min<size_t>(m_SuspendedGraphicsBlock.size(), m_Constants->GetBlockSize()));
}

// Binds one buffer's place as an offset into the shared chunk. Any stage other than vertex goes to
// the fragment slots, so callers must pass just these two.
void GfxDeviceMetal::BindConstantBuffer(MTLRenderCommandEncoder& encoder, int stage, int bindIndex)
{
    if (bindIndex < 0 || bindIndex >= kMetalConstantBindingCount)
        return;
    const size_t offset = m_Constants->BindingOffset(stage, bindIndex);
    if (stage == kShaderVertex)
        encoder.setVertexBuffer(m_Constants->GetChunkBuffer(), offset, size_t(bindIndex));
    else
        encoder.setFragmentBuffer(m_Constants->GetChunkBuffer(), offset, size_t(bindIndex));
}

// Binds every vertex and fragment constant buffer, then continues in a copy so that later writes
// leave this draw's bytes alone. DrawSubDraws calls it a second time for the other eye.
void GfxDeviceMetal::BindConstantBlocks(MTLRenderCommandEncoder& encoder)
{
    if (m_GraphicsBlockSuspended)
        RestoreGraphicsBlock();
    WriteStereoConstants();
    bool any = false;
    for (int stage : {int(kShaderVertex), int(kShaderFragment)})
        if (const GpuProgramParameters* layout = m_Layouts[stage])
            for (const GpuProgramParameters::ConstantBuffer& buffer : layout->GetConstantBuffers())
            {
                // Storage is requested once, before the first bind. If that fails, nothing is
                // bound and no copy is made.
                if (!any && !m_Constants->EnsureStorage())
                    return;
                any = true;
                BindConstantBuffer(encoder, stage, buffer.bindIndex);
            }
    if (any)
        m_Constants->CloneBlock();
}
