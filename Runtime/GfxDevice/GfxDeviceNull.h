#pragma once
// A device without a GPU: buffers live in memory, state is kept so that queries
// answer, nothing is drawn and readback is refused. It can record the name of
// every operation called on it, for tests and for the frame scripts of tools.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceOperationKinds.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"

class NullVertexDeclarationCache;
struct GraphicsCaps;

class GfxDeviceNull : public GfxThreadableDevice
{
public:
    GfxDeviceNull();
    ~GfxDeviceNull() override;

#define GFX_PURE(family, result, name, params, args) result name params override;
// Operations with a body of their own in the .cpp; the others trace and answer as GfxDevice does.
#define GFX_NULL_CreateGpuProgram GFX_OWN
#define GFX_BASE(family, result, name, params, args)                                                                   \
    GFX_IF_OWN(GFX_NULL_##name, result name params override;)                                                          \
    GFX_IF_NOT_OWN(                                                                                                    \
        GFX_NULL_##name, result name params override {                                                                 \
            Trace(#name);                                                                                              \
            return GfxDevice::name args;                                                                               \
        })
#define GFX_DEF(family, result, name, params, args, ...) GFX_BASE(family, result, name, params, args)
#define GFX_DEFN(family, result, name, params, args, ...) result name params override;
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
#undef GFX_NULL_CreateGpuProgram

    void SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* layouts,
                              const uint8_t* const* values) override;
    void OnDeviceCreated(bool onRenderThread) override;

    // Call tracing: names of the operations in call order.
    void SetTraceEnabled(bool enabled) { m_TraceEnabled.store(enabled); }
    std::vector<const char*> GetTrace() const;
    void ClearTrace();
    size_t CountTraced(const char* name) const;

    size_t GetLiveBufferCount() const { return m_LiveBuffers; }
    size_t GetLiveTextureCount() const { return m_Textures.size(); }
    int GetPresentCount() const { return m_PresentCount; }
    int GetClearCount() const { return m_ClearCount; }
    uint32_t GetLastClearFlags() const { return m_LastClearFlags; }
    const RenderTargetSetup& GetActiveTargets() const { return m_ActiveTargets; }
    size_t GetVertexDeclarationCreateCount() const;
    size_t GetVertexDeclarationDestroyCount() const;

private:
    // Every operation calls it: the check stays inline, so untraced calls cost a load.
    void Trace(const char* name)
    {
        if (m_TraceEnabled.load(std::memory_order_relaxed))
            Record(name);
    }
    void Record(const char* name);

    template <typename Device, typename Description> struct StateCache
    {
        std::vector<std::unique_ptr<Device>> states;
        const Device* Get(const Description& description);
    };

    std::atomic<bool> m_TraceEnabled{false};
    mutable std::mutex m_TraceMutex;
    std::vector<const char*> m_Trace;

    StateCache<DeviceBlendState, GfxBlendState> m_BlendStates;
    StateCache<DeviceDepthState, GfxDepthState> m_DepthStates;
    StateCache<DeviceStencilState, GfxStencilState> m_StencilStates;
    StateCache<DeviceRasterState, GfxRasterState> m_RasterStates;

    // Buffer memory: blocks of a power-of-two size, kept for the next buffer of their size once the
    // buffer goes (dynamic geometry makes and drops buffers every frame), up to a total.
    uint8_t* TakeBufferStorage(size_t size, size_t& capacity);
    void ReturnBufferStorage(uint8_t* data, size_t capacity);
    void ReleaseBufferStorage();
    enum
    {
        kStorageClassCount = 40,
    };
    std::mutex m_StorageMutex;
    void* m_FreeStorage[kStorageClassCount] = {};
    size_t m_FreeStorageBytes = 0;

    std::map<TextureID, std::vector<uint8_t>> m_Textures;
    std::unique_ptr<NullVertexDeclarationCache> m_VertexDeclarations;
    size_t m_LiveBuffers = 0;
    RenderTargetSetup m_ActiveTargets;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_InvertWinding = false;
    int m_PresentCount = 0;
    int m_ClearCount = 0;
    uint32_t m_LastClearFlags = 0;
    bool m_ActiveStages[kShaderStageCount] = {};
};

// Creates a null device under the "GfxDevice" label (free it with DeleteGfxDeviceObject).
GfxDevice* CreateGfxDeviceNull();
// The capabilities a program running on the null device gives the record, as a backend fills it
// when its device is made: render targets of every format and size, so that the layers above run
// as they would on a device that draws (and log nothing a real device would not).
void InitializeNullDeviceCaps(GraphicsCaps& caps);
