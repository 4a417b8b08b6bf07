#pragma once
// The scripting manager (class "MonoManager", ID 116, manager slot 5): the
// managed assemblies the player uses and their images, class lookup by
// assembly, namespace and name, and the tables between native types and
// managed classes. Loaded from "globalgamemanagers"; AwakeAfterLoad loads the
// images and builds everything the bridge reads afterwards without locks.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

struct ObjectTypeInfo;
struct MonoScriptCache;
class ScriptCacheMap;

class ScriptingManager : public GlobalGameManager
{
public:
    // The manager's own operation after GlobalGameManager's.
    virtual bool ReservedScriptingQuery() { return false; }

    typedef std::pair<ScriptingClassPtr, const ObjectTypeInfo*> ClassTypePair;

    // Instance IDs of the known script assets, ascending, without duplicates.
    dynamic_array<int32_t> m_Scripts;
    CommonScriptingClasses m_CommonClasses = {};
    // By runtime type index: the managed class of the type or its nearest base.
    dynamic_array<ScriptingClassPtr> m_ClassForNativeType;
    // Sorted by class, one pair per class.
    dynamic_array<ClassTypePair> m_ClassToType;
    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes;
    // One per assembly name; null where the assembly is not loaded.
    dynamic_array<ScriptingImagePtr> m_Images;

protected:
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptingManager() override = default;
};

class MonoManager : public ScriptingManager
{
    DECLARE_OBJECT_CLASS(MonoManager)
public:
    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    ~MonoManager() override;

    void AwakeAfterLoad(int32_t mode) override;
    DECLARE_OBJECT_SERIALIZE()

    ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) const;
    // The position of an image in the image list, -1 when absent.
    int32_t GetAssemblyIndex(ScriptingImagePtr image) const;
    ScriptingObjectPtr CreateObjectOfClass(ScriptingClassPtr klass) const;

    // The steps of AwakeAfterLoad, separately callable for tests.
    void LoadAssemblies();
    void BuildNativeTypeTables();
    // Installs this manager as the bridge's scripting-manager seam.
    void InstallSeam();

    // The per-class script caches, keyed by the complement of the class pointer.
    ScriptCacheMap& GetScriptCacheMap() { return *m_ScriptCaches; }
    MonoScriptCache* FindScriptCache(uint64_t key);
    MonoScriptCache* RegisterScriptCache(MonoScriptCache* cache);
    void ReleaseScriptCache(uint64_t key);

private:
    ScriptCacheMap* m_ScriptCaches;
    bool m_InstalledStackTraceHook = false;
};

ScriptingManager* GetScriptingManager();
MonoManager* GetMonoManager();
MonoManager* GetMonoManagerPtr();
// The class of the type or its nearest base with one; null without a manager.
ScriptingClassPtr GetScriptingClassForNativeType(const ObjectTypeInfo* type);
// The type whose managed class is exactly the class, else null.
const ObjectTypeInfo* FindNativeTypeForScriptingClass(ScriptingClassPtr klass);
// The native type backing instances of a managed class: the first of the class
// and its engine-object bases named like a registered type whose side of
// MonoBehaviour matches the class's (a script named like a native class is not
// taken for it); ScriptableObject counts as MonoBehaviour.
const ObjectTypeInfo* FindNativeTypeForManagedClass(ScriptingClassPtr klass);
// Whether an assembly name names an image file: equal, or equal to the file
// name without directory and last extension.
bool AssemblyNameMatchesImage(const char* assembly, const char* imageName);

void RegisterMonoManagerClass();
