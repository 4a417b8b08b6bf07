// The managed classes and the engine state of the script life-cycle tests,
// shared by the scripting layer's tests and the player's scene tests.
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"

#include <string>

#include "Runtime/Mono/TestSupport/FileReferenceMap.h"

#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/ScriptableObjectCreation.h"
#include "Runtime/Mono/Behaviours/ScriptingObjectServices.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/Scripts/ObjectTypeOrderTable.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/LoadOperations/AsyncOperation.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace ScriptLifecycle
{
std::vector<std::string> s_Events;
int32_t s_Steps = 0;
float s_WaitSeconds = 0.0f;
double s_Received = 0.0;
AsyncOperation* s_YieldedOperation = nullptr;

void Record(const char* event)
{
    s_Events.push_back(event);
}

KestromObject* NewOf(KestromClass* klass)
{
    return KestromAllocateObject(klass);
}

namespace
{
// The routine: step 1 yields null, step 2 WaitForEndOfFrame, step 3
// WaitForFixedUpdate, step 4 ends.
bool RoutineMoveNext(KestromObject*)
{
    ++s_Steps;
    s_Events.push_back("step " + std::to_string(s_Steps));
    return s_Steps < 4;
}
KestromObject* RoutineCurrent(KestromObject*)
{
    switch (s_Steps)
    {
    case 2:
        return NewOf(Classes().waitForEndOfFrame);
    case 3:
        return NewOf(Classes().waitForFixedUpdate);
    default:
        return nullptr;
    }
}
// The waiter's routine yields WaitForSeconds(s_WaitSeconds) once.
bool WaitMoveNext(KestromObject*)
{
    s_Events.push_back("wait step");
    return ++s_Steps == 1;
}
KestromObject* WaitCurrent(KestromObject*)
{
    KestromObject* wait = NewOf(Classes().waitForSeconds);
    *reinterpret_cast<float*>(reinterpret_cast<char*>(wait) + kKestromObjectHeaderSize) = s_WaitSeconds;
    return wait;
}

bool OperationMoveNext(KestromObject* self)
{
    int32_t& step = ManagedFieldOf<int32_t>(self, "step");
    ++step;
    s_Events.push_back("op step " + std::to_string(step));
    return step < 2;
}
KestromObject* OperationCurrent(KestromObject*)
{
    KestromObject* wrapper = NewOf(Classes().asyncOperation);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(wrapper) + kKestromObjectHeaderSize) =
        s_YieldedOperation;
    return wrapper;
}
KestromObject* StartOperationRoutine(KestromObject*)
{
    return NewOf(Classes().operationRoutine);
}

void Awake(KestromObject*)
{
    Record("Awake");
}
void OnEnable(KestromObject*)
{
    Record("OnEnable");
}
KestromObject* Start(KestromObject*)
{
    Record("Start");
    return NewOf(Classes().routine);
}
void Update(KestromObject*)
{
    Record("Update");
}
void ThrowingAwake(KestromObject*)
{
    Record("Awake");
    KestromThrowCorlib("InvalidOperationException", "awake failed");
}
void PlainStart(KestromObject*)
{
    Record("Start");
}
void TakeDouble(KestromObject*, double value)
{
    s_Received = value;
}
void TakeInt(KestromObject*, int32_t value)
{
    s_Received = value;
}
void TakeTwo(KestromObject*, int32_t, int32_t)
{
    Record("TakeTwo");
}
void TakeNothing(KestromObject*)
{
    Record("TakeNothing");
}
KestromObject* WaiterStartRoutine(KestromObject*)
{
    return NewOf(Classes().waiter->nestedTypes.empty() ? nullptr : Classes().waiter->nestedTypes[0]);
}
void LateUpdate(KestromObject*)
{
    Record("LateUpdate");
}
void OnGUI(KestromObject*)
{
    Record("OnGUI");
}
void OnRenderObject(KestromObject*)
{
    Record("OnRenderObject");
}
void OnDisable(KestromObject*)
{
    Record("OnDisable");
}
void OnDestroy(KestromObject*)
{
    Record("OnDestroy");
}

KestromType* T(KestromClass* klass)
{
    return &klass->type;
}
} // namespace

const LifecycleClasses& Classes()
{
    static LifecycleClasses* s_Classes = nullptr;
    if (s_Classes != nullptr)
        return *s_Classes;
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* v = corlib.voidClass;
    LifecycleClasses* c = new LifecycleClasses();
    KestromImage* e = KestromDefineImage("OrvixEngine.LifecycleTests.dll");
    KestromImage* g = KestromDefineImage("Assembly-LifecycleTests.dll");
    c->object = KestromDefineClass(e, "OrvixEngine", "Object", nullptr);
    KestromAddField(c->object, "m_CachedPtr", T(corlib.intPtrClass), 0x3);
    c->monoBehaviour = KestromDefineClass(e, "OrvixEngine", "MonoBehaviour", c->object);
    KestromClass* yield = KestromDefineClass(e, "OrvixEngine", "YieldInstruction", nullptr);
    c->waitForEndOfFrame = KestromDefineClass(e, "OrvixEngine", "WaitForEndOfFrame", yield);
    c->waitForFixedUpdate = KestromDefineClass(e, "OrvixEngine", "WaitForFixedUpdate", yield);
    c->waitForSeconds = KestromDefineClass(e, "OrvixEngine", "WaitForSeconds", yield);
    KestromAddField(c->waitForSeconds, "m_Seconds", T(corlib.singleClass));
    c->coroutine = KestromDefineClass(e, "OrvixEngine", "Coroutine", yield);
    KestromAddField(c->coroutine, "m_Ptr", T(corlib.intPtrClass), 0x3);

    auto enumerator = [&](const char* name, KestromInvoker moveNext, KestromInvoker current)
    {
        KestromClass* klass = KestromDefineClass(g, "Game", name, nullptr);
        KestromImplementInterface(klass, corlib.ienumerator);
        for (KestromMethod* method : corlib.ienumerator->methods)
        {
            if (method->name == "MoveNext")
                KestromMapInterfaceMethod(
                    klass, method,
                    KestromAddMethod(klass, "MoveNext", T(corlib.booleanClass), {}, kKestromMethodFinal, moveNext));
            else if (method->name == "get_Current")
                KestromMapInterfaceMethod(
                    klass, method,
                    KestromAddMethod(klass, "get_Current", T(corlib.objectClass), {}, kKestromMethodFinal, current));
        }
        return klass;
    };
    c->routine = enumerator("Routine", KestromInstanceThunk<&RoutineMoveNext>, KestromInstanceThunk<&RoutineCurrent>);
    KestromClass* waitRoutine =
        enumerator("WaitRoutine", KestromInstanceThunk<&WaitMoveNext>, KestromInstanceThunk<&WaitCurrent>);
    c->recorder = KestromDefineClass(g, "Game", "Recorder", c->monoBehaviour);
    KestromAddMethod(c->recorder, "Awake", T(v), {}, 0, KestromInstanceThunk<&Awake>);
    KestromAddMethod(c->recorder, "OnEnable", T(v), {}, 0, KestromInstanceThunk<&OnEnable>);
    KestromAddMethod(c->recorder, "Start", T(corlib.ienumerator), {}, 0, KestromInstanceThunk<&Start>);
    KestromAddMethod(c->recorder, "Update", T(v), {}, 0, KestromInstanceThunk<&Update>);
    KestromAddMethod(c->recorder, "LateUpdate", T(v), {}, 0, KestromInstanceThunk<&LateUpdate>);
    KestromAddMethod(c->recorder, "OnDisable", T(v), {}, 0, KestromInstanceThunk<&OnDisable>);
    KestromAddMethod(c->recorder, "OnDestroy", T(v), {}, 0, KestromInstanceThunk<&OnDestroy>);
    c->waiter = KestromDefineClass(g, "Game", "Waiter", c->monoBehaviour);
    c->waiter->nestedTypes.push_back(waitRoutine);
    KestromAddMethod(c->waiter, "Start", T(corlib.ienumerator), {}, 0, KestromInstanceThunk<&WaiterStartRoutine>);
    c->thrower = KestromDefineClass(g, "Game", "Thrower", c->monoBehaviour);
    KestromAddMethod(c->thrower, "Awake", T(v), {}, 0, KestromInstanceThunk<&ThrowingAwake>);
    KestromAddMethod(c->thrower, "OnEnable", T(v), {}, 0, KestromInstanceThunk<&OnEnable>);
    c->scriptableObject = KestromDefineClass(e, "OrvixEngine", "ScriptableObject", c->object);
    c->asset = KestromDefineClass(g, "Game", "Asset", c->scriptableObject);
    KestromAddField(c->recorder, "count", T(corlib.int32Class));
    KestromAddField(c->recorder, "label", T(corlib.stringClass));
    c->caller = KestromDefineClass(g, "Game", "Caller", c->monoBehaviour);
    KestromAddMethod(c->caller, "TakeDouble", T(v), {T(corlib.doubleClass)}, 0, KestromInstanceThunk<&TakeDouble>);
    KestromAddMethod(c->caller, "TakeInt", T(v), {T(corlib.int32Class)}, 0, KestromInstanceThunk<&TakeInt>);
    KestromAddMethod(c->caller, "TakeTwo", T(v), {T(corlib.int32Class), T(corlib.int32Class)}, 0,
                     KestromInstanceThunk<&TakeTwo>);
    KestromAddMethod(c->caller, "TakeNothing", T(v), {}, 0, KestromInstanceThunk<&TakeNothing>);
    c->starter = KestromDefineClass(g, "Game", "Starter", c->monoBehaviour);
    KestromAddMethod(c->starter, "Awake", T(v), {}, 0, KestromInstanceThunk<&Awake>);
    KestromAddMethod(c->starter, "OnEnable", T(v), {}, 0, KestromInstanceThunk<&OnEnable>);
    KestromAddMethod(c->starter, "Start", T(v), {}, 0, KestromInstanceThunk<&PlainStart>);
    KestromAddMethod(c->starter, "Update", T(v), {}, 0, KestromInstanceThunk<&Update>);
    KestromAddMethod(c->starter, "OnDisable", T(v), {}, 0, KestromInstanceThunk<&OnDisable>);
    c->subStarter = KestromDefineClass(g, "Game", "SubStarter", c->starter);
    c->asyncOperation = KestromDefineClass(e, "OrvixEngine", "AsyncOperation", yield);
    KestromAddField(c->asyncOperation, "m_Ptr", T(corlib.intPtrClass), 0x3);
    c->operationRoutine = enumerator("OperationRoutine", KestromInstanceThunk<&OperationMoveNext>,
                                     KestromInstanceThunk<&OperationCurrent>);
    KestromAddField(c->operationRoutine, "step", T(corlib.int32Class));
    c->operationWaiter = KestromDefineClass(g, "Game", "OperationWaiter", c->monoBehaviour);
    KestromAddMethod(c->operationWaiter, "Wait", T(corlib.ienumerator), {}, 0,
                     KestromInstanceThunk<&StartOperationRoutine>);
    c->drawer = KestromDefineClass(g, "Game", "Drawer", c->monoBehaviour);
    KestromAddMethod(c->drawer, "Start", T(v), {}, 0, KestromInstanceThunk<&PlainStart>);
    KestromAddMethod(c->drawer, "OnGUI", T(v), {}, 0, KestromInstanceThunk<&OnGUI>);
    KestromAddMethod(c->drawer, "OnRenderObject", T(v), {}, 0, KestromInstanceThunk<&OnRenderObject>);
    c->partner = KestromDefineClass(g, "Game", "Partner", c->monoBehaviour);
    KestromAddField(c->partner, "partner", T(c->partner));
    s_Classes = c;
    return *c;
}

void ScriptLifecycleWorld::Start(void (*registerMoreClasses)())
{
    const LifecycleClasses& c = Classes();
    s_Events.clear();
    s_Steps = 0;
    m_Scope = new ObjectRegistryTestScope();
    InstallScriptingGCHandleBackend();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterTransformClass();
    RegisterBehaviourClass();
    RegisterMonoBehaviourClass();
    RegisterGameManagerClasses();
    RegisterDelayedCallManagerClass();
    RegisterMonoManagerClass();
    RegisterNamedObjectClass();
    RegisterTextAssetClass();
    RegisterMonoScriptClass();
    if (registerMoreClasses != nullptr)
        registerMoreClasses();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->AssignRuntimeTypeIndices();
    InitializeManagerTypeTable();
    GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
    registry->CallInitializeCallbacks();
    GetMessageDispatchTable().BuildSupportBits();
    m_PreviousClock = SetFrameClock(&clock);
    SetManagerInTable(kDelayedCallManagerSlot, Object::Produce(DelayedCallManager::GetClassTypeRecord(),
                                                               DelayedCallManager::GetClassTypeRecord(), 0,
                                                               kMemBaseObject, kCreateObjectDefault));

    m_Manager = static_cast<MonoManager*>(Object::Produce(
        MonoManager::GetClassTypeRecord(), MonoManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->m_AssemblyNames.push_back(core::string("Assembly-LifecycleTests.dll"));
    m_Manager->LoadAssemblies();
    m_SavedClasses = GetManagedSerializationClasses();
    m_SavedCommon = GetCommonScriptingClasses();
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = c.object;
    classes.monoBehaviour = c.monoBehaviour;
    classes.scriptableObject = c.scriptableObject;
    classes.entries[kEntryInt32] = KestromCorlib().int32Class;
    classes.entries[kEntryString] = KestromCorlib().stringClass;
    InitSerializationCommandTables();
    CommonScriptingClasses& common = GetCommonScriptingClasses();
    const KestromCorlibClasses& corlib = KestromCorlib();
    common.iEnumerator = corlib.ienumerator;
    for (KestromMethod* method : corlib.ienumerator->methods)
    {
        if (method->name == "MoveNext")
            common.iEnumeratorMoveNext = method;
        else if (method->name == "get_Current")
            common.iEnumeratorGetCurrent = method;
    }
    // Built here without the engine's images; the missing entries are expected
    // (the caller keeps the log quiet).
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    core.waitForEndOfFrame = c.waitForEndOfFrame;
    core.waitForFixedUpdate = c.waitForFixedUpdate;
    core.waitForSeconds = c.waitForSeconds;
    core.coroutine = c.coroutine;
    core.asyncOperation = c.asyncOperation;
    core.setupCoroutineInvokeMoveNext = nullptr;
}

void ScriptLifecycleWorld::Stop()
{
    FreeSerializationCommandTables();
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    GetMessageDispatchTable().Cleanup();
    delete m_Scope;
    SetFrameClock(m_PreviousClock);
    GetManagedSerializationClasses() = m_SavedClasses;
    GetCommonScriptingClasses() = m_SavedCommon;
    FreeCoreScriptingClasses();
    RemoveScriptingGCHandleBackend();
}

MonoBehaviour* ScriptLifecycleWorld::NewBehaviour(KestromClass* klass)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName("Player");
    Object* transform = Object::Produce(Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0,
                                        kMemBaseObject, kCreateObjectDefault);
    gameObject->AddComponentInternal(static_cast<Orvix::Component*>(transform));
    gameObject->Activate();
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                           MonoBehaviour::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(behaviour);
    behaviour->SetScriptFromClass(klass, nullptr);
    behaviour->AwakeAfterLoad(0);
    return behaviour;
}

void ScriptLifecycleWorld::Frame(int32_t number)
{
    ++clock.frame;
    clock.time += 0.02;
    DelayedCallManager* delayed = GetDelayedCallManager();
    s_Events.push_back("frame " + std::to_string(number));
    delayed->Update(kRunFixedFrameRate);
    GetFixedBehaviourManager()->Update();
    GetBehaviourManager()->Update();
    delayed->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager()->Update();
    delayed->Update(kRunDynamicFrameRate);
    delayed->Update(kEndOfFrame);
}

MonoScript* ScriptLifecycleWorld::NewScript(const char* className)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(
        MonoScript::GetClassTypeRecord(), MonoScript::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    script->Init(core::string(), core::string(className), core::string("Game"),
                 core::string("Assembly-LifecycleTests.dll"), false);
    script->AwakeAfterLoad(0);
    return script;
}

bool ScriptLifecycleWorld::WriteRecorderScene(const core::string& scriptsPath, const char* scriptsName,
                                              const core::string& levelPath)
{
    MonoScript* script = NewScript("Recorder");
    MonoBehaviour* behaviour = NewBehaviour(nullptr);
    behaviour->SetScript(script->GetInstanceID(), nullptr);
    bool written = behaviour->GetInstance() != nullptr;
    if (written)
        ManagedFieldOf<int32_t>(behaviour->GetInstance(), "count") = 7;
    GameObject& gameObject = behaviour->GetGameObject();
    written = written && WriteScriptScene(*script, scriptsPath, scriptsName,
                                          {&gameObject, gameObject.GetTransformComponent(), behaviour}, levelPath);
    DestroyObjectImmediate(&gameObject, false);
    DestroyObjectImmediate(script, false);
    return written;
}

bool ScriptLifecycleWorld::WriteScriptScene(MonoScript& script, const core::string& scriptsPath,
                                            const char* scriptsName, const std::vector<Object*>& scene,
                                            const core::string& levelPath)
{
    {
        FileReferenceMap references;
        references.references[script.GetInstanceID()] = LocalFileReference{0, 1};
        SerializedFileWriter writer;
        writer.AddObject(script, 1);
        if (!writer.WriteToFile(scriptsPath))
            return false;
    }
    FileReferenceMap references;
    references.references[script.GetInstanceID()] = LocalFileReference{1, 1};
    for (size_t i = 0; i < scene.size(); ++i)
        references.references[scene[i]->GetInstanceID()] = LocalFileReference{0, int64_t(i + 1)};
    SerializedFileWriter writer;
    FileIdentifier scripts;
    scripts.pathName = scriptsName;
    writer.AddExternalReference(scripts);
    for (size_t i = 0; i < scene.size(); ++i)
        writer.AddObject(*scene[i], int64_t(i + 1));
    return writer.WriteToFile(levelPath);
}

std::vector<std::string> RecorderThreeFrameEvents()
{
    return {
        "Awake",  "OnEnable",   "frame 1", "Start",   "step 1", "Update", "LateUpdate", "frame 2",   "Update",
        "step 2", "LateUpdate", "step 3",  "frame 3", "step 4", "Update", "LateUpdate", "OnDisable", "OnDestroy",
    };
}
} // namespace ScriptLifecycle
