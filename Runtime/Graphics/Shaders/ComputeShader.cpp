// Compute shader variants, parameter and binding setters, kernel preparation and dispatch, and the
// counter operations of compute buffers.
#include "Runtime/Graphics/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// Picks the shader variant that suits the running device, turns its kernels into device programs
// with binding tables, and feeds them at dispatch. CreateKernels has to run first: it lays out the
// constant memory and fills the tables that the setters write into. Value setters copy into that
// memory and mark the buffer dirty, while texture and buffer setters only edit one kernel's table.
// Both dispatch calls go through PrepareKernel, which hands program, constants and bindings to the
// device, and they clear the dirty bits afterwards. The compute buffer functions at the end stand
// apart and only forward counter operations.
bool IsOpenGLFamily(int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLESAny;
}

// Levels 1 to 4 form one family and 5 to 12 the other; GetCompatibleVariant never falls back from
// one to the other.
bool IsESLevel(int32_t level)
{
    return level >= 1 && level <= 4;
}

// Without a device this yields kGfxRendererNone, so variant lookup still works and simply searches
// for that renderer.
int32_t RunningRenderer()
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : int32_t(kGfxRendererNone);
}

// Rows of matrices and elements of arrays take 16 bytes each, the last one included. With
// columnCount 4, a matrix is 4 * 16 = 64 bytes and an array of three such matrices 192; an array
// of five vectors is 80, and a lone three-component vector is 12.
int ParameterByteSize(const ComputeShaderParam& param)
{
    if (param.rowCount > 1)
        return param.columnCount * 16 * (param.arraySize >= 1 ? param.arraySize : 1);
    if (param.arraySize >= 1)
        return param.arraySize * 16;
    return param.columnCount * 4;
}

void ReportKernelOutOfRange(int kernelIndex, int32_t instanceID)
{
    ErrorStringObject(FormatString("Kernel index (%i) out of range", kernelIndex).c_str(), instanceID);
}

// The device reads at most this many entries of each table; a kernel that needs more would bind
// only some of them and read the rest from whatever was bound before.
bool FitsBindingTables(const ComputeShaderKernel& kernel, size_t constantBufferCount)
{
    return kernel.constantBuffers.size() <= size_t(kMaxComputeBindings) &&
           kernel.textures.size() <= size_t(kMaxComputeBindings) &&
           kernel.samplers.size() <= size_t(kMaxComputeBindings) &&
           kernel.buffers.size() <= size_t(kMaxComputeBindings) &&
           kernel.readWrites.size() <= size_t(kMaxComputeBindings) &&
           constantBufferCount <= size_t(kMaxComputeBindings);
}

// The first binding of the name within what the tables hold, or -1.
int FirstBinding(const std::vector<ComputeShaderResource>& bindings, int32_t nameID)
{
    // A kernel that failed FitsBindingTables keeps its long lists and can still be reached by the
    // setters, so the search stops where the fixed tables end.
    const size_t count = std::min(bindings.size(), size_t(kMaxComputeBindings));
    for (size_t i = 0; i < count; ++i)
        if (bindings[i].nameID == nameID)
            return int(i);
    return -1;
}

// Writes without bounds checks, so the kernel must have passed FitsBindingTables. Resetting the
// whole structure first leaves every slot without a resource until a setter fills it.
void FillBindings(const ComputeShaderKernel& kernel, ComputeResourceBindings& bindings)
{
    bindings = ComputeResourceBindings();
    bindings.textureCount = uint32_t(kernel.textures.size());
    for (size_t i = 0; i < kernel.textures.size(); ++i)
    {
        const ComputeShaderResource& texture = kernel.textures[i];
        // The bind point goes in the low 16 bits and the sampler slot in the high 16, with 0xFFFF
        // for no sampler. Bind point 3 with sampler 2 gives 0x00020003; without a sampler it gives
        // 0xFFFF0003.
        const uint32_t sampler = texture.extra >= 0 ? uint32_t(texture.extra) : 0xFFFFu;
        bindings.textures[i].dimension = uint32_t(texture.dimension);
        bindings.textures[i].bindPoint = (uint32_t(texture.bindPoint) & 0xFFFFu) | (sampler << 16);
    }
    bindings.samplerCount = uint32_t(kernel.samplers.size());
    for (size_t i = 0; i < kernel.samplers.size(); ++i)
        bindings.samplers[i] = uint32_t(kernel.samplers[i].bindPoint);
    bindings.bufferCount = uint32_t(kernel.buffers.size());
    for (size_t i = 0; i < kernel.buffers.size(); ++i)
        bindings.buffers[i].bindPoint = uint32_t(kernel.buffers[i].bindPoint);
    bindings.readWriteCount = uint32_t(kernel.readWrites.size());
    for (size_t i = 0; i < kernel.readWrites.size(); ++i)
        bindings.readWrites[i].bindPoint = uint32_t(kernel.readWrites[i].bindPoint) & 0x7FFFFFFFu;
}
} // namespace

ComputeShader::~ComputeShader()
{
    DestroyKernels();
}

// Outside the OpenGL family the first variant of the renderer wins and the level is ignored.
// Within it an exact level is needed, except that a request for the running device may settle for
// the highest lower level of the same family: a device at level 8 with variants 5, 7 and 9 gets 7.
ComputeShaderVariant& ComputeShader::GetCompatibleVariant(int32_t renderer, int32_t level)
{
    const bool fromDevice = renderer == kComputeRendererRunningDevice;
    bool deviceLevelIsES = false;
    if (fromDevice)
    {
        renderer = RunningRenderer();
        if (IsOpenGLFamily(renderer))
        {
            // The caller's level is replaced here, which is why callers asking for the running
            // device can pass 0.
            level = GetGraphicsCaps().glesLevel;
            deviceLevelIsES = IsESLevel(level);
        }
    }

    if (IsOpenGLFamily(renderer))
    {
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.renderer != renderer)
                continue;
            // An exact match ends the search at once, even if a lower candidate has already been
            // remembered.
            if (variant.level == level)
                return variant;
            if (!fromDevice)
                continue;
            const bool sameFamily =
                deviceLevelIsES ? IsESLevel(variant.level) : variant.level >= 5 && variant.level <= 12;
            if (sameFamily && variant.level < level && (best == nullptr || variant.level > best->level))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.renderer == renderer)
                return variant;
    }

    // The empty variant is stored under the resolved renderer and level, so the same request finds
    // it next time instead of appending another. Appending to a deque keeps references to existing
    // variants valid.
    ComputeShaderVariant added;
    added.renderer = renderer;
    added.level = level;
    m_Variants.push_back(std::move(added));
    return m_Variants.back();
}

void ComputeShader::CreateKernels()
{
    // The old programs and handles must go before m_ConstantCount and the handle array are
    // overwritten, since releasing them depends on both.
    DestroyKernels();
    const ComputeShaderVariant& variant = GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    GfxDevice* device = GetGfxDevicePointer();

    const size_t bufferCount = variant.constantBuffers.size();
    // In this case m_ConstantCount stays 0 and every kernel fails FitsBindingTables below, so none
    // of them gets a program.
    if (bufferCount > size_t(kMaxComputeBindings))
        ErrorStringObject(FormatString("Compute shader has %i constant buffers; at most %i can be bound",
                                       int(bufferCount), kMaxComputeBindings)
                              .c_str(),
                          m_InstanceID);
    else
    {
        m_ConstantCount = int(bufferCount);
        uint32_t total = 0;
        // Buffers are packed back to back in one block: sizes 64, 16 and 32 give offsets 0, 64 and
        // 80 and a total of 112. A negative size counts as 0.
        for (int i = 0; i < m_ConstantCount; ++i)
        {
            m_ConstantOffsets[i] = total;
            m_ConstantSizes[i] = uint32_t(std::max(variant.constantBuffers[size_t(i)].byteSize, 0));
            total += m_ConstantSizes[i];
        }
        m_ConstantMemory.assign(total, 0);
        if (device != nullptr && m_ConstantCount > 0)
            device->CreateConstantBuffers(m_ConstantCount, m_ConstantSizes, m_ConstantHandles);
    }

    // There is one runtime entry per variant kernel, and the early exits below leave theirs in
    // place, so kernel indices always agree with the variant's.
    m_Kernels.resize(variant.kernels.size());
    for (size_t k = 0; k < variant.kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = variant.kernels[k];
        ComputeKernelRuntime& runtime = m_Kernels[k];
        // This points into the variant's own kernel vector, so that vector must not be resized or
        // reassigned until the kernels are destroyed or rebuilt.
        runtime.kernel = &kernel;
        // The unused marker has to be negative because 0 passes for a real binding point in
        // ClearKernelDirtyBits.
        std::fill(std::begin(runtime.constantBufferBindings), std::end(runtime.constantBufferBindings), -1);
        if (!FitsBindingTables(kernel, bufferCount))
        {
            ErrorStringObject(
                FormatString("Kernel at index (%i) binds more than %i resources of a kind", int(k), kMaxComputeBindings)
                    .c_str(),
                m_InstanceID);
            continue;
        }
        // Buffers are matched by name, as the kernel may list them in another order than the
        // variant or omit some.
        for (int i = 0; i < m_ConstantCount; ++i)
            for (const ComputeShaderResource& binding : kernel.constantBuffers)
                if (binding.nameID == variant.constantBuffers[size_t(i)].nameID)
                {
                    runtime.constantBufferBindings[i] = binding.bindPoint;
                    break;
                }
        FillBindings(kernel, runtime.bindings);
        // The tables are already filled at this point, so setters can record bindings even for a
        // kernel that ends up without a program.
        if (device == nullptr || kernel.code.empty())
            continue;
        runtime.program = device->CreateComputeProgram(kernel.code.data(), kernel.code.size());
        if (!runtime.program.IsValid())
            continue;
        // Devices that set parameters one by one report the kernel's plain uniforms.
        ComputeKernelDesc description;
        std::vector<ComputeUniformDesc> uniforms;
        ComputeProgramResources resources{&description, nullptr, &uniforms, false};
        device->ResolveComputeProgramResources(runtime.program, resources);
        // Names become property IDs here, so SetValueParam can compare integers.
        for (const ComputeUniformDesc& uniform : uniforms)
            runtime.uniforms.push_back(ComputeUniformEntry{GetPropertyNameID(uniform.name.c_str()), uniform.parameter});
    }
}

// Leaves the object as if nothing had been built, so a second call releases nothing twice; the
// destructor and CreateKernels can both call it at any time. Without a device the handles are just
// dropped.
void ComputeShader::DestroyKernels()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device != nullptr)
    {
        for (ComputeKernelRuntime& kernel : m_Kernels)
            if (kernel.program.IsValid())
                device->DestroyComputeProgram(kernel.program);
        if (m_ConstantCount > 0)
            device->DestroyConstantBuffers(m_ConstantCount, m_ConstantHandles);
    }
    m_Kernels.clear();
    std::fill(std::begin(m_ConstantHandles), std::end(m_ConstantHandles), ConstantBufferHandle());
    m_ConstantCount = 0;
    m_ConstantMemory.clear();
    m_DirtyMask = 0;
}

// Looks for the name in the constant buffers first and stops at the first hit; only a name found
// in none of them goes to the kernels' plain uniforms. An unknown name still returns true; false
// means the parameter does not fit its buffer.
bool ComputeShader::SetValueParam(int32_t nameID, int byteCount, const void* data)
{
    const ComputeShaderVariant& variant = GetCompatibleVariant(kComputeRendererRunningDevice, 0);
    // m_ConstantCount is 0 until kernels are built, which keeps the loop away from offsets that
    // have no memory behind them.
    const int bufferCount = std::min(int(variant.constantBuffers.size()), m_ConstantCount);
    for (int i = 0; i < bufferCount; ++i)
        for (const ComputeShaderParam& param : variant.constantBuffers[size_t(i)].params)
        {
            if (param.nameID != nameID)
                continue;
            // The shorter of the two sizes wins: 16 bytes passed for a 12-byte vector copy 12, and
            // a negative count copies none.
            const int length = std::max(std::min(ParameterByteSize(param), byteCount), 0);
            // The layout's size bounds a copy as much as the parameter's: a parameter that reaches
            // past its buffer would write into the next one.
            if (param.offset < 0 || int64_t(param.offset) + length > int64_t(m_ConstantSizes[i]))
            {
                ErrorStringObject(FormatString("Compute parameter at offset %i (%i bytes) lies outside its "
                                               "constant buffer of %u bytes",
                                               param.offset, length, m_ConstantSizes[i])
                                      .c_str(),
                                  m_InstanceID);
                return false;
            }
            // Bit i stands for constant buffer i, so a write to buffer 3 sets 0x8. It stays set
            // until a kernel that binds this buffer has been dispatched.
            m_DirtyMask |= 1u << i;
            if (length > 0 && data != nullptr)
                std::memcpy(m_ConstantMemory.data() + m_ConstantOffsets[i] + param.offset, data, size_t(length));
            return true;
        }

    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return true;
    // Uniforms belong to a program, so each kernel that has the name is updated, and at once
    // rather than at dispatch.
    for (const ComputeKernelRuntime& kernel : m_Kernels)
        for (const ComputeUniformEntry& uniform : kernel.uniforms)
            if (uniform.nameID == nameID && kernel.program.IsValid())
                device->SetComputeUniform(kernel.program, uniform.parameter, byteCount, data);
    return true;
}

// Returns false only for a bad kernel index, and without the error that SetBufferParam logs. A
// name the kernel does not use is accepted and changes nothing.
bool ComputeShader::SetTextureParam(int kernelIndex, int32_t nameID, TextureID texture, int mipLevel)
{
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
        return false;
    if (texture != 0)
    {
        // A texture that refuses binding leaves the earlier one in its slot and still counts as
        // success. ID 0 skips this check, and an ID that is not found is bound as given.
        const Texture* registered = Texture::FindTextureByID(texture);
        if (registered != nullptr && registered->RefusesBinding())
            return true;
    }
    ComputeKernelRuntime& runtime = m_Kernels[size_t(kernelIndex)];
    const ComputeShaderKernel& kernel = *runtime.kernel;
    const size_t textureCount = std::min(kernel.textures.size(), size_t(kMaxComputeBindings));
    // There is no early exit, so every texture slot with this name gets the texture; of the
    // read-write slots only the first match does.
    for (size_t i = 0; i < textureCount; ++i)
        if (kernel.textures[i].nameID == nameID)
        {
            runtime.bindings.textures[i].texture = texture;
            runtime.textureMipLevels[i] = uint32_t(mipLevel);
        }
    const int write = FirstBinding(kernel.readWrites, nameID);
    if (write >= 0)
    {
        ComputeResourceBindings::ReadWrite& slot = runtime.bindings.readWrites[write];
        slot.id = texture;
        slot.mipLevel = uint32_t(mipLevel);
        // The slot's id field holds either a texture or a buffer, and this flag tells which. It is
        // kept in two fields, which must change together.
        slot.flags |= ComputeResourceBindings::kBindTextureFlag;
        slot.bindPoint |= ComputeResourceBindings::kBindTextureFlag;
    }
    return true;
}

// Fills the first matching read buffer and the first matching read-write slot, so a name found in
// both lists sets both.
bool ComputeShader::SetBufferParam(int kernelIndex, int32_t nameID, ComputeBufferID bufferHandle)
{
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
    {
        ReportKernelOutOfRange(kernelIndex, m_InstanceID);
        return false;
    }
    ComputeKernelRuntime& runtime = m_Kernels[size_t(kernelIndex)];
    const ComputeShaderKernel& kernel = *runtime.kernel;
    const int buffer = FirstBinding(kernel.buffers, nameID);
    if (buffer >= 0)
        runtime.bindings.buffers[buffer].buffer = bufferHandle;
    const int write = FirstBinding(kernel.readWrites, nameID);
    if (write >= 0)
    {
        ComputeResourceBindings::ReadWrite& slot = runtime.bindings.readWrites[write];
        slot.id = bufferHandle;
        // A texture may have been bound to this slot earlier; with the flag left on, the buffer
        // handle would be taken for a texture ID.
        slot.flags &= ~uint32_t(ComputeResourceBindings::kBindTextureFlag);
        slot.bindPoint &= ~uint32_t(ComputeResourceBindings::kBindTextureFlag);
    }
    return true;
}

// Shared first half of both dispatch calls. Each failure is logged and returns before the device
// is touched, so dirty bits and bindings stay as they were for a later attempt.
bool ComputeShader::PrepareKernel(int kernelIndex)
{
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0 || !IsGfxDevicePresent())
    {
        ErrorStringObject("Platform does not support compute shaders", m_InstanceID);
        return false;
    }
    if (kernelIndex < 0 || kernelIndex >= GetKernelCount())
    {
        ReportKernelOutOfRange(kernelIndex, m_InstanceID);
        return false;
    }
    const ComputeKernelRuntime& kernel = m_Kernels[size_t(kernelIndex)];
    // Reached by kernels with empty code, with too many bindings, refused by the device, or built
    // while no device was present.
    if (!kernel.program.IsValid())
    {
        ErrorStringObject(FormatString("Kernel at index (%i) is invalid", kernelIndex).c_str(), m_InstanceID);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetComputeProgram(kernel.program);
    // The device receives all constant buffers, with the dirty mask telling which changed and the
    // kernel's table telling where each one binds. The mask is cleared only after the dispatch.
    device.UpdateComputeConstantBuffers(m_ConstantCount, m_ConstantHandles, m_DirtyMask, m_ConstantMemory.data(),
                                        m_ConstantSizes, m_ConstantOffsets, kernel.constantBufferBindings);
    device.UpdateComputeResources(kernel.bindings);
    return true;
}

// Only buffers this kernel binds are cleared; the rest stay dirty for the kernel that does use
// them. With mask 0b101 and a kernel binding only buffer 0, the mask becomes 0b100.
void ComputeShader::ClearKernelDirtyBits(const ComputeKernelRuntime& kernel)
{
    for (int i = 0; i < m_ConstantCount; ++i)
        if (kernel.constantBufferBindings[i] >= 0)
            m_DirtyMask &= ~(1u << i);
}

bool ComputeShader::DispatchComputeShader(int kernelIndex, int x, int y, int z)
{
    if (!PrepareKernel(kernelIndex))
        return false;
    const ComputeKernelRuntime& kernel = m_Kernels[size_t(kernelIndex)];
    GfxDevice& device = GetGfxDevice();
    // The notification comes before the dispatch and passes a pointer into m_Kernels, which stays
    // valid only until the kernels are rebuilt or destroyed.
    device.NotifyComputeDispatch(m_InstanceID, &kernel.bindings, x, y, z);
    device.DispatchComputeProgram(kernel.program, x, y, z);
    ClearKernelDirtyBits(kernel);
    return true;
}

bool ComputeShader::DispatchComputeShaderIndirect(int kernelIndex, ComputeBufferID arguments, uint32_t argumentsOffset)
{
    if (!PrepareKernel(kernelIndex))
        return false;
    const ComputeKernelRuntime& kernel = m_Kernels[size_t(kernelIndex)];
    GfxDevice& device = GetGfxDevice();
    // The group counts are in the arguments buffer and not known here, so the notification carries
    // zeros.
    device.NotifyComputeDispatch(m_InstanceID, &kernel.bindings, 0, 0, 0);
    device.DispatchComputeProgramIndirect(kernel.program, arguments, argumentsOffset);
    ClearKernelDirtyBits(kernel);
    return true;
}

// 0 stands for no buffer, and the counter operations below test for it.
ComputeBufferID ComputeBuffer::GetBufferHandle() const
{
    return buffer != nullptr ? buffer->GetComputeBufferID() : 0;
}

// Does nothing, and logs nothing, when the target is null, has no device buffer or has neither
// counter flag, or when no device is present.
void ComputeBuffer::SetCounterValue(ComputeBuffer* target, uint32_t value)
{
    if (target == nullptr || target->GetBufferHandle() == 0 || !target->HasCounter() || !IsGfxDevicePresent())
        return;
    GetGfxDevice().SetComputeBufferCounterValue(target->GetBufferHandle(), value);
}

// Both sides need a device buffer, but only the source needs a counter; the destination just
// receives the value at the given byte offset.
void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffsetBytes)
{
    if (source == nullptr || destination == nullptr || source->GetBufferHandle() == 0 ||
        destination->GetBufferHandle() == 0)
        return;
    if (destinationOffsetBytes % 4 != 0)
        WarningString("dstOffsetBytes must be a multiple of 4");
    if (source->HasCounter() && IsGfxDevicePresent())
        GetGfxDevice().CopyComputeBufferCount(source->GetBufferHandle(), destination->GetBufferHandle(),
                                              destinationOffsetBytes);
}
