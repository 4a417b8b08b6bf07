// The scripting manager: assemblies and images, class lookup, the native-type
// tables and the serialized form.
#include "Runtime/Mono/Manager/MonoManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManagerCallbacks.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Mono/Scripts/ScriptCacheMap.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// A script reference as stored: file ID and path ID in files, else the
// instance ID and a zero path ID.
struct ScriptReference
{
    int32_t instanceID = 0;
};

// The engine's module assemblies are searched after the first assembly when it
// lacks a class; at most this many positions follow it.
const int32_t kModuleScanEnd = 43;

// The order is the search order: FindEngineClassForType takes the first namespace that holds a
// fitting class, so moving an entry can change which managed class a native type gets.
const char* const kNativeTypeNamespaces[] = {
    "OrvixEngine",           "OrvixEngine.Audio",    "OrvixEngine.Playables", "OrvixEngine.Playables.Audio",
    "OrvixEngine.U2D",       "OrvixEngine.AI",       "OrvixEngine.Profiling", "OrvixEngine.XR",
    "OrvixEngine.Rendering", "OrvixEngine.Tilemaps", "OrvixEngine.Video",
};
} // namespace

// Lets a bare instance ID travel as an object reference. The type string names MonoScript as the
// target, and the ID goes through TransferPPtr like other references, so remapping transfers can
// change it.
template <> struct SerializeTraits<ScriptReference>
{
    static const char* GetTypeString(const ScriptReference* = nullptr) { return "PPtr<MonoScript>"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    // Four bytes for the file ID or instance ID plus eight for the path ID.
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(ScriptReference& data, V& transfer)
    {
        TransferPPtr(data.instanceID, transfer);
    }
};

// Filled by RegisterMonoManagerClass; the record's address identifies the type.
ObjectTypeInfo MonoManager::s_TypeRecord;

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Scripts(label), m_ClassForNativeType(label), m_ClassToType(label),
      m_AssemblyNames(label), m_AssemblyTypes(kMemDynamicArray), m_Images(label)
{
}

// Takes the manager slot at construction, so the lookup functions below reach this object before
// AwakeAfterLoad has run. Until the tables are built, they are empty and those lookups answer
// null.
MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_ScriptCaches(new ScriptCacheMap())
{
    SetManagerInTable(kMonoManagerSlot, this);
}

MonoManager::~MonoManager()
{
    // Only the hook this manager installed; a manager that never loaded
    // leaves another owner's hook alone.
    if (m_InstalledStackTraceHook)
        RemoveScriptingStackTraceHook();
    // The address of m_CommonClasses tells whose seam is installed. If it is this manager's, it
    // has to go now, because it points into memory that is about to be released; a seam set by
    // another manager stays.
    if (GetScriptingManagerSeam().commonClasses == &m_CommonClasses)
        SetScriptingManagerSeam(nullptr);
    // The command tables name this manager's classes: they go with it, as nothing else frees them.
    FreeSerializationCommandTables();
    delete m_ScriptCaches;
}

// The lock covers the map lookup only; the caller uses the returned cache after it is released.
MonoScriptCache* MonoManager::FindScriptCache(uint64_t key)
{
    std::lock_guard<std::mutex> guard(m_ScriptCaches->GetLock());
    return m_ScriptCaches->Find(key);
}

// Returns the map's answer, not the argument, so callers should go on with the returned pointer.
MonoScriptCache* MonoManager::RegisterScriptCache(MonoScriptCache* cache)
{
    std::lock_guard<std::mutex> guard(m_ScriptCaches->GetLock());
    return m_ScriptCaches->Register(cache);
}

void MonoManager::ReleaseScriptCache(uint64_t key)
{
    std::lock_guard<std::mutex> guard(m_ScriptCaches->GetLock());
    m_ScriptCaches->Release(key);
}

// Tries the whole image name first, then the file name without its directory and last extension.
// For "Managed/a.dll" the second step compares with "a", so "a" matches but "a.dll" does not: it
// equals neither the full name nor the stem. A null on either side never matches.
bool AssemblyNameMatchesImage(const char* assembly, const char* imageName)
{
    if (assembly == nullptr || imageName == nullptr)
        return false;
    if (std::strcmp(assembly, imageName) == 0)
        return true;
    const char* slash = std::strrchr(imageName, '/');
    const char* file = slash != nullptr ? slash + 1 : imageName;
    const char* dot = std::strrchr(file, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - file) : std::strlen(file);
    // The lengths must agree as well, or a mere prefix would pass: "a" against "a.b.dll" compares
    // length 1 with 3 and fails.
    return std::strlen(assembly) == length && std::strncmp(assembly, file, length) == 0;
}

// Looks in the images whose name matches the assembly, and falls back to the module images only
// when the match was at position 0. A null result covers both an unknown assembly and an unknown
// class.
ScriptingClassPtr MonoManager::FindClass(const char* assembly, const char* nameSpace, const char* name) const
{
    // Answered from the runtime's own core image before the name list is looked at, so these
    // classes are found even when no assemblies are listed.
    if (AssemblyNameMatchesImage(assembly, "mscorlib.dll"))
        return GetScriptingClassFromImage(GetCorlibImage(), nameSpace, name);
    // The name list decides here, not m_Images: with the names cleared, nothing more is found even
    // if images are still held.
    if (m_AssemblyNames.empty())
        return nullptr;
    ScriptingClassPtr found = nullptr;
    int32_t matchedAt = -1;
    // Runs to the end without stopping at a match, so the last matching image sets both found and
    // matchedAt. A matchedAt of 0 therefore means that no later image matched.
    for (size_t i = 0; i < m_Images.size(); ++i)
    {
        ScriptingImagePtr image = m_Images[i];
        if (image == nullptr || !AssemblyNameMatchesImage(assembly, RuntimeImageGetName(image)))
            continue;
        found = GetScriptingClassFromImage(image, nameSpace, name);
        matchedAt = static_cast<int32_t>(i);
    }
    // matchedAt is still -1 when no image matched; found is null then, and the module scan is
    // skipped.
    if (found != nullptr || matchedAt != 0)
        return found;
    // Only the first assembly matched and lacks the class: the engine's
    // module assemblies follow it.
    const int32_t end = std::min<int32_t>(kModuleScanEnd, static_cast<int32_t>(m_Images.size()) - 1);
    // The end position is included and kept inside the list: 4 images scan positions 1 to 3, 100
    // images scan 1 to 43. The lowest position that has the class wins.
    for (int32_t i = 1; i <= end; ++i)
        if (m_Images[i] != nullptr)
            if (ScriptingClassPtr klass = GetScriptingClassFromImage(m_Images[i], nameSpace, name))
                return klass;
    return nullptr;
}

// Compares image pointers, not names. A null image finds the first entry that is not loaded, so -1
// comes back for null only when every entry is loaded.
int32_t MonoManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_Images.size(); ++i)
        if (m_Images[i] == image)
            return static_cast<int32_t>(i);
    return -1;
}

ScriptingObjectPtr MonoManager::CreateObjectOfClass(ScriptingClassPtr klass) const
{
    return klass != nullptr ? CreateScriptingObject(klass) : nullptr;
}

// Keeps m_Images parallel to m_AssemblyNames: an empty name still takes up a position, so the
// indices from GetAssemblyIndex also fit the name list.
void MonoManager::LoadAssemblies()
{
    m_Images.resize_initialized(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // On a repeated call, an image from the earlier load must not survive where the name is
        // now empty.
        m_Images[i] = nullptr;
        if (m_AssemblyNames[i].empty())
            continue;
        KestromAssembly* assembly = RuntimeDomainAssemblyOpen(RuntimeDomainGet(), m_AssemblyNames[i].c_str());
        m_Images[i] = RuntimeAssemblyGetImage(assembly);
    }
}

namespace
{
// The seam holds plain function pointers, which carry no object, so each of these functions
// fetches the current manager from its slot and gives null or zero when there is none.
ScriptingClassPtr SeamFindClass(const char* assembly, const char* nameSpace, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindClass(assembly, nameSpace, name) : nullptr;
}
int32_t SeamImageCount()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? static_cast<int32_t>(manager->m_Images.size()) : 0;
}
// The caller keeps the index between 0 and SeamImageCount() - 1; only the missing manager is
// handled here.
ScriptingImagePtr SeamImage(int32_t index)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->m_Images[index] : nullptr;
}
ScriptingClassPtr SeamClassForNativeType(const ObjectTypeInfo* type)
{
    return GetScriptingClassForNativeType(type);
}

// A null method is skipped, so start-up goes on when the class library lacks one of these methods.
void InvokeStartupMethod(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}

// Looks for a managed class with the native type's own name, one namespace after another. A
// namesake that is neither engineObject nor derived from it is passed over and the search goes on.
// When engineObject is null nothing qualifies, so each type ends up without a class.
ScriptingClassPtr FindEngineClassForType(const MonoManager& manager, const ObjectTypeInfo* type,
                                         ScriptingClassPtr engineObject)
{
    for (const char* nameSpace : kNativeTypeNamespaces)
    {
        ScriptingClassPtr klass = manager.FindClass("OrvixEngine.dll", nameSpace, type->className);
        if (klass != nullptr && engineObject != nullptr &&
            (klass == engineObject || ScriptingClassIsSubclassOf(klass, engineObject)))
            return klass;
    }
    return nullptr;
}
} // namespace

// The seam points at m_CommonClasses instead of holding its values, so it can be installed before
// InitCommonScriptingClasses fills them. The destructor recognises its own seam by that same
// address.
void MonoManager::InstallSeam()
{
    ScriptingManagerSeam seam;
    seam.findClass = &SeamFindClass;
    seam.getImageCount = &SeamImageCount;
    seam.getImage = &SeamImage;
    seam.getClassForNativeType = &SeamClassForNativeType;
    seam.commonClasses = &m_CommonClasses;
    SetScriptingManagerSeam(&seam);
}

// Needs the images loaded, m_CommonClasses filled and the runtime type indices assigned. Rebuilds
// both directions: native type to nearest class, and class to the one type that owns it.
void MonoManager::BuildNativeTypeTables()
{
    dynamic_array<const ObjectTypeInfo*> types(kMemTempAlloc);
    FindAllDerivedTypes(Object::GetClassTypeRecord(), types, false);
    m_ClassForNativeType.resize_initialized(GetObjectTypeRegistry()->GetRuntimeTypes().count, nullptr);
    for (ScriptingClassPtr& klass : m_ClassForNativeType)
        klass = nullptr;
    m_ClassToType.clear();
    ScriptingClassPtr engineObject = FindClass("OrvixEngine.dll", "OrvixEngine", "Object");
    for (const ObjectTypeInfo* type : types)
    {
        ScriptingClassPtr klass = nullptr;
        // Climbs from the type towards Object until a class is found. Only a class found for the
        // type itself enters m_ClassToType; an inherited one does not, or a base class would map
        // back to its derived types as well.
        for (const ObjectTypeInfo* t = type; t != nullptr && klass == nullptr; t = t->base)
        {
            klass = FindEngineClassForType(*this, t, engineObject);
            if (klass != nullptr && t == type)
                m_ClassToType.push_back(ClassTypePair(klass, type));
            // Checked after the lookup, so Object itself is still tried before the climb ends.
            if (t == Object::GetClassTypeRecord())
                break;
        }
        if (type->runtimeTypeIndex < m_ClassForNativeType.size())
            m_ClassForNativeType[type->runtimeTypeIndex] = klass;
    }
    // Message argument types.
    const std::pair<ScriptingClassPtr, const ObjectTypeInfo*> pseudo[] = {
        {FindClass("OrvixEngine.dll", "OrvixEngine", "Collision"), &PseudoTypes::Collision},
        {FindClass("OrvixEngine.dll", "OrvixEngine", "Collision2D"), &PseudoTypes::Collision2D},
        {m_CommonClasses.boolean, &PseudoTypes::Bool},
        {m_CommonClasses.int32, &PseudoTypes::Int},
        {m_CommonClasses.floatSingle, &PseudoTypes::Float},
    };
    // These come after the native types, so a class that already has a native type keeps it when
    // duplicates are dropped below.
    for (const auto& pair : pseudo)
        if (pair.first != nullptr)
            m_ClassToType.push_back(ClassTypePair(pair.first, pair.second));
    // The sort must be stable: equal classes keep the order they were appended in, and std::unique
    // then keeps the first of each group. FindNativeTypeForScriptingClass relies on the resulting
    // order for its binary search.
    std::stable_sort(m_ClassToType.begin(), m_ClassToType.end(),
                     [](const ClassTypePair& a, const ClassTypePair& b) { return a.first < b.first; });
    // The first pair appended for a class wins.
    ClassTypePair* end = std::unique(m_ClassToType.begin(), m_ClassToType.end(),
                                     [](const ClassTypePair& a, const ClassTypePair& b) { return a.first == b.first; });
    m_ClassToType.resize(static_cast<size_t>(end - m_ClassToType.begin()));
}

// The order matters. The images have to be loaded before a class can be looked up in them, the
// common classes must be filled before BuildNativeTypeTables reads the bool, int and float
// classes, and the after-load callbacks run last so that they find everything built.
void MonoManager::AwakeAfterLoad(int32_t mode)
{
    ScriptingManager::AwakeAfterLoad(mode);
    InstallSeam();
    LoadAssemblies();
    // Console output of scripts goes to the engine log from here on.
    InvokeStartupMethod(GetCoreScriptingClasses().classLibraryInitializerInit);
    InvokeStartupMethod(GetCoreScriptingClasses().orvixSynchronizationContextInitializeSynchronizationContext);
    InvokeStartupMethod(
        FindScriptingMethodByName("OrvixEngine.dll", "OrvixEngine", "UnhandledExceptionHandler", "RegisterUECatcher"));
    InitCommonScriptingClasses(m_CommonClasses);
    BuildNativeTypeTables();
    InstallScriptingStackTraceHook();
    // Tells the destructor that the hook is this manager's to remove.
    m_InstalledStackTraceHook = true;
    FillManagedSerializationClasses();
    InitSerializationCommandTables();
    GetScriptingManagerAfterLoadCallbacks().Invoke();
}

// The script IDs are copied into a temporary array of ScriptReference so that they are transferred
// as references and not as plain integers.
template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(3);
    dynamic_array<ScriptReference> scripts(kMemTempAlloc);
    scripts.resize(m_Scripts.size());
    for (size_t i = 0; i < m_Scripts.size(); ++i)
        scripts[i].instanceID = m_Scripts[i];
    transfer.TransferWithTypeString(scripts, "m_Scripts", "set");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_AssemblyTypes, "m_AssemblyTypes");
    // Only these transfers can change the IDs, so only they copy the array back; writing leaves
    // m_Scripts untouched.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsSafeRead() || TransferFunction::IsRemap())
    {
        m_Scripts.resize(scripts.size());
        for (size_t i = 0; i < scripts.size(); ++i)
            m_Scripts[i] = scripts[i].instanceID;
        // Loaded or remapped IDs can come in a different order, and two references can end up with
        // the same ID. Sorting and dropping repeats restores the rule for m_Scripts: 6, -20, 6
        // becomes -20, 6.
        std::sort(m_Scripts.begin(), m_Scripts.end());
        m_Scripts.resize(static_cast<size_t>(std::unique(m_Scripts.begin(), m_Scripts.end()) - m_Scripts.begin()));
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

ScriptingManager* GetScriptingManager()
{
    return static_cast<ScriptingManager*>(GetManagerFromTable(kMonoManagerSlot));
}

MonoManager* GetMonoManager()
{
    return static_cast<MonoManager*>(GetManagerFromTable(kMonoManagerSlot));
}

// The lookups in this file use this form and test the result for null, as they can be called
// without a manager.
MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetManagerPtrFromTable(kMonoManagerSlot));
}

// A plain array read by runtime type index. The size check also covers the time before the table
// is built, when it is empty.
ScriptingClassPtr GetScriptingClassForNativeType(const ObjectTypeInfo* type)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || type == nullptr || type->runtimeTypeIndex >= manager->m_ClassForNativeType.size())
        return nullptr;
    return manager->m_ClassForNativeType[type->runtimeTypeIndex];
}

// lower_bound stops at the first pair not below the class, which may belong to another class,
// hence the equality test. A null class finds nothing, as no pair has a null key.
const ObjectTypeInfo* FindNativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const dynamic_array<ScriptingManager::ClassTypePair>& pairs = manager->m_ClassToType;
    const ScriptingManager::ClassTypePair* it = std::lower_bound(
        pairs.begin(), pairs.end(), klass,
        [](const ScriptingManager::ClassTypePair& pair, ScriptingClassPtr k) { return pair.first < k; });
    return it != pairs.end() && it->first == klass ? it->second : nullptr;
}

// Walks from the class up through its parents and takes the first registered type of the same name
// that passes the script test. Null when the engine's Object class is not known or no name fits.
const ObjectTypeInfo* FindNativeTypeForManagedClass(ScriptingClassPtr klass)
{
    const ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    const ScriptingClassPtr monoBehaviour = GetCoreScriptingClasses().monoBehaviour;
    const ScriptingClassPtr scriptableObject = GetCoreScriptingClasses().scriptableObject;
    if (engineObject == nullptr)
        return nullptr;
    const bool isScript = (monoBehaviour != nullptr && ScriptingClassHasParent(klass, monoBehaviour)) ||
                          (scriptableObject != nullptr && ScriptingClassHasParent(klass, scriptableObject));
    const ObjectTypeInfo* nativeBehaviour = FindTypeByName("MonoBehaviour");
    for (ScriptingClassPtr k = klass; k != nullptr && ScriptingClassHasParent(k, engineObject);
         k = GetScriptingClassParent(k))
    {
        const char* name = GetScriptingClassName(k);
        // The rename applies only to the engine's own ScriptableObject; a class of that name in
        // another namespace keeps its name.
        if (std::strcmp(name, "ScriptableObject") == 0 &&
            std::strcmp(GetScriptingClassNamespace(k), "OrvixEngine") == 0)
            name = "MonoBehaviour";
        const ObjectTypeInfo* type = FindTypeByName(name);
        if (type == nullptr)
            continue;
        // Types derived from MonoBehaviour occupy consecutive indices from its own, so one
        // subtraction tests the whole range. With index 50 and a count of 3, 50 to 52 pass and 53
        // gives 3, which fails. The arithmetic has to be unsigned, so that an index below 50 wraps
        // to a large number and fails too.
        const bool isBehaviourType =
            nativeBehaviour != nullptr &&
            type->runtimeTypeIndex - nativeBehaviour->runtimeTypeIndex < nativeBehaviour->descendantCount;
        // On a mismatch the walk goes on to the parent. A script named like a registered native
        // type outside MonoBehaviour is passed over this way, and its MonoBehaviour parent
        // supplies the type.
        if (isBehaviourType == isScript)
            return type;
    }
    return nullptr;
}

void RegisterMonoManagerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        MonoManager::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "MonoManager", "", kClassIDMonoManager,
        sizeof(MonoManager), &ProduceObjectOfClass<MonoManager>, false, true));
}

// Static construction hands over the registration function before main runs.
static ClassRegistrar s_MonoManagerRegistrar(&RegisterMonoManagerClass);
