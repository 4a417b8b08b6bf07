// The null device's operations: in-memory buffers and textures, kept state,
// no drawing, refused readback.
#include "Runtime/GfxDevice/GfxDeviceNull.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicVBOMemory.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderSourceSections.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
// Behaves as a graphics device without a GPU: buffers and textures live in ordinary memory, calls
// are traced by name and draws only update statistics. Buffer memory comes from TakeBufferStorage
// and goes back through ReturnBufferStorage, which keep freed blocks in lists by size class under
// m_StorageMutex. State setters store values for their getters, and BeforeDrawCall clears the
// dirty flags. SetShadersThreadable records the stages that IsShaderActive reports, which decides
// whether immediate drawing goes on. On destruction, jobs and resources go first and the free
// lists last.
class NullBuffer : public GfxBuffer
{
public:
    NullBuffer(const GfxBufferDesc& desc, uint8_t* data, size_t capacity)
        : GfxBuffer(desc), m_Data(data), m_Size(data != nullptr ? size_t(desc.size) : 0), m_Capacity(capacity)
    {
    }
    // Null if the description had no size or the allocation failed. The block belongs to the
    // device's storage: DeleteBuffer gives it back, not this class.
    uint8_t* m_Data;
    // Bytes that may be accessed. It is 0 without storage, so UpdateBuffer then copies nothing and
    // BeginBufferWrite returns null.
    size_t m_Size;
    // The real size of the block, which can exceed m_Size: 100 bytes sit in a block of 128.
    // ReturnBufferStorage needs it to find the right list.
    size_t m_Capacity;
};

// Sanitizer builds free every block at once, so that the sanitizers watch each buffer's memory.
#if defined(ENGINE_SYSTEM_ALLOCATOR) && ENGINE_SYSTEM_ALLOCATOR
constexpr bool kKeepFreeStorage = false;
#else
constexpr bool kKeepFreeStorage = true;
#endif
// Free blocks kept for reuse beyond this many bytes go back to the allocator.
constexpr size_t kMaxFreeStorageBytes = size_t(64) << 20;
// Must be at least the size of a pointer, because a free block holds the link to the next one in
// its first bytes. The other classes double from here.
constexpr size_t kSmallestStorage = 64;

// The class of a block that holds size bytes and its capacity; classCount (capacity = size)
// for sizes past the largest class.
int StorageClass(size_t size, size_t& capacity, int classCount)
{
    int storageClass = 0;
    capacity = kSmallestStorage;
    // For size 100 the capacity goes from 64 to 128 and the class is 1; sizes up to 64 stay in
    // class 0.
    while (capacity < size && storageClass < classCount)
    {
        capacity <<= 1;
        ++storageClass;
    }
    if (storageClass == classCount)
        capacity = size;
    return storageClass;
}

// A GLSL program as this device keeps it: nothing is compiled, but the vertex inputs are those a
// GLSL backend finds, so that passes offer the channels (and draws batch) as they would on a GPU.
class NullGpuProgram : public GpuProgram
{
};

// A range test, so it depends on the GLES program types being numbered consecutively.
bool IsGlslProgramType(int programType)
{
    return programType >= kGpuProgramGLESFirst && programType <= kGpuProgramGLESLast;
}

// Holds a copy of the layout and nothing else, as there is no GPU object behind it.
class NullVertexDeclaration : public VertexDeclaration
{
public:
    explicit NullVertexDeclaration(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    VertexChannelsLayout m_Layout;
};
} // namespace

// Stays outside the unnamed namespace because the device's m_VertexDeclarations member is declared
// with this type. It supplies the creation and destruction steps and counts both.
class NullVertexDeclarationCache : public VertexDeclarationCache
{
public:
    // Both totals only grow, so created minus destroyed is the number of declarations alive.
    std::atomic<size_t> created{0};
    std::atomic<size_t> destroyed{0};

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& key) override
    {
        ++created;
        return EngineNew<NullVertexDeclaration>(kMemGfxDevice, key);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        EngineDelete(declaration, kMemGfxDevice);
    }
};

// Returns the same pointer for descriptions with the same bytes, after a linear search. The
// comparison covers the whole struct, padding included, so differing padding costs an extra entry
// but never returns a wrong state.
template <typename Device, typename Description>
const Device* GfxDeviceNull::StateCache<Device, Description>::Get(const Description& description)
{
    for (const std::unique_ptr<Device>& state : states)
        if (std::memcmp(&state->sourceState, &description, sizeof(Description)) == 0)
            return state.get();
    // Each state has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    states.push_back(std::make_unique<Device>(Device{description}));
    return states.back().get();
}

GfxDeviceNull::GfxDeviceNull() : m_VertexDeclarations(std::make_unique<NullVertexDeclarationCache>())
{
    // Gives null surfaces and a colour count of 0 until SetRenderTargetsImpl stores a setup.
    std::memset(static_cast<void*>(&m_ActiveTargets), 0, sizeof(m_ActiveTargets));
    // Zeroing alone would select face 0, so no face is marked by -1.
    m_ActiveTargets.cubemapFace = -1;
}

// The order matters: jobs may still write into buffers, and deleting buffers puts their blocks on
// the free lists, so the lists are emptied last.
GfxDeviceNull::~GfxDeviceNull()
{
    // Open geometry jobs end while the buffers they write still exist.
    GfxDevice::EndGeometryJobFrame();
    ReleaseBaseResources();
    DeleteDynamicVBO();
    // Cleared while the cache object is whole, because a base-class destructor could no longer
    // reach the overridden DestroyVertexDeclaration.
    m_VertexDeclarations->Clear();
    ReleaseBufferStorage();
}

// Allocated under kMemGfxDevice, the label that DeleteGfxDeviceObject passes when it frees the
// device.
GfxDevice* CreateGfxDeviceNull()
{
    return EngineNew<GfxDeviceNull>(kMemGfxDevice);
}

void InitializeNullDeviceCaps(GraphicsCaps& caps)
{
    // Nothing is rendered, so any render target can be "made": every format, and the largest size
    // the other devices here allow a texture.
    caps.maxRenderTextureSize = 16384;
    for (uint8_t& supported : caps.supportsRenderTextureFormat)
        supported = 1;
}

// Stores the pointer and not the text, so name must stay valid as long as the trace holds it; a
// string literal does.
void GfxDeviceNull::Record(const char* name)
{
    std::lock_guard<std::mutex> lock(m_TraceMutex);
    m_Trace.push_back(name);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<const char*> GfxDeviceNull::GetTrace() const
{
    std::lock_guard<std::mutex> lock(m_TraceMutex);
    return m_Trace;
}

void GfxDeviceNull::ClearTrace()
{
    std::lock_guard<std::mutex> lock(m_TraceMutex);
    m_Trace.clear();
}

size_t GfxDeviceNull::CountTraced(const char* name) const
{
    std::lock_guard<std::mutex> lock(m_TraceMutex);
    size_t count = 0;
    // Compares the text, because equal literals from different places need not share an address.
    for (const char* traced : m_Trace)
        count += std::strcmp(traced, name) == 0 ? 1 : 0;
    return count;
}

size_t GfxDeviceNull::GetVertexDeclarationCreateCount() const { return m_VertexDeclarations->created; }
size_t GfxDeviceNull::GetVertexDeclarationDestroyCount() const { return m_VertexDeclarations->destroyed; }

// Only the number of clears and the last flags are kept; colour, depth and stencil values are
// discarded.
void GfxDeviceNull::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, uint32_t stencil)
{
    (void)color, (void)depth, (void)stencil;
    Trace("Clear");
    ++m_ClearCount;
    m_LastClearFlags = clearFlags;
}

const DeviceBlendState* GfxDeviceNull::CreateBlendState(const GfxBlendState& state)
{
    Trace("CreateBlendState");
    return m_BlendStates.Get(state);
}

const DeviceDepthState* GfxDeviceNull::CreateDepthState(const GfxDepthState& state)
{
    Trace("CreateDepthState");
    return m_DepthStates.Get(state);
}

const DeviceStencilState* GfxDeviceNull::CreateStencilState(const GfxStencilState& state)
{
    Trace("CreateStencilState");
    return m_StencilStates.Get(state);
}

const DeviceRasterState* GfxDeviceNull::CreateRasterState(const GfxRasterState& state)
{
    Trace("CreateRasterState");
    return m_RasterStates.Get(state);
}

void GfxDeviceNull::SetBlendState(const DeviceBlendState*) { Trace("SetBlendState"); }
void GfxDeviceNull::SetRasterState(const DeviceRasterState*) { Trace("SetRasterState"); }
void GfxDeviceNull::SetDepthState(const DeviceDepthState*) { Trace("SetDepthState"); }
void GfxDeviceNull::SetStencilState(const DeviceStencilState*, int) { Trace("SetStencilState"); }

void GfxDeviceNull::SetSRGBWrite(bool enable)
{
    Trace("SetSRGBWrite");
    m_SRGBWrite = enable;
}

bool GfxDeviceNull::GetSRGBWrite()
{
    Trace("GetSRGBWrite");
    return m_SRGBWrite;
}

// Marks the state dirty even if the value is unchanged; the flag stays up until the next
// BeforeDrawCall.
void GfxDeviceNull::SetUserInvertWinding(bool invert)
{
    Trace("SetUserInvertWinding");
    m_State.userInvertWinding = invert ? 1 : 0;
    m_State.stateDirty = 1;
}

void GfxDeviceNull::SetForceCullMode(int mode)
{
    Trace("SetForceCullMode");
    m_State.forceCullMode = mode;
    m_State.stateDirty = 1;
}

void GfxDeviceNull::SetWireframe(bool wire)
{
    Trace("SetWireframe");
    m_Wireframe = wire;
}

bool GfxDeviceNull::GetWireframe()
{
    Trace("GetWireframe");
    return m_Wireframe;
}

void GfxDeviceNull::SetInvertWinding(bool invert)
{
    Trace("SetInvertWinding");
    m_InvertWinding = invert;
}

void GfxDeviceNull::SetViewport(const RectInt& rect)
{
    Trace("SetViewport");
    m_Viewport = rect;
}

RectInt GfxDeviceNull::GetViewport()
{
    Trace("GetViewport");
    return m_Viewport;
}

// Setting a rectangle also enables the scissor. DisableScissor leaves the rectangle in place, so
// GetScissorRect still returns it afterwards.
void GfxDeviceNull::SetScissorRect(const RectInt& rect)
{
    Trace("SetScissorRect");
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

void GfxDeviceNull::DisableScissor()
{
    Trace("DisableScissor");
    m_ScissorEnabled = false;
}

bool GfxDeviceNull::IsScissorEnabled()
{
    Trace("IsScissorEnabled");
    return m_ScissorEnabled;
}

RectInt GfxDeviceNull::GetScissorRect()
{
    Trace("GetScissorRect");
    return m_Scissor;
}

void GfxDeviceNull::SetTextures(ShaderType, int, const GfxTextureBinding*) { Trace("SetTextures"); }
void GfxDeviceNull::SetTextureParams(TextureID, const GfxTextureParams&) { Trace("SetTextureParams"); }
void GfxDeviceNull::SetShaderPropertiesCopied(const ShaderPropertySheet&) { Trace("SetShaderPropertiesCopied"); }

// Logs an error and leaves the active stages as they were; programs reach this device through
// SetShadersThreadable.
void GfxDeviceNull::SetShadersMainThread(RuntimeSubProgram* const*, const ShaderPropertySheet*,
                                         const ShaderPropertySheet*)
{
    Trace("SetShadersMainThread");
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDeviceNull::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const*,
                                         const uint8_t* const*)
{
    Trace("SetShadersThreadable");
    // A null array marks every stage inactive, after which ImmediateEnd reports an error and skips
    // its draw.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        m_ActiveStages[stage] = programs != nullptr && programs[stage] != nullptr;
}

void GfxDeviceNull::OnDeviceCreated(bool) { Trace("OnDeviceCreated"); }

bool GfxDeviceNull::IsShaderActive(ShaderType stage)
{
    Trace("IsShaderActive");
    // The stages of the programs last set, as a backend would have them bound: drawing that needs a
    // program goes on (into nothing) once a pass was applied.
    return stage >= 0 && stage < kShaderStageCount && m_ActiveStages[stage];
}

void GfxDeviceNull::DestroySubProgram(RuntimeSubProgram*) { Trace("DestroySubProgram"); }

// A buffer is made and registered even if it has no storage, because its size is not positive or
// the allocation failed. Callers therefore get an object with an ID in either case, and must give
// it back through DeleteBuffer.
GfxBuffer* GfxDeviceNull::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    (void)flags;
    Trace("CreateBuffer");
    size_t capacity = 0;
    uint8_t* data = desc.size > 0 ? TakeBufferStorage(size_t(desc.size), capacity) : nullptr;
    NullBuffer* buffer = EngineNew<NullBuffer>(kMemGfxDevice, desc, data, capacity);
    if (data != nullptr)
    {
        // A reused block still holds old contents, with a list link in its first bytes, so it is
        // zeroed when the caller gives no data.
        if (initialData)
            std::memcpy(data, initialData, size_t(desc.size));
        else
            std::memset(data, 0, size_t(desc.size));
    }
    buffer->SetComputeBufferID(CreateComputeBufferID());
    RegisterBuffer(buffer);
    ++m_LiveBuffers;
    return buffer;
}

// Replaces the whole contents, so data must supply at least m_Size bytes. Null arguments and
// buffers without storage are ignored.
void GfxDeviceNull::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    (void)flags;
    Trace("UpdateBuffer");
    NullBuffer* nullBuffer = static_cast<NullBuffer*>(buffer);
    if (nullBuffer && data && nullBuffer->m_Size != 0)
        std::memcpy(nullBuffer->m_Data, data, nullBuffer->m_Size);
}

// Hands out a pointer straight into the buffer's storage, so writes take effect at once. It stays
// valid until the buffer is deleted.
void* GfxDeviceNull::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    Trace("BeginBufferWrite");
    NullBuffer* nullBuffer = static_cast<NullBuffer*>(buffer);
    if (!nullBuffer)
        return nullptr;
    const size_t total = nullBuffer->m_Size;
    // Zero for both offset and size asks for the whole buffer; with another offset a size of 0
    // means an empty range.
    if (size == 0 && offset == 0)
        size = total;
    // Testing the offset first keeps the unsigned subtraction from wrapping. With 100 bytes in
    // all, offset 80 and size 30 are refused, as only 20 remain; offset + size could overflow
    // instead.
    if (offset > total || size > total - offset)
    {
        ErrorString("BeginBufferWrite: range outside the buffer");
        return nullptr;
    }
    return nullBuffer->m_Data + offset;
}

// Nothing to flush or unmap, as BeginBufferWrite gave out the storage itself.
void GfxDeviceNull::EndBufferWrite(GfxBuffer*, size_t) { Trace("EndBufferWrite"); }

// The buffer must come from this device's CreateBuffer, because it is cast to NullBuffer without a
// check. Null is accepted.
void GfxDeviceNull::DeleteBuffer(GfxBuffer* buffer)
{
    Trace("DeleteBuffer");
    if (!buffer)
        return;
    UnregisterBuffer(buffer);
    NullBuffer* nullBuffer = static_cast<NullBuffer*>(buffer);
    // The block goes back separately, before the object that records its address and capacity is
    // destroyed.
    if (nullBuffer->m_Data != nullptr)
        ReturnBufferStorage(nullBuffer->m_Data, nullBuffer->m_Capacity);
    EngineDelete(nullBuffer, kMemGfxDevice);
    --m_LiveBuffers;
}

VertexDeclaration* GfxDeviceNull::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    Trace("GetVertexDeclaration");
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

void GfxDeviceNull::DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration*, int instanceCount)
{
    Trace("DrawBuffers");
    BeforeDrawCall();
    // One batch a call, however many ranges it draws, as the GPU backends count them.
    if (rangeCount > 0)
        ++m_Stats.draws.batches;
    for (int i = 0; i < rangeCount; ++i)
    {
        ++m_Stats.draws.drawCalls;
        // Counts of 0 and 1 both mean a plain draw of one instance.
        const int instances = instanceCount > 1 ? instanceCount : 1;
        // The cast comes before the multiplication, so large products are formed in 64 bits. A
        // range of 4 vertices and 6 indices with 10 instances adds 40 vertices and 20 triangles.
        m_Stats.draws.vertices += int64_t(ranges[i].vertexCount) * instances;
        m_Stats.draws.triangles += int64_t(ranges[i].indexCount / 3) * instances;
    }
}

GpuProgram* GfxDeviceNull::CreateGpuProgram(int programType, const core::string& source, CreateGpuProgramOutput& output)
{
    Trace("CreateGpuProgram");
    // Other program types and empty sources are left to the base class; only GLSL text gets a
    // program object here.
    if (!IsGlslProgramType(programType) || source.empty())
        return GfxDevice::CreateGpuProgram(programType, source, output);
    // A source that names no vertex input keeps the channels its shader was stored with.
    if (const uint32_t channels = FindGlslVertexInputChannels(GlslVertexStageText(source)))
        output.value = int32_t(channels);
    return EngineNew<NullGpuProgram>(kMemGfxDevice);
}

void GfxDeviceNull::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) { Trace("ResolveColorSurface"); }
void GfxDeviceNull::DiscardContents(RenderSurfaceHandle&) { Trace("DiscardContents"); }

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderColorSurface(int index)
{
    Trace("GetActiveRenderColorSurface");
    // An index out of range gives null instead of reading past the array.
    return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveTargets.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceNull::GetActiveRenderDepthSurface()
{
    Trace("GetActiveRenderDepthSurface");
    return m_ActiveTargets.depth;
}

// Takes a free block of the matching class or allocates a new one. The contents are undefined, and
// the capacity returned must be passed to ReturnBufferStorage later.
uint8_t* GfxDeviceNull::TakeBufferStorage(size_t size, size_t& capacity)
{
    const int storageClass = StorageClass(size, capacity, kStorageClassCount);
    // Sizes past the largest class have no list and go straight to the allocator.
    if (storageClass < kStorageClassCount)
    {
        std::lock_guard<std::mutex> lock(m_StorageMutex);
        if (void* block = m_FreeStorage[storageClass])
        {
            // Pops the head: the first bytes of the block hold the next free block, which becomes
            // the new head. Because blocks are raw bytes, the link is copied with memcpy.
            std::memcpy(&m_FreeStorage[storageClass], block, sizeof(void*));
            m_FreeStorageBytes -= capacity;
            return static_cast<uint8_t*>(block);
        }
    }
    // Allocates the full class capacity, not just the requested size, so the block can later serve
    // any size of its class. The lock is no longer held here.
    void* block = AllocateMemory(capacity, 16, kMemGfxDevice, 0, __FILE__, __LINE__);
    if (block == nullptr)
        capacity = 0;
    return static_cast<uint8_t*>(block);
}

void GfxDeviceNull::ReturnBufferStorage(uint8_t* data, size_t capacity)
{
    size_t classCapacity = 0;
    const int storageClass = StorageClass(capacity, classCapacity, kStorageClassCount);
    // Only a block with exactly its class's capacity may join a list: 128 qualifies, while a block
    // of 100 would be handed out later as 128 bytes.
    if (kKeepFreeStorage && storageClass < kStorageClassCount && classCapacity == capacity)
    {
        std::lock_guard<std::mutex> lock(m_StorageMutex);
        // The limit covers all classes together; a block that would exceed it is freed below.
        if (m_FreeStorageBytes + capacity <= kMaxFreeStorageBytes)
        {
            // Pushes the block: the old head goes into its first bytes before the head is moved to
            // it.
            std::memcpy(data, &m_FreeStorage[storageClass], sizeof(void*));
            m_FreeStorage[storageClass] = data;
            m_FreeStorageBytes += capacity;
            return;
        }
    }
    FreeMemory(data, kMemGfxDevice);
}

// Frees the blocks on the lists only; blocks held by live buffers are not on them.
void GfxDeviceNull::ReleaseBufferStorage()
{
    std::lock_guard<std::mutex> lock(m_StorageMutex);
    for (void*& head : m_FreeStorage)
    {
        while (void* block = head)
        {
            // The link is read before the block holding it is freed.
            std::memcpy(&head, block, sizeof(void*));
            FreeMemory(block, kMemGfxDevice);
        }
    }
    m_FreeStorageBytes = 0;
}

int GfxDeviceNull::GetActiveRenderTargetCount()
{
    Trace("GetActiveRenderTargetCount");
    return m_ActiveTargets.colorCount;
}

size_t GfxDeviceNull::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceBase); }

// Reports success although no platform surface is made, so that surface creation carries on as on
// a real backend.
bool GfxDeviceNull::CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int)
{
    Trace("CreateColorRenderSurfacePlatform");
    return true;
}

bool GfxDeviceNull::CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int)
{
    Trace("CreateDepthRenderSurfacePlatform");
    return true;
}

void GfxDeviceNull::DestroyRenderSurfacePlatform(RenderSurfaceBase*) { Trace("DestroyRenderSurfacePlatform"); }

void GfxDeviceNull::UploadTexture2D(TextureID texture, int, const uint8_t* data, size_t size, int, int, int, int,
                                    uint32_t, int)
{
    Trace("UploadTexture2D");
    std::vector<uint8_t>& storage = m_Textures[texture];
    // Replaces whatever was stored for this ID. With null data both iterators are null, which
    // leaves an empty entry whatever size says.
    storage.assign(data, data ? data + size : data);
}

// Only traced: the copy stored by the last full upload is not changed.
void GfxDeviceNull::UploadTextureSubData2D(TextureID, const uint8_t*, size_t, int, int, int, int, int, int)
{
    Trace("UploadTextureSubData2D");
}

void GfxDeviceNull::UploadTextureCube(TextureID texture, const uint8_t* data, size_t size, int, int, int, int,
                                      uint32_t)
{
    Trace("UploadTextureCube");
    m_Textures[texture].assign(data, data ? data + size : data);
}

void GfxDeviceNull::UploadTexture3D(TextureID texture, const uint8_t* data, size_t size, int, int, int, int, int,
                                    uint32_t)
{
    Trace("UploadTexture3D");
    m_Textures[texture].assign(data, data ? data + size : data);
}

void GfxDeviceNull::DeleteTexture(TextureID texture)
{
    Trace("DeleteTexture");
    // Erasing an ID that was never uploaded has no effect.
    m_Textures.erase(texture);
}

int GfxDeviceNull::ShouldPresentAtEndOfFrame() { return 1; }

void GfxDeviceNull::BeginFrame()
{
    Trace("BeginFrame");
    m_State.insideFrame = 1;
}

void GfxDeviceNull::EndFrame()
{
    Trace("EndFrame");
    m_State.insideFrame = 0;
}

void GfxDeviceNull::PresentFrame()
{
    Trace("PresentFrame");
    ++m_PresentCount;
}

bool GfxDeviceNull::IsValidState() { return true; }
void GfxDeviceNull::FinishRendering() { Trace("FinishRendering"); }

// Fails without touching the image, so callers must check the result before they use any pixels.
bool GfxDeviceNull::ReadbackImage(int, int, int, int, ImageReference&)
{
    Trace("ReadbackImage");
    ErrorString("Reading pixels back is not available on the null graphics device");
    return false;
}

bool GfxDeviceNull::GrabIntoRenderTexture(RenderSurfaceHandle, int, int, int, int, int, int)
{
    Trace("GrabIntoRenderTexture");
    ErrorString("Grabbing pixels is not available on the null graphics device");
    return false;
}

void GfxDeviceNull::CopyBackbufferToRenderSurface(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int)
{
    Trace("CopyBackbufferToRenderSurface");
    ErrorString("Copying the back buffer is not available on the null graphics device");
}

// DrawBuffers calls this before it counts anything, so even a call without ranges clears the dirty
// flags.
void GfxDeviceNull::BeforeDrawCall()
{
    Trace("BeforeDrawCall");
    // What a backend would upload now is consumed.
    m_State.stateDirty = 0;
    m_State.builtinsDirty = 0;
}

void GfxDeviceNull::ReloadResources() { Trace("ReloadResources"); }

DynamicVBO* GfxDeviceNull::CreateDynamicVBO()
{
    Trace("CreateDynamicVBO");
    // An installed hook decides which dynamic VBO is used; without one, chunks come from plain
    // memory.
    if (DynamicVBO* (*create)(GfxDevice&) = GetGfxDeviceHooks().createDynamicVBO)
        return create(*this);
    return new DynamicVBOMemory();
}

void GfxDeviceNull::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    Trace("SetRenderTargetsImpl");
    // A copy is kept, so the caller's setup may go away; the active-surface getters answer from
    // it.
    m_ActiveTargets = setup;
}
