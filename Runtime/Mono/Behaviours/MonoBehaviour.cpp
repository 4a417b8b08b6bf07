// MonoBehaviour: the managed instance, the script it runs, its serialized
// form and its registration.
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/ScriptingPlayState.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/SerializationCommands/TransferManagedObjectFields.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/ScriptedObjectHooks.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Ties a native behaviour to its managed instance. A script ID or a class leads through SetScript
// or SetScriptFromClass to RebuildInstance, which swaps the script cache and creates or binds the
// instance; Transfer sets the script before it moves the managed fields, since the script decides
// which fields there are. While a file is loading, hooks can supply the script earlier through
// TakeStoredScript. Destruction stops coroutines and unlinks the list nodes before the cache is
// given back. Script IDs are resolved on each use, with null for 0 or for an object that is no
// MonoScript.
MonoScript* ResolveScript(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<MonoScript>() ? static_cast<MonoScript*>(object) : nullptr;
}

// Class Player in namespace Game gives "Game.Player", without a namespace just "Player", and a
// null class gives an empty string.
core::string ClassFullName(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string();
    const char* nameSpace = GetScriptingClassNamespace(klass);
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return core::string(GetScriptingClassName(klass));
    return FormatString("%s.%s", nameSpace, GetScriptingClassName(klass));
}
} // namespace

ObjectTypeInfo MonoBehaviour::s_TypeRecord;

// Each list node is given this behaviour, so the nodes must leave their lists before the object
// goes away; UnlinkNodes does that.
MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Name(kMemString), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this),
      m_GUINode(this), m_RenderObjectNode(this)
{
}

// Coroutines and nodes go first because they lead back to this object. If CleanupBeforeDestroy has
// run, the cache pointer is already null and is not released twice.
MonoBehaviour::~MonoBehaviour()
{
    StopAllCoroutines();
    UnlinkNodes();
    DestroyAudioFilter();
    ReleaseInstanceAndCache();
}

ScriptingObjectPtr MonoBehaviour::GetInstance() const
{
    return GetManagedWrapperHandle().Resolve();
}

// A managed object can outlive its native side. It counts as alive only while its cached native
// pointer is set.
bool MonoBehaviour::IsInstanceAlive() const
{
    ScriptingObjectPtr instance = GetInstance();
    return instance != nullptr && GetCachedPtrFromScriptingObject(instance) != nullptr;
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

// -1 stands for having no script cache.
int32_t MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : -1;
}

ScriptingMethodPtr MonoBehaviour::GetMethod(int32_t slot) const
{
    // m_Methods is set only for a valid script type, so a behaviour that has a cache but an
    // unusable class still answers null for every slot.
    if (m_Methods == nullptr || m_ScriptCache == nullptr)
        return nullptr;
    return m_ScriptCache->GetMethod(slot);
}

bool MonoBehaviour::IsScriptableObject() const
{
    const int32_t type = GetScriptType();
    return type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject;
}

bool MonoBehaviour::IsStateMachineBehaviour() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour != 0;
}

// The script asset is asked first, so a name is available even when no class is loaded; the class
// of the cache serves behaviours that were made without an asset.
core::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = ResolveScript(m_Script))
        return script->GetScriptFullClassName();
    return ClassFullName(GetClass());
}

core::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = ResolveScript(m_Script))
        return script->GetScriptClassName();
    return GetClass() != nullptr ? core::string(GetScriptingClassName(GetClass())) : core::string();
}

// On a game object the behaviour goes by that object's name; m_Name counts only for one that
// stands alone, such as a scriptable object. SetName chooses in the same way.
const char* MonoBehaviour::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// Leaves the behaviour without instance, methods and cache. m_Methods points into the cache's
// method table, so it must not outlive the reference on the cache.
void MonoBehaviour::ReleaseInstanceAndCache()
{
    if (GetManagedWrapperHandle().HasHandle())
        SetManagedWrapper(nullptr);
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        ReleaseScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
}

// When a script is given, its class, editor flag and execution order are used and klass is
// ignored. Otherwise klass is taken with order 0.
void MonoBehaviour::RebuildInstance(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance, MonoScript* script)
{
    ReleaseInstanceAndCache();
    MonoScriptCache* cache = script != nullptr ? AcquireScriptCache(script->GetClass(), script->IsEditorScript(), this,
                                                                    script->GetExecutionOrder())
                                               : AcquireScriptCache(klass, false, this, 0);
    m_ScriptCache = cache;
    const bool playing = IsScriptingWorldPlaying();
    // An invalid type keeps its cache, so GetScriptType can still tell what is wrong, but gets no
    // methods and no instance. The warning appears only in a playing world.
    if (!ScriptTypeIsValid(cache->scriptType))
    {
        if (playing)
            LogMessage(GetScriptTypeMessage(cache->scriptType, GetScriptFullClassName().c_str()).c_str(), 0, "", 0,
                       kLogModeWarning, GetInstanceID());
        return;
    }
    m_Methods = cache->methods.data();
    // An instance that already exists is just bound to this object; its constructor is not run
    // from here.
    if (existingInstance != nullptr)
    {
        BindScriptingWrapperToObject(existingInstance, this);
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr instance = CreateScriptingWrapperAndConstruct(cache->klass, this, &exception);
    // An exception is logged whether or not the world is playing, unlike the warning below about a
    // missing instance.
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID(), nullptr);
    if (instance == nullptr && playing)
        LogMessage(
            FormatString("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str())
                .c_str(),
            0, "", 0, kLogModeWarning, GetInstanceID());
}

// The managers are left before the swap and joined again after it, so the registration is made
// anew for the new script's methods. A behaviour that was not registered stays that way.
void MonoBehaviour::RebuildFromScript(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    const bool wasRegistered = IsAddedToManager();
    if (wasRegistered)
        UpdateManagerRegistration(false);
    // The script is looked up through m_Script, so callers that change the script must store the
    // new ID first.
    RebuildInstance(klass, existingInstance, ResolveScript(m_Script));
    if (wasRegistered)
        UpdateManagerRegistration(true);
}

// Keeps behaviours and scriptable objects apart: a script of one kind may not replace one of the
// other.
bool MonoBehaviour::IsScriptUsable(int32_t scriptID) const
{
    MonoScript* script = ResolveScript(scriptID);
    // An ID that does not resolve is accepted, so SetScript keeps it as the reference to a missing
    // script and does not reset it to 0.
    if (script == nullptr)
        return true;
    const int32_t type = script->GetScriptType();
    const bool scriptable = type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject;
    if (GetGameObjectPtr() != nullptr)
        return !scriptable;
    // Without a game object and without a script so far, nothing yet says which kind this is, so
    // either is accepted.
    if (m_Script == 0)
        return true;
    // A scriptable object refuses only the plain behaviour type. A script whose type is some error
    // value is accepted, so the reference is not lost.
    if (IsScriptableObject())
        return type != kScriptTypeMonoBehaviour;
    return !scriptable;
}

void MonoBehaviour::ReportMissingScript() const
{
    // Silent outside a playing world, and when the cache has a class, since the script is then not
    // missing.
    if (!IsScriptingWorldPlaying() || (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    LogMessage(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                            name != nullptr && name[0] != '\0' ? name : "<null>")
                   .c_str(),
               0, "", 0, kLogModeWarning, GetInstanceID());
}

// Setting the ID that is already stored rebuilds nothing and does not bind existingInstance; it
// only reports a missing script. Any other ID replaces instance and cache, even when it does not
// resolve.
void MonoBehaviour::SetScript(int32_t scriptID, ScriptingObjectPtr existingInstance)
{
    if (scriptID == m_Script)
    {
        ReportMissingScript();
        return;
    }
    MonoScript* script = ResolveScript(scriptID);
    int32_t newID = scriptID;
    if (!IsScriptUsable(scriptID))
    {
        if (script != nullptr)
            script->ReleaseScriptCache();
        // A script of the wrong kind leaves the behaviour with ID 0 and no class.
        newID = 0;
        script = nullptr;
    }
    m_Script = newID;
    RebuildFromScript(script != nullptr ? script->GetClass() : nullptr, existingInstance);
}

void MonoBehaviour::TakeStoredScript(int32_t scriptID, MonoScript* script)
{
    // Without the script, or before its class is known (a script queued but not read yet), the
    // behaviour is left as it is: reading its data sets the script then. Nothing is resolved by
    // ID here: this runs on the loading thread while the file is read.
    if (script == nullptr || script->GetClass() == nullptr)
        return;
    // When Transfer later reads the same ID, SetScript finds it unchanged and keeps the instance
    // built here.
    m_Script = scriptID;
    RebuildInstance(nullptr, nullptr, script);
}

// Prefers the script asset that belongs to the class, so the ID is stored and can be serialized. A
// class without one goes to RebuildFromScript directly.
void MonoBehaviour::SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr existingInstance)
{
    if (klass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    MonoScript* script = FindMonoScriptForClass(klass);
    if (script != nullptr)
    {
        const int32_t type = script->GetScriptType();
        const char* name = GetScriptingClassName(klass);
        const char* problem = nullptr;
        // The first problem that applies is the one logged, so an abstract class gets its own
        // message before the general one about the type.
        if (type == kScriptTypeClassIsAbstract)
            problem = "Can not create instance of abstract class '%s'.";
        else if (!ScriptTypeIsValid(type))
            problem = "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
        else if (script->GetClass() == nullptr)
            problem = "Instance of %s couldn't be created. All script needs to successfully compile first!";
        if (problem != nullptr)
        {
            LogMessage(FormatString(problem, name).c_str(), 0, "", 0, kLogModeError);
            script = nullptr;
        }
    }
    if (script != nullptr)
        SetScript(script->GetInstanceID(), existingInstance);
    else
        RebuildFromScript(klass, existingInstance);
}

// Copies only which script is used, not field values. The class serves as the fallback when the
// source's ID does not resolve.
void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& source)
{
    if (MonoScript* script = ResolveScript(source.m_Script))
        SetScript(script->GetInstanceID(), nullptr);
    else
        SetScriptFromClass(source.GetClass(), nullptr);
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    // Coroutines are detached first: a continuation or completion arriving
    // later must find no pointer to this behaviour.
    StopAllCoroutines();
    // The nodes leave their lists while the object is still whole. The managed wrapper is not
    // released here; the destructor does that for one that is still held.
    UnlinkNodes();
    if (m_ScriptCache != nullptr)
    {
        ReleaseScriptCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
    m_Methods = nullptr;
    Behaviour::CleanupBeforeDestroy();
}

void MonoBehaviour::ResetFromContext()
{
    // Reset belongs to editing; a running world never sends it.
    if (GetInstance() != nullptr && !IsScriptingWorldPlaying())
        if (ScriptingClassPtr klass = GetClass())
            CallMethodInactive(FindScriptingMethod(klass, "Reset", 0));
}

void MonoBehaviour::UnlinkNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// The order is fixed: the script reference comes before the managed fields, because their number
// and types are known only once the script has been set.
template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The reference is read into a local, so m_Script still holds the old ID when SetScript
    // compares the two. Reading straight into m_Script would make every script look unchanged.
    PPtr<MonoScript> scriptReference(m_Script);
    transfer.Transfer(scriptReference, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kFieldHiddenFlag);
    const int32_t script = scriptReference.GetInstanceID();
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsSafeRead())
        SetScript(script, nullptr);
    else if constexpr (TransferFunction::IsRemap())
    {
        // A remap that only visits references must not rebuild the instance; a changed ID is
        // applied only when the pass writes its results back.
        if (transfer.IsWritingBack())
            SetScript(script, nullptr);
    }
    // Without an instance, as with a missing script, the managed fields are left out. An instance
    // is built only after the cache has been set, so the cache's class and commands are used
    // directly.
    if (ScriptingObjectPtr instance = GetInstance())
        TransferManagedObjectFields(transfer, instance, m_ScriptCache->klass, &m_ScriptCache->commands);
}

IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

void ResetAndAwakeObject(Object& object, bool awake)
{
    // Defaults come first, so that a script's Reset starts from them and its own values are the
    // ones that remain.
    object.SetDefaultValues();
    object.ResetFromContext();
    if (awake)
        object.AwakeAfterLoad(4);
}

namespace
{
// 0 is also the answer for a behaviour without a script, so callers need not tell the two apart.
int32_t StoredScriptOf(const Object& object)
{
    return object.Is<MonoBehaviour>() ? static_cast<const MonoBehaviour&>(object).GetScriptInstanceID() : 0;
}

// A script object of another type is passed on as null, which TakeStoredScript takes as a reason
// to leave the behaviour unchanged.
void ProduceStoredScriptInstance(Object& object, int32_t scriptID, Object* script)
{
    if (object.Is<MonoBehaviour>())
        static_cast<MonoBehaviour&>(object).TakeStoredScript(
            scriptID, script != nullptr && script->Is<MonoScript>() ? static_cast<MonoScript*>(script) : nullptr);
}

void InitializeMonoBehaviourClass()
{
    GetMessageDispatchTable().RegisterScriptHandler(MonoBehaviour::GetClassTypeRecord(),
                                                    &MonoBehaviour::HandleNotifyMessage,
                                                    &MonoBehaviour::CanHandleNotifyMessage);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Loading code reaches scripts through these two function pointers: one reads the stored ID,
    // the other builds the instance for it.
    ScriptedObjectHooks& hooks = GetScriptedObjectHooks();
    hooks.getScriptInstanceID = &StoredScriptOf;
    hooks.produceScriptInstance = &ProduceStoredScriptInstance;
}

void CleanupMonoBehaviourClass()
{
    ScriptedObjectHooks& hooks = GetScriptedObjectHooks();
    // The hooks are cleared only while they are still the ones set here, so hooks installed by
    // other code in the meantime survive.
    if (hooks.getScriptInstanceID == &StoredScriptOf)
        hooks = ScriptedObjectHooks();
}
} // namespace

void RegisterMonoBehaviourClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        MonoBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(), "MonoBehaviour", "", kClassIDMonoBehaviour,
        sizeof(MonoBehaviour), &ProduceObjectOfClass<MonoBehaviour>, false);
    // Both callbacks have to be in the description before it is handed to RegisterType.
    desc.initCallback = &InitializeMonoBehaviourClass;
    desc.cleanupCallback = &CleanupMonoBehaviourClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// A static object, so the registration function is handed over during static initialization, with
// no explicit call.
static ClassRegistrar s_MonoBehaviourRegistrar(&RegisterMonoBehaviourClass);
