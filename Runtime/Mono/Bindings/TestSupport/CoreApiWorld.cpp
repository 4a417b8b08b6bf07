// The test world over the engine's managed classes.
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Bindings/ScriptComponentRules.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

// AddressSanitizer calls this function by name at start-up to get its default options. With the
// option at 0, locals stay on the real thread stack instead of being moved to separately allocated
// fake frames.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
// Discards the console text unformatted; tests read messages through Record, which is fed by the
// log callback instead.
bool Swallow(int, const char*, va_list)
{
    return false;
}
} // namespace

// Shared by all worlds in the process, because Record is a plain static callback with no instance
// to write to. Entries outlive a stopped world until the next start clears them.
std::vector<std::string>& CoreApiWorld::Logged()
{
    static std::vector<std::string> s_Logged;
    return s_Logged;
}

int32_t CoreApiWorld::CountLogged(const char* text)
{
    int32_t count = 0;
    // Counts messages, not occurrences: a message holding the text twice adds 1. The match is a
    // case-sensitive substring search.
    for (const std::string& message : Logged())
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

void CoreApiWorld::Record(const LogRecord& record, LogType, bool)
{
    Logged().push_back(record.message);
}

// Brings up the base world, then replaces its assemblies and class lists with the engine's. The
// order matters throughout, as later steps use the classes loaded by earlier ones. Pair each call
// with StopWithEngineClasses, which needs the three previous values saved here.
void CoreApiWorld::StartWithEngineClasses(const char* gameAssembly, void (*registerMoreClasses)())
{
    // The console hook and the log callback go in before the base world starts, so its start-up
    // messages are already caught.
    m_PreviousHook = GetConsoleHook();
    SetConsoleHook(&Swallow);
    GetLogHandlerCallbacks().Register(&Record);
    Start(registerMoreClasses);
    // The list left by the base start is replaced, not extended. The assemblies must be listed
    // before LoadAssemblies, and loaded before the native type tables are built over their
    // classes.
    m_Manager->m_AssemblyNames.clear();
    for (const char* name : {kEngineImage, kCoreModuleImage, "Assembly-LifecycleTests.dll", gameAssembly})
        m_Manager->m_AssemblyNames.push_back(core::string(name));
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    // Saved after the base start and before InstallSeam replaces it, so this is the seam the base
    // world set up; Stop needs exactly that one back.
    m_PreviousSeam = GetScriptingManagerSeam();
    m_Manager->InstallSeam();
    // The common classes stay those the life-cycle world filled.
    ScriptingManagerSeam seam = GetScriptingManagerSeam();
    // The newly installed seam is read back, given the earlier common classes and set again; its
    // other members stay those of the manager.
    seam.commonClasses = m_PreviousSeam.commonClasses;
    SetScriptingManagerSeam(&seam);
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = OrvixEngine::Object::ManagedClass();
    classes.monoBehaviour = OrvixEngine::MonoBehaviour::ManagedClass();
    classes.scriptableObject = OrvixEngine::ScriptableObject::ManagedClass();
    // The tables are rebuilt after the three classes above are replaced, so that no entry made for
    // the earlier classes remains.
    FreeSerializationCommandTables();
    InitSerializationCommandTables();
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    core.object = OrvixEngine::Object::ManagedClass();
    core.monoBehaviour = OrvixEngine::MonoBehaviour::ManagedClass();
    core.component = OrvixEngine::Component::ManagedClass();
    core.scriptableObject = OrvixEngine::ScriptableObject::ManagedClass();
    // The two helper methods are found by name. A name that is not in the class leaves its slot as
    // it was, without an error here.
    for (KestromMethod* method : OrvixEngine::AttributeHelperEngine::ManagedClass()->methods)
    {
        if (method->name == "GetRequiredComponents")
            core.attributeHelperEngineGetRequiredComponents = method;
        else if (method->name == "GetParentTypeDisallowingMultipleInclusion")
            core.attributeHelperEngineGetParentTypeDisallowingMultipleInclusion = method;
    }
    core.coroutine = OrvixEngine::Coroutine::ManagedClass();
    RegisterCoreInternalCalls();
    m_PreviousRules = InstallScriptComponentRules();
    // Cleared last, so messages from the start-up itself do not count in a test's CountLogged.
    Logged().clear();
}

// The rules and the seam are put back before Stop, so the base world is taken down with the seam
// it started with. The log callback and console hook go last, which keeps messages logged during
// the shutdown recorded and off the console.
void CoreApiWorld::StopWithEngineClasses()
{
    SetComponentScriptRules(m_PreviousRules);
    SetScriptingManagerSeam(&m_PreviousSeam);
    Stop();
    GetLogHandlerCallbacks().Unregister(&Record);
    SetConsoleHook(m_PreviousHook);
}

GameObject* CoreApiWorld::NewGameObject(const char* name, GameObject* parent)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    Transform* transform = static_cast<Transform*>(Object::Produce(
        Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    // The transform is already attached to its game object when it is parented, and activation
    // follows both, so the object becomes active with its place in the hierarchy settled. The
    // parent must have a transform of its own.
    if (parent != nullptr)
        transform->SetParent(static_cast<Transform*>(parent->GetTransformComponent()));
    gameObject->Activate();
    return gameObject;
}

MonoBehaviour* CoreApiWorld::AddScript(GameObject& gameObject, KestromClass* klass)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                           MonoBehaviour::GetClassTypeRecord(), 0,
                                                                           kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(behaviour);
    // The behaviour joins the game object before it gets its script, and is awakened only after
    // that, so the script's awake code can already reach its game object.
    behaviour->SetScriptFromClass(klass, nullptr);
    behaviour->AwakeAfterLoad(0);
    return behaviour;
}
