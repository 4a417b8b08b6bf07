// OrvixEngine.Resources's internal calls: objects registered under a path in the player's resource
// table, matched by class, or the matching component of a registered game object; and the objects
// shipped in the built-in resource file, by class and name.
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/Behaviours/ComponentQueries.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Loading/ProceduralLoading.h"
#include "Runtime/Player/Resources/BuiltinResources.h"
#include "Runtime/Player/Resources/ResourceManager.h"

namespace
{
core::string WithSlashes(ScriptingStringPtr path)
{
    core::string text = ScriptingStringToUTF8(path);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\\')
            text[i] = '/';
    return text;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The entry is the folder itself or lies below it: an ASCII-case-insensitive prefix that ends at a
// slash (of the entry, or of the folder's own last character), or the empty folder.
bool BelongsToFolder(const core::string& entry, const core::string& folder)
{
    if (folder.empty())
        return true;
    if (entry.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (LowerAscii(entry[i]) != LowerAscii(folder[i]))
            return false;
    return entry.size() == folder.size() || entry[folder.size()] == '/' || folder[folder.size() - 1] == '/';
}

// The entry's wrapper when its class is the type (or derives from it), else the matching component
// of a game object entry; null when neither.
ScriptingObjectPtr MatchingObject(ResourceManager& resources, const PPtr<Object>& entry, ScriptingClassPtr klass)
{
    Object* object = entry;
    if (object == nullptr)
        return nullptr;
    resources.PreloadDependencies(object->GetInstanceID());
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(GetScriptingObjectClass(wrapper), klass))
        return wrapper;
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        return GetComponentOfType(*gameObject, klass);
    return nullptr;
}

ScriptingObjectPtr Resources_CUSTOM_Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(ScriptingCheckNotNull(systemType));
    ResourceManager* resources = GetResourceManager();
    ScriptingObjectPtr result = nullptr;
    if (resources != nullptr && path != nullptr)
    {
        ResourceManager::Range range = resources->GetPathRange(WithSlashes(path));
        for (auto it = range.first; it != range.second && result == nullptr; ++it)
            result = MatchingObject(*resources, it->second, klass);
    }
    ProceduralLoadingWaitForAll();
    return result;
}

ScriptingArrayPtr Resources_CUSTOM_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(ScriptingCheckNotNull(systemType));
    const core::string folder = WithSlashes(path);
    std::vector<ScriptingObjectPtr> found;
    if (ResourceManager* resources = GetResourceManager())
    {
        ResourceManager::Range all = resources->GetAll();
        for (auto it = all.first; it != all.second; ++it)
            if (BelongsToFolder(it->first, folder))
                if (ScriptingObjectPtr object = MatchingObject(*resources, it->second, klass))
                    found.push_back(object);
    }
    ProceduralLoadingWaitForAll();
    ScriptingClassPtr objectClass = GetCoreScriptingClasses().object;
    ScriptingArrayPtr array = CreateScriptingArray(objectClass, GetScriptingClassArrayElementSize(objectClass),
                                                   static_cast<int64_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayObjectElement(array, static_cast<uint32_t>(i), found[i]);
    return array;
}

// The built-in resource of the type's nearest native class and that name, when its wrapper is of
// the type; the lookup itself logs a name it cannot give.
ScriptingObjectPtr Resources_CUSTOM_GetBuiltinResource(ScriptingObjectPtr systemType, ScriptingStringPtr path)
{
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(ScriptingCheckNotNull(systemType));
    const core::string name = path != nullptr ? ScriptingStringToUTF8(path) : core::string();
    if (name.empty())
        RaiseArgumentException("Invalid path");
    const ObjectTypeInfo* type = FindNativeTypeForManagedClass(klass);
    BuiltinResources* builtins = GetBuiltinResources();
    Object* object = type != nullptr && builtins != nullptr ? builtins->GetResource(type, name.c_str()) : nullptr;
    ScriptingObjectPtr wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
    return wrapper != nullptr && ScriptingClassIsSubclassOf(GetScriptingObjectClass(wrapper), klass) ? wrapper
                                                                                                     : nullptr;
}
} // namespace

CoreInternalCallTable GetResourcesInternalCalls()
{
    return {"OrvixEngine.Resources",
            {
                CoreCall("Load", &Resources_CUSTOM_Load),
                CoreCall("LoadAll", &Resources_CUSTOM_LoadAll),
                CoreCall("GetBuiltinResource", &Resources_CUSTOM_GetBuiltinResource),
            }};
}
