#pragma once
// The engine device when it runs through a client: on the main thread it
// answers from mirrored state, forwards to the backend, or writes commands that
// the render-thread worker carries out (or, unthreaded, forwards everything).
// Its overrides come from the device's operation list: each kind decides
// between writing, forwarding and answering; operations with main-thread work
// are written by hand (their Handle overloads).
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Streams/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"

// One tag per device operation, naming it to its Handle overload.
#define GFX_TAG(family, result, name, params, args, ...)                                                               \
    struct GfxOpTag_##name                                                                                             \
    {                                                                                                                  \
        static constexpr const char* kName = #name;                                                                    \
    };
#define GFX_PURE GFX_TAG
#define GFX_BASE GFX_TAG
#define GFX_DEF GFX_TAG
#define GFX_DEFN GFX_TAG
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN
#undef GFX_TAG

enum GfxClientFamily
{
    kGfxClientSerialize,
    kGfxClientThreaded,
    kGfxClientEither,
};

// What a generated command asks of the client besides writing it (the trait in the operation list).
enum GfxClientTrait
{
    kGfxClientPlain,
    // GfxDevice's own implementation also runs on the client, keeping its state block current.
    kGfxClientMirror,
    // The render thread should see it at once; the rest wait for the next publication.
    kGfxClientPublish,
    // Its effect must happen exactly once: a display list recording it is played once and dropped.
    kGfxClientOnce,
};

class GfxDeviceClient : public GfxDevice
{
public:
    GfxDeviceClient(bool threaded, size_t ringBytes);
    // Ends the worker, then destroys the backend.
    ~GfxDeviceClient() override;

    void SetRealGfxDevice(GfxDevice* backend);
    void StartWorker();
    GfxDevice* GetBackend() const { return m_Backend; }
    GfxDeviceWorker* GetWorker() const { return m_Worker.get(); }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serialize; }
    // Makes everything written so far visible to the worker.
    void SubmitCommands();
    GfxCommandWriter& GetWriter() { return m_Writer; }

    // Display lists. Commands between the two go to a recording instead of
    // the ring or the backend; recordings do not nest (false, with an error).
    bool BeginRecording();
    // Plays the recording once with `properties` (may be null). False with no
    // list when it holds an operation that must run only once.
    bool EndRecording(ThreadedDisplayList** outList, const GpuProgramPropertySource* properties);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    // Bytes recorded so far: where the next command's values will lie.
    uint32_t GetRecordingPosition() const { return m_RecordStream->GetAllocatedSize(); }
    // Makes recorded bytes a value that every call fills in; false (with an
    // error) outside a recording or when the value is not inside what was recorded.
    bool AddDisplayListPatch(GfxPatchKind kind, const GfxDisplayListPatch& patch);
    // What ThreadedDisplayList::Call does on this client.
    void CallDisplayList(ThreadedDisplayList& list, const GpuProgramPropertySource* properties);

    // The overrides, from the operation list: generated commands go through Op, hand
    // kinds through their Handle, queries to the backend; Local ones stay GfxDevice's.
#define GFX_CLIENT_HANDLE(result, name, params, args)                                                                  \
    result name params override                                                                                        \
    {                                                                                                                  \
        return Handle(GfxOpTag_##name {} GFX_VA_TAIL args);                                                            \
    }                                                                                                                  \
    result Handle(GfxOpTag_##name GFX_VA_TAIL params);
#define GFX_CLIENT_WRITE(family, trait, payload, result, name, params, args)                                           \
    result name params override                                                                                        \
    {                                                                                                                  \
        return Op<GfxOpTag_##name, result, family, kGfxClient##trait, payload>(                                        \
            [&]() -> result { return m_Backend->name args; },                                                          \
            GFX_CLIENT_BASE_CALL_##trait(name, args) GFX_VA_TAIL args);                                                \
    }
#define GFX_CLIENT_WRITE_Serialize(...) GFX_CLIENT_WRITE(kGfxClientSerialize, __VA_ARGS__)
#define GFX_CLIENT_WRITE_Threaded(...) GFX_CLIENT_WRITE(kGfxClientThreaded, __VA_ARGS__)
#define GFX_CLIENT_WRITE_Either(...) GFX_CLIENT_WRITE(kGfxClientEither, __VA_ARGS__)
#define GFX_CLIENT_WRITE_Forwarded(trait, payload, result, name, params, args)                                         \
    result name params override                                                                                        \
    {                                                                                                                  \
        return m_Backend->name args;                                                                                   \
    }
#define GFX_CLIENT_BASE_CALL_Mirror(name, args) [&]() { return GfxDevice::name args; }
#define GFX_CLIENT_BASE_CALL_Plain(name, args) nullptr
#define GFX_CLIENT_BASE_CALL_Publish(name, args) nullptr
#define GFX_CLIENT_BASE_CALL_Once(name, args) nullptr
#define GFX_CLIENT_WRITE_WITH_Hand(family, payload, result, name, params, args)                                        \
    GFX_CLIENT_HANDLE(result, name, params, args)
#define GFX_CLIENT_WRITE_TRAIT(trait, family, payload, result, name, params, args)                                     \
    GFX_CLIENT_WRITE_##family(trait, payload, result, name, params, args)
#define GFX_CLIENT_WRITE_WITH_Plain(...) GFX_CLIENT_WRITE_TRAIT(Plain, __VA_ARGS__)
#define GFX_CLIENT_WRITE_WITH_Mirror(...) GFX_CLIENT_WRITE_TRAIT(Mirror, __VA_ARGS__)
#define GFX_CLIENT_WRITE_WITH_Publish(...) GFX_CLIENT_WRITE_TRAIT(Publish, __VA_ARGS__)
#define GFX_CLIENT_WRITE_WITH_Once(...) GFX_CLIENT_WRITE_TRAIT(Once, __VA_ARGS__)
#define GFX_CLIENT_Command(family, commandId, trait, fields, action, pure, result, name, params, args)                 \
    GFX_CLIENT_WRITE_WITH_##trait(family, GfxCmd##name, result, name, params, args)
#define GFX_CLIENT_Reserved(family, command, commandId, trait, pure, result, name, params, args)                       \
    GFX_CLIENT_WRITE_WITH_##trait(family, void, result, name, params, args)
#define GFX_CLIENT_Custom(family, command, commandId, pure, result, name, params, args)                                \
    GFX_CLIENT_HANDLE(result, name, params, args)
#define GFX_CLIENT_Create GFX_CLIENT_Custom
#define GFX_CLIENT_ByHand(family, pure, result, name, params, args) GFX_CLIENT_HANDLE(result, name, params, args)
#define GFX_CLIENT_Query(pure, result, name, params, args)                                                             \
    result name params override                                                                                        \
    {                                                                                                                  \
        return m_Backend->name args;                                                                                   \
    }
#define GFX_CLIENT_Local(pure, result, name, params, args) GFX_CLIENT_LOCAL_##pure(result, name, params)
#define GFX_CLIENT_LOCAL_Pure(result, name, params) result name params override;
#define GFX_CLIENT_LOCAL_Default(result, name, params)
#define GFX_PURE(kind, result, name, params, args) GFX_WITH_KIND(GFX_CLIENT_, kind, Pure, result, name, params, args)
#define GFX_BASE(kind, result, name, params, args) GFX_WITH_KIND(GFX_CLIENT_, kind, Default, result, name, params, args)
#define GFX_DEF(kind, result, name, params, args, ...) GFX_BASE(kind, result, name, params, args)
#define GFX_DEFN GFX_DEF
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef GFX_PURE
#undef GFX_BASE
#undef GFX_DEF
#undef GFX_DEFN

private:
    template <typename Tag, typename R, int Family, int Trait, typename Payload, typename Forward, typename BaseCall,
              typename... A>
    R Op(Forward forward, BaseCall baseCall, A&&... args)
    {
        // What the base calls while it updates the client's state was asked for by the operation itself.
        if (m_MirrorDepth > 0)
            return R();
        if constexpr (Trait == kGfxClientMirror)
        {
            ++m_MirrorDepth;
            baseCall();
            --m_MirrorDepth;
        }
        (void)baseCall;
        if (!WritesCommand(Family))
            return forward();
        if constexpr (Trait == kGfxClientOnce)
            NoteRunsOnce();
        if constexpr (!std::is_void_v<Payload>)
        {
            static_assert(
                requires { Payload{args...}; }, "payload differs from the arguments: handle it by hand");
            WriteGfxCommand(m_Writer, Payload{args...}, Trait == kGfxClientPublish);
        }
        else
            CommandNotCarried(Tag::kName);
        return R();
    }
    bool WritesCommand(int family) const
    {
        return family == kGfxClientSerialize  ? m_Serialize
               : family == kGfxClientThreaded ? m_Threaded
                                              : (m_Threaded || m_Serialize);
    }
    void CommandNotCarried(const char* name);
    // Stage bindings travel in place after their stage and count; false (with an error) when they cannot.
    bool WriteBindings(GfxCommandId id, ShaderType stage, int count, const void* bindings, uint32_t bindingSize);
    // Object names follow their object's command head: false (with an error) when too long to send.
    template <typename Object> void WriteName(GfxCommandId id, const Object& object, const char* name);
    // The most bytes one value may take in place in the current stream: half a ring; a recording grows.
    uint64_t MaxInPlaceBytes()
    {
        ThreadedStreamBuffer& stream = m_Writer.GetStream();
        return stream.GetMode() == ThreadedStreamBuffer::kModeThreaded ? stream.GetMaxDirectWriteSize() : 0x7FFFFFFFu;
    }
    void NoteRunsOnce()
    {
        if (m_RecordingDepth > 0)
            m_NotReplayable = true;
    }
    void ResetRecordingContext();
    void RestoreAfterDisplayList(const ThreadedDisplayList& list);
    void WaitForWorker();
    void WriteSurfaceCommand(GfxCommandId id, RenderSurfaceBase* surface);
    // False (with an error) when the data cannot travel: beyond 4 GiB.
    template <typename Record>
    bool WriteUpload(GfxCommandId id, const Record& record, const void* data, size_t size, bool byPointer);
    bool CreateSurfacePlatform(GfxCommandId id, RenderSurfaceBase* surface, int format, bool color);
    GfxBuffer* BackendBuffer(GfxBuffer* buffer) const
    {
        return buffer ? static_cast<ThreadedBuffer*>(buffer)->backend : nullptr;
    }

    template <typename Record, typename Description, typename Create>
    const Record* FindOrCreateState(std::map<std::vector<uint8_t>, std::unique_ptr<Record>>& map,
                                    const Description& description, GfxCommandId command, Create create);

private:
    GfxDevice* m_Backend = nullptr;
    int m_MirrorDepth = 0;
    bool m_Threaded;
    bool m_Serialize;
    std::unique_ptr<ThreadedStreamBuffer> m_Ring;
    GfxCommandWriter m_Writer;
    std::unique_ptr<GfxDeviceWorker> m_Worker;
    // Plays display lists on the calling thread when nothing is threaded.
    std::unique_ptr<GfxDeviceWorker> m_Replayer;

    // The one recording context besides the ring.
    std::unique_ptr<ThreadedStreamBuffer> m_RecordStream;
    int m_RecordingDepth = 0;
    GfxDisplayListPatches m_Patches;
    bool m_NotReplayable = false;
    // The stencil reference last given while recording; a call of the list leaves it in force.
    int m_RecordingStencilRef = 0;
    // Per context (0: the ring, 1: the recording): which stages have a program.
    uint8_t m_StageBytes[2][kShaderStageCount] = {};
    // The recording set shaders, so a call of its list leaves its stages bound.
    bool m_RecordingHasShaders = false;
    // Prepared values of the stages when the backend is called directly.
    dynamic_array<uint8_t> m_StageValues[kShaderStageCount];

    std::map<std::vector<uint8_t>, std::unique_ptr<ClientBlendState>> m_BlendStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientDepthState>> m_DepthStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientStencilState>> m_StencilStates;
    std::map<std::vector<uint8_t>, std::unique_ptr<ClientRasterState>> m_RasterStates;
    // The process's shared declaration proxies (ThreadedVertexDeclarationCache).
    VertexDeclarationCache& m_Declarations;

    RectInt m_Viewport;
    RectInt m_ScissorRect;
    int m_ScissorState = -1;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    RenderTargetSetup m_ActiveTargets;
    uint64_t m_DeviceIdentity = 0;
    bool m_PresentPending = false;
    uint32_t m_PresentedFrames = 0;
    uint32_t m_FenceCounter = 0;
    int m_OwnershipCount = 0;
    ClientRenderSurface m_BackBufferColorRecord;
    ClientRenderSurface m_BackBufferDepthRecord;

    // The buffer being written on the main thread until EndBufferWrite sends it.
    GfxBuffer* m_WriteBuffer = nullptr;
    size_t m_WriteOffset = 0;
    size_t m_WriteSize = 0;
    dynamic_array<uint8_t> m_WriteData;
};
