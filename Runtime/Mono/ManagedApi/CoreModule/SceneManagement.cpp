// Scenes, scene loading, the scene events and the asynchronous operation's completion event.
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine
{
using SceneManagement::LoadSceneMode;
using SceneManagement::Scene;
using SceneManagement::SceneManager;

namespace
{
// Each binding pairs the engine's full name for a call, in the form Namespace.Class::Method, with
// the C++ signature it is called by, so the two must agree in argument order and types. The
// instance form takes the object itself as its first argument. A binding can exist without a
// target behind it, which is why Finalize asks Resolves() first.
const InstanceInternalCall<bool(AsyncOperation*)> s_GetIsDone("OrvixEngine.AsyncOperation::get_isDone");
const InstanceInternalCall<void(AsyncOperation*)> s_InternalDestroy("OrvixEngine.AsyncOperation::InternalDestroy");
const InternalCall<KestromString*(int32_t)> s_GetNameInternal("OrvixEngine.SceneManagement.Scene::GetNameInternal");
const InternalCall<int32_t(int32_t)>
    s_GetBuildIndexInternal("OrvixEngine.SceneManagement.Scene::GetBuildIndexInternal");
// The scene comes back through the pointer, not as a return value, so the caller must supply
// storage for it.
const InternalCall<void(Scene*)>
    s_GetActiveScene("OrvixEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene");
const InternalCall<AsyncOperation*(KestromString*, int32_t, bool, bool)>
    s_LoadSceneAsyncNameIndexInternal("OrvixEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal");

// These three are filled in while SceneManager::ManagedClass() builds the class and stay null
// until then.
KestromField* s_SceneLoadedField = nullptr;
KestromField* s_SceneUnloadedField = nullptr;
KestromField* s_ActiveSceneChangedField = nullptr;

// Gives a reference to the field's own storage, not a copy of the list, so that the callers can
// take its address for the volatile read and the compare-and-exchange.
KestromObject*& StaticList(KestromField* field)
{
    SceneManager::ManagedClass();
    return ManagedStatic<KestromObject*>(field);
}

// Only the value 1 loads additively.
bool IsAdditive(LoadSceneMode mode)
{
    // Script code can pass numbers that have no name in the enum; 2 or -1 gives false here and so
    // loads like Single.
    return mode == LoadSceneMode::Additive;
}

// Reads the list, builds the new one and swaps it in unless another thread changed it meanwhile.
template <class Change> void SwapSceneLoadedList(Change change)
{
    // The change can run several times for one call, so it must do nothing but compute a new list
    // from the one it is given. Example: two threads add A and B to an empty list and both read
    // null. The first stores A; the second's exchange expects null, finds A, and goes round again
    // with A as its base, storing A and B together. Without the retry one of the two handlers
    // would be lost.
    KestromObject** slot = &StaticList(s_SceneLoadedField);
    KestromObject* read = KestromVolatileRead(slot);
    for (;;)
    {
        KestromObject* updated = ManagedCastTo<SceneManager::SceneLoadedHandler>(change(read));
        // The exchange returns what the slot held before it. If that is the list the change was
        // built from, the new one is in place; otherwise nothing was written.
        KestromObject* found = KestromInterlockedCompareExchange(slot, updated, read);
        if (found == read)
            return;
        // The value just found becomes the base of the next attempt, so the slot needs no second
        // read.
        read = found;
    }
}
} // namespace

// The owner is asked for first, because a nested class can only be defined inside a class that
// exists. The static is initialised once, so later calls return the same class.
KestromClass* AsyncOperation::CompletedHandler::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClassOf<AsyncOperation>(), "CompletedHandler",
                                         ManagedTypeRecord<void>(), {ManagedTypeRecord<AsyncOperation*>()});
    return s_Class;
}

KestromClass* AsyncOperation::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<AsyncOperation> definition(CoreModuleImage(), "OrvixEngine", "AsyncOperation",
                                                          ManagedClassOf<YieldInstruction>());
        definition.Field<&AsyncOperation::m_Ptr>("m_Ptr", 0x3)
            .Field<&AsyncOperation::m_completeCallback>("m_completeCallback", kKestromFieldPrivate)
            .Method<&AsyncOperation::get_isDone>("get_isDone")
            .Method<&AsyncOperation::add_completed>("add_completed")
            .Method<&AsyncOperation::remove_completed>("remove_completed")
            .Method<&AsyncOperation::InvokeCompletionEvent>("InvokeCompletionEvent")
            .Method<&AsyncOperation::InternalDestroy>("InternalDestroy");
        // Done() yields the finished class, and the finalizer is set on that result, so this step
        // has to follow it. Finalize is not in the method list above; the class reaches it through
        // this pointer alone.
        KestromClass* klass = definition.Done();
        klass->finalizer = &AsyncOperation::Finalize;
        return klass;
    }();
    return s_Class;
}

bool AsyncOperation::get_isDone()
{
    return s_GetIsDone(this);
}

// Only records the handler, even when the operation is already done; it runs when
// InvokeCompletionEvent is next called.
void AsyncOperation::add_completed(CompletedHandler* handler)
{
    m_completeCallback = KestromDelegateCombine(m_completeCallback, handler);
}

void AsyncOperation::remove_completed(CompletedHandler* handler)
{
    m_completeCallback = KestromDelegateRemove(m_completeCallback, handler);
}

void AsyncOperation::InvokeCompletionEvent()
{
    if (m_completeCallback == nullptr)
        return;
    // A delegate argument of a reference type is the object pointer itself, whereas the scene
    // events below pass the addresses of their values.
    AsyncOperation* self = this;
    void* arguments[] = {self};
    KestromDelegateInvoke(m_completeCallback, arguments);
    // Dropping the list after the call keeps a second completion from running the same handlers,
    // and the operation no longer holds them alive.
    m_completeCallback = nullptr;
}

// Makes no test of its own; Finalize checks both the pointer and the binding before it uses the
// same call.
void AsyncOperation::InternalDestroy()
{
    s_InternalDestroy(this);
}

// Static, with a plain object parameter, to fit the class's finalizer slot. The downcast holds
// because the slot is set on AsyncOperation's own class.
void AsyncOperation::Finalize(KestromObject* operation)
{
    // The release shape of the engine's wrappers: nothing to give up, or no engine to give it to.
    auto* self = static_cast<AsyncOperation*>(operation);
    if (self->m_Ptr != nullptr && s_InternalDestroy.Resolves())
        s_InternalDestroy(self);
}

namespace SceneManagement
{
// The 32-bit underlying type matches the C++ enum, so the address of a LoadSceneMode can be handed
// to a delegate as it is.
KestromClass* LoadSceneModeClass()
{
    static KestromClass* s_Class = KestromDefineEnum(CoreModuleImage(), "OrvixEngine.SceneManagement", "LoadSceneMode",
                                                     KestromCorlib().int32Class);
    return s_Class;
}

// Registered as a value type whose single field is the handle, so the managed and the C++ struct
// share one four-byte layout. A field added to one has to be added to the other.
KestromClass* Scene::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Scene>(CoreModuleImage(), "OrvixEngine.SceneManagement",
                                                                 "Scene", nullptr, kKestromClassValueType, 0x102109)
                                       .Field<&Scene::m_Handle>("m_Handle", kKestromFieldPrivate)
                                       .Method<&Scene::GetHandle>("GetHandle")
                                       .Method<&Scene::GetName>("GetName")
                                       .Method<&Scene::GetBuildIndex>("GetBuildIndex")
                                       .Method<&Scene::GetHashCode>("GetHashCode")
                                       .Method<&Scene::Equals>("Equals")
                                       .Method<&Scene::GetNameInternal>("GetNameInternal")
                                       .Method<&Scene::GetBuildIndexInternal>("GetBuildIndexInternal")
                                       .Done();
    return s_Class;
}

// The struct stores nothing but its handle, so the name is asked of the engine on each call; the
// static form below takes the bare handle for that reason.
KestromString* Scene::GetName() const
{
    return GetNameInternal(m_Handle);
}

int32_t Scene::GetBuildIndex() const
{
    return GetBuildIndexInternal(m_Handle);
}

// Null is ruled out before the class is read, and the class is matched before unboxing, since only
// then is the boxed data a Scene. A boxed integer 5 is therefore not equal to the scene with
// handle 5. GetHashCode returns the same handle, so equal scenes have equal hashes.
bool Scene::Equals(KestromObject* other) const
{
    if (other == nullptr || other->klass != ManagedClass())
        return false;
    return static_cast<const Scene*>(RuntimeObjectUnbox(other))->m_Handle == m_Handle;
}

KestromString* Scene::GetNameInternal(int32_t sceneHandle)
{
    return s_GetNameInternal(sceneHandle);
}

int32_t Scene::GetBuildIndexInternal(int32_t sceneHandle)
{
    return s_GetBuildIndexInternal(sceneHandle);
}

// The parameter types and their order must match the argument array that Internal_SceneLoaded
// builds, because the invocation passes bare addresses.
KestromClass* SceneManager::SceneLoadedHandler::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<SceneManager>(), "SceneLoadedHandler", ManagedTypeRecord<void>(),
        {ManagedTypeRecord<Scene>(), ManagedTypeRecord<LoadSceneMode>()});
    return s_Class;
}

KestromClass* SceneManager::SceneUnloadedHandler::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClassOf<SceneManager>(), "SceneUnloadedHandler",
                                         ManagedTypeRecord<void>(), {ManagedTypeRecord<Scene>()});
    return s_Class;
}

// Both parameters are scenes, so swapping them would go unnoticed by the type system: the previous
// scene comes first, the new one second.
KestromClass* SceneManager::ActiveSceneChangedHandler::ManagedClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<SceneManager>(), "ActiveSceneChangedHandler", ManagedTypeRecord<void>(),
        {ManagedTypeRecord<Scene>(), ManagedTypeRecord<Scene>()});
    return s_Class;
}

KestromClass* SceneManager::ManagedClass()
{
    // LoadScene has four overloads, so its address alone is ambiguous; casting to one of these
    // pointer types picks the overload to register.
    typedef void (*LoadByName)(KestromString*);
    typedef void (*LoadByNameAndMode)(KestromString*, LoadSceneMode);
    typedef void (*LoadByIndex)(int32_t);
    typedef void (*LoadByIndexAndMode)(int32_t, LoadSceneMode);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<SceneManager> definition(CoreModuleImage(), "OrvixEngine.SceneManagement",
                                                        "SceneManager", nullptr, 0, 0x100181);
        definition.Method<&SceneManager::GetActiveScene>("GetActiveScene")
            .Method<&SceneManager::INTERNAL_CALL_GetActiveScene>("INTERNAL_CALL_GetActiveScene")
            .Method<static_cast<LoadByName>(&SceneManager::LoadScene)>("LoadScene")
            .Method<static_cast<LoadByNameAndMode>(&SceneManager::LoadScene)>("LoadScene")
            .Method<static_cast<LoadByIndex>(&SceneManager::LoadScene)>("LoadScene")
            .Method<static_cast<LoadByIndexAndMode>(&SceneManager::LoadScene)>("LoadScene")
            .Method<&SceneManager::LoadSceneAsync>("LoadSceneAsync")
            .Method<&SceneManager::LoadSceneAsyncNameIndexInternal>("LoadSceneAsyncNameIndexInternal")
            .Method<&SceneManager::AddSceneLoadedHandler>("AddSceneLoadedHandler")
            .Method<&SceneManager::RemoveSceneLoadedHandler>("RemoveSceneLoadedHandler")
            .Method<&SceneManager::Internal_SceneLoaded>("Internal_SceneLoaded")
            .Method<&SceneManager::Internal_SceneUnloaded>("Internal_SceneUnloaded")
            .Method<&SceneManager::Internal_ActiveSceneChanged>("Internal_ActiveSceneChanged");
        KestromClass* klass = definition.Done();
        // Static fields are added to the finished class, so these lines follow Done(). They run
        // inside the static's initialiser, which leaves the three field pointers set once the
        // first call returns.
        s_SceneLoadedField = AddManagedStaticField<KestromObject*>(klass, "sceneLoaded", 0x16);
        s_SceneUnloadedField = AddManagedStaticField<KestromObject*>(klass, "s_SceneUnloaded");
        s_ActiveSceneChangedField = AddManagedStaticField<KestromObject*>(klass, "s_ActiveSceneChanged");
        return klass;
    }();
    return s_Class;
}

Scene SceneManager::GetActiveScene()
{
    // The handle starts at 0, which is what the caller gets if the engine writes nothing.
    Scene scene = {0};
    INTERNAL_CALL_GetActiveScene(&scene);
    return scene;
}

void SceneManager::INTERNAL_CALL_GetActiveScene(Scene* scene)
{
    s_GetActiveScene(scene);
}

// A load by name passes -1 as the index, and the final true asks for completion by the next frame.
// The resulting operation is dropped, so the caller has nothing to wait on. For "Menu" the call is
// ("Menu", -1, false, true).
void SceneManager::LoadScene(KestromString* sceneName)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, false, true);
}

void SceneManager::LoadScene(KestromString* sceneName, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, IsAdditive(mode), true);
}

// A null name selects the load by index: LoadScene(3) becomes (null, 3, false, true), and with
// Additive the third argument turns true.
void SceneManager::LoadScene(int32_t sceneBuildIndex)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, false, true);
}

void SceneManager::LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, IsAdditive(mode), true);
}

// The final false is what sets this apart from LoadScene: the load may take longer than a frame,
// and the operation goes back to the caller to follow it.
AsyncOperation* SceneManager::LoadSceneAsync(KestromString* sceneName, LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, IsAdditive(mode), false);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(KestromString* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    return s_LoadSceneAsyncNameIndexInternal(sceneName, sceneBuildIndex, isAdditive, mustCompleteNextFrame);
}

void SceneManager::AddSceneLoadedHandler(SceneLoadedHandler* handler)
{
    // The lambda holds the handler by reference, which is fine because it runs only before this
    // call returns, once per attempt.
    SwapSceneLoadedList([&](KestromObject* list) { return KestromDelegateCombine(list, handler); });
}

void SceneManager::RemoveSceneLoadedHandler(SceneLoadedHandler* handler)
{
    SwapSceneLoadedList([&](KestromObject* list) { return KestromDelegateRemove(list, handler); });
}

// The volatile read pairs with the exchange in SwapSceneLoadedList, so a list stored by another
// thread is seen. The result is the list of that moment.
KestromObject* SceneManager::SceneLoadedHandlers()
{
    return KestromVolatileRead(&StaticList(s_SceneLoadedField));
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
{
    if (KestromObject* handlers = SceneLoadedHandlers())
    {
        // Scenes and modes are value types, so the array carries their addresses. Both are
        // by-value parameters and live until the invocation has returned.
        void* arguments[] = {&scene, &mode};
        KestromDelegateInvoke(handlers, arguments);
    }
}

void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    // A null list means no handlers, and the event then does nothing.
    if (KestromObject* handlers = StaticList(s_SceneUnloadedField))
    {
        void* arguments[] = {&scene};
        KestromDelegateInvoke(handlers, arguments);
    }
}

void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
{
    if (KestromObject* handlers = StaticList(s_ActiveSceneChangedField))
    {
        // The order here has to follow the ActiveSceneChangedHandler signature.
        void* arguments[] = {&previousActiveScene, &newActiveScene};
        KestromDelegateInvoke(handlers, arguments);
    }
}
} // namespace SceneManagement

namespace
{
const KestromImageRegistrar s_SceneManagementRegistrar(
    []
    {
        // Owners are listed ahead of their nested handler types. The order is not critical, since
        // each ManagedClass() asks for the classes it needs and returns the existing one when
        // called again.
        AsyncOperation::ManagedClass();
        AsyncOperation::CompletedHandler::ManagedClass();
        SceneManagement::LoadSceneModeClass();
        Scene::ManagedClass();
        SceneManager::ManagedClass();
        SceneManager::SceneLoadedHandler::ManagedClass();
        SceneManager::SceneUnloadedHandler::ManagedClass();
        SceneManager::ActiveSceneChangedHandler::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
