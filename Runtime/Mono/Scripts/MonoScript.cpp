// MonoScript: serialized form, class resolution and the script lookups.
#include "Runtime/Mono/Scripts/MonoScript.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Loads and saves the script asset, turns its stored assembly, namespace and class names into a
// managed class, and searches the manager's script list. Rebuild is the centre: it looks the class
// up by those names and swaps the asset's reference on the shared cache, which the class and type
// getters then read. The names must therefore be in place, through Transfer or Init, before
// AwakeAfterLoad or PrepareOnLoadThread leads to Rebuild. The script list holds instance IDs
// rather than pointers, so a search may load objects as it goes.
const TransferMetaFlags kScriptFieldFlags = 16;

// Data of version 1 and older names the assembly by an identifier.
void ConvertAssemblyIdentifier(const core::string& identifier, core::string& assemblyName, core::string& nameSpace)
{
    if (identifier == "Orvix Engine Special")
    {
        assemblyName = "OrvixEngine.dll";
        nameSpace = "OrvixEngine";
    }
    else if (identifier == "Orvix Editor Special")
    {
        assemblyName = "OrvixEditor.dll";
        nameSpace = "OrvixEditor";
    }
    else
    {
        // Identifier "Game" gives "Assembly - Game.dll". Unlike the two engine cases, this one
        // leaves nameSpace as the caller had it.
        assemblyName = "Assembly - ";
        assemblyName += identifier;
        assemblyName += ".dll";
    }
}

MonoScript* ResolveScript(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<MonoScript>() ? static_cast<MonoScript*>(object) : nullptr;
}

// The first match wins, so list order decides between scripts that name the same class.
template <class Match> MonoScript* FirstListedScript(Match match)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr)
        return nullptr;
    // A resolve may load objects; the list is read again every step.
    for (size_t i = 0; i < manager->m_Scripts.size(); ++i)
        if (MonoScript* script = ResolveScript(manager->m_Scripts[i]))
            if (match(*script))
                return script;
    return nullptr;
}
} // namespace

ObjectTypeInfo MonoScript::s_TypeRecord;

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ClassName(kMemString), m_Namespace(kMemString), m_AssemblyName(kMemString)
{
}

MonoScript::~MonoScript()
{
    // Does nothing when CleanupBeforeDestroy has already run, since the release leaves the pointer
    // null.
    ReleaseScriptCache();
}

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // Goes to NamedObject directly, past the immediate base TextAsset, so TextAsset's own Transfer
    // is not run from here.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kFieldHiddenFlag);
    // Must come after the name fields above, because the conversion overwrites what they read. It
    // runs only if the old field was really in the data; an absent one would otherwise turn the
    // assembly name into "Assembly - .dll".
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            core::string identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            if (transfer.DidReadLastProperty())
                ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void MonoScript::CleanupBeforeDestroy()
{
    ReleaseScriptCache();
    TextAsset::CleanupBeforeDestroy();
}

void MonoScript::AwakeAfterLoad(int32_t mode)
{
    TextAsset::AwakeAfterLoad(mode);
    // Bit 2 of the mode skips the class lookup. Mode 4, which CreateMonoScriptForClass passes, has
    // that bit clear, so the lookup runs.
    if ((mode & 2) == 0)
        Rebuild();
}

void MonoScript::PrepareOnLoadThread()
{
    Rebuild();
}

ScriptingClassPtr MonoScript::GetClass() const
{
    // Null has two causes: no cache is held yet, or the cache was built for a class that was not
    // found.
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoScript::GetScriptType() const
{
    // -1 equals kScriptTypeNotInitialized. A class that was looked up and not found gives
    // kScriptTypeMissing (-7) instead, from its cache.
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : -1;
}

core::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    // Namespace "A.B" and class "Outer/Inner" give "A.B.Outer/Inner"; the slash of a nested class
    // stays.
    core::string name = m_Namespace;
    name += ".";
    name += m_ClassName;
    return name;
}

void MonoScript::Rebuild()
{
    // With no manager the class is null, and a cache is still acquired for it, so the script ends
    // up typed as missing rather than uninitialized.
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->FindClass(m_AssemblyName.c_str(), m_Namespace.c_str(),
                                                                      GetScriptClassName().c_str())
                                                 : nullptr;
    // Gives up the old reference before the member is overwritten; otherwise its count would never
    // come down.
    ReleaseScriptCache();
    m_ScriptCache = AcquireScriptCache(klass, m_IsEditorScript, this, m_ExecutionOrder);
}

void MonoScript::ReleaseScriptCache()
{
    if (m_ScriptCache == nullptr)
        return;
    ::ReleaseScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
}

void MonoScript::Init(const core::string& text, const core::string& className, const core::string& nameSpace,
                      const core::string& assemblyName, bool isEditorScript)
{
    m_Script = text;
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    if (ScriptingManager* manager = GetScriptingManager())
    {
        dynamic_array<int32_t>& scripts = manager->m_Scripts;
        const int32_t id = GetInstanceID();
        // Keeps the list sorted by ID and free of duplicates, and relies on it being sorted
        // already. With 10, 20, 30 listed, ID 25 goes in before 30 and ID 20 adds nothing.
        int32_t* at = std::lower_bound(scripts.begin(), scripts.end(), id);
        if (at == scripts.end() || *at != id)
            scripts.insert(at, id);
    }
}

core::string GetNestedClassPath(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string();
    core::string path = GetScriptingClassName(klass);
    // Walks outward and puts each enclosing name in front: for C inside B inside A the path grows
    // from "C" to "B/C" to "A/B/C".
    for (ScriptingClassPtr outer = GetScriptingClassDeclaringType(klass); outer != nullptr;
         outer = GetScriptingClassDeclaringType(outer))
    {
        core::string prefix = GetScriptingClassName(outer);
        prefix += "/";
        path = prefix + path;
    }
    return path;
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    // A null class, or a null name from the class API, is stored as an empty string.
    const char* nameSpace = klass != nullptr ? GetScriptingClassNamespace(klass) : "";
    const char* assembly = klass != nullptr ? GetScriptingClassAssemblyName(klass) : "";
    Init(core::string(), GetNestedClassPath(klass), core::string(nameSpace != nullptr ? nameSpace : ""),
         core::string(assembly != nullptr ? assembly : ""), false);
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(
        MonoScript::GetClassTypeRecord(), MonoScript::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    // The order matters: the names are set by InitFromClass before AwakeAfterLoad, whose Rebuild
    // finds the class by them.
    script->SetDefaultValues();
    script->InitFromClass(klass);
    script->AwakeAfterLoad(4);
    return script;
}

MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass)
{
    // A null klass matches the first script whose class is unresolved.
    return FirstListedScript([klass](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* FindMonoScriptByClassName(const core::string& name)
{
    const char* text = name.c_str();
    // Cuts at the last dot, so "A.Outer/Inner" is class "Outer/Inner" in "A". A leading dot, as in
    // ".C", gives an empty namespace and so matches C only outside any namespace.
    const char* dot = std::strrchr(text, '.');
    if (dot == nullptr)
        return FirstListedScript([&name](const MonoScript& script) { return script.GetScriptClassName() == name; });
    const core::string nameSpace(text, static_cast<size_t>(dot - text));
    const core::string className(dot + 1);
    return FirstListedScript(
        [&](const MonoScript& script)
        { return script.GetScriptClassName() == className && script.GetNamespace() == nameSpace; });
}

void RegisterMonoScriptClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(MonoScript::s_TypeRecord, TextAsset::GetClassTypeRecord(), "MonoScript", "",
                                  kClassIDMonoScript, sizeof(MonoScript), &ProduceObjectOfClass<MonoScript>, false));
}

static ClassRegistrar s_MonoScriptRegistrar(&RegisterMonoScriptClass);
