#pragma once
// Managed classes the engine calls by name: Display (the list of displays the platform reports),
// CullingGroup.SendEvents (state changes handed to the group's handler), CSSLayout.Native (layout
// measure requests answered by registered measure functions), ManagedStreamHelpers (engine reads
// from a managed stream, every result through a checked address) and the player connection's
// message, connect and disconnect callbacks.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromLibrary.h"

namespace OrvixEngine
{
struct Display : KestromObject
{
    void* m_NativeDisplay;

    static KestromClass* ManagedClass();
    static Display* New(void* handle);
    void Construct() { m_NativeDisplay = nullptr; }
    void ConstructWithHandle(void* handle) { m_NativeDisplay = handle; }

    int32_t GetRenderingWidth();
    int32_t GetRenderingHeight();
    int32_t GetSystemWidth();
    int32_t GetSystemHeight();
    static Vector3 RelativeMouseAt(Vector3 position);

    // Called by the platform layer with the connected displays' handles. A null list raises
    // NullReferenceException; an empty one keeps the list and main display and warns.
    static void RecreateDisplayList(ManagedArray<void*>* handles);
    static void FireDisplaysUpdated();

    // The statics (made by the class's static construction on first use).
    static ManagedArray<Display*>*& Displays();
    static Display*& MainDisplay();
    static KestromObject*& DisplaysUpdated();
    static KestromClass* DisplaysUpdatedHandlerClass();
};

// The 8-byte record of the engine's culling system, copied without looking inside.
struct CullingGroupStateEvent
{
    int32_t m_Index;
    uint8_t m_Before;
    uint8_t m_After;
    uint8_t m_Padding[2];
    static KestromClass* ManagedClass();
};
static_assert(sizeof(CullingGroupStateEvent) == 8, "the culling system's record");

struct CullingGroup : KestromObject
{
    void* m_NativeGroup;
    KestromDelegate* m_StateChangeHandler;

    static KestromClass* ManagedClass();
    static KestromClass* StateChangeHandlerClass();
    void Dispose();
    void FinalizerFailure();
    static void SendEvents(CullingGroup* group, void* records, int32_t count);
};

namespace CSSLayout
{
enum class MeasureMode : int32_t
{
    Undefined = 0,
    Exactly = 1,
    AtMost = 2,
};
KestromClass* MeasureModeClass();

struct MeasuredSize
{
    float width;
    float height;
    static KestromClass* ManagedClass();
};

KestromClass* MeasureFunctionClass();

struct Native
{
    static KestromClass* ManagedClass();
    // The function registered for the node when its weak reference still holds exactly a
    // MeasureFunction; else null.
    static KestromDelegate* GetMeasureFunction(void* node);
    static void CSSNodeMeasureInvoke(void* node, float width, MeasureMode widthMode, float height,
                                     MeasureMode heightMode, void* result);
    // The registry a layout node fills (held weakly: a collected function answers nothing).
    static void SetMeasureFunction(void* node, KestromDelegate* function);
};
} // namespace CSSLayout

struct ManagedStreamHelpers
{
    static KestromClass* ManagedClass();
    static void ValidateStream(KestromObject* stream);
    static void ManagedStreamRead(ManagedArray<uint8_t>* buffer, int32_t offset, int32_t count, KestromObject* stream,
                                  void* result);
    static void ManagedStreamSeek(int64_t offset, uint32_t origin, KestromObject* stream, void* result);
    static void ManagedStreamLength(KestromObject* stream, void* result);
};

namespace Networking::PlayerConnection
{
struct EditorMessageArgs : KestromObject
{
    int32_t playerId;
    ManagedArray<uint8_t>* data;
    static KestromClass* ManagedClass();
};

struct MessageSubscription : KestromObject
{
    KestromString* m_MessageTypeId;
    int32_t m_SubscriberCount;
    Events::OrvixEventBase* m_MessageEvent;
    static KestromClass* ManagedClass();
    static MessageSubscription* New(KestromString* messageTypeId);
};

struct EditorConnectionEvents : KestromObject
{
    ManagedList<MessageSubscription>* m_Subscriptions;
    Events::OrvixEvent<int32_t>* m_Connected;
    Events::OrvixEvent<int32_t>* m_Disconnected;
    static KestromClass* ManagedClass();
    static EditorConnectionEvents* New();
    // Raises the message event of every subscription for the message type, in list order; logs
    // one error when none has it.
    void InvokeMessageIdSubscribers(const KestromGuid& messageId, ManagedArray<uint8_t>* data, int32_t playerId);
};

struct PlayerConnection : ScriptableObject
{
    EditorConnectionEvents* m_EditorEvents;
    // Int32 player IDs.
    ManagedListBase* m_ConnectedPlayers;

    static KestromClass* ManagedClass();
    static PlayerConnection*& Instance();
    static PlayerConnection* GetInstance();
    static PlayerConnection* CreateSingleton();
    void Construct();
    static void MessageCallbackInternal(void* data, uint64_t size, int32_t playerId, KestromString* messageId);
    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);
};
} // namespace Networking::PlayerConnection
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::CSSLayout::MeasureMode>
{
    static KestromClass* Class() { return OrvixEngine::CSSLayout::MeasureModeClass(); }
    static std::string Name() { return "OrvixEngine.CSSLayout.MeasureMode"; }
};
