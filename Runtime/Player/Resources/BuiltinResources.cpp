// The built-in resource table: registration, lookup, loading and destruction.
#include "Runtime/Player/Resources/BuiltinResources.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Resources/BuiltinResourceTable.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

const char kBuiltinResourcesPath[] = "Library/orvix default resources";

// Created empty at core start; the engine fills it when its graphics start.
static RuntimeStatic<BuiltinResources> s_BuiltinResources("Resources", "BuiltinResources",
                                                          RuntimeStaticBase::kCreateAtInitialize, 0, kMemResource);

BuiltinResources* GetBuiltinResources()
{
    return s_BuiltinResources.Get();
}

void RegisterBuiltinResourceFiles(const core::string& applicationFolder)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    manager->SetPathRemap(core::string("library/orvix default resources"),
                          PathJoin(applicationFolder, core::string("Data/orvix default resources")));
    const core::string extra("Resources/orvix_builtin_extra");
    manager->SetPathRemap(ToLowerCopy(extra), extra);
}

BuiltinResources::BuiltinResources() : m_Entries(kMemResource), m_Filled(false), m_FileReported(false) {}

// By name (byte-wise), then by class ID.
static bool EntryLess(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b)
{
    const int order = strcmp(a.name, b.name);
    if (order != 0)
        return order < 0;
    return a.classID < b.classID;
}

void BuiltinResources::AddResource(int64_t localID, const char* name, int32_t classID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    const int32_t instanceID = manager != nullptr ? manager->GetInstanceIDFromPathAndFileID(m_FilePath, localID) : 0;
    m_Entries.push_back({name, classID, FindTypeByClassID(classID), localID, instanceID});
}

void BuiltinResources::RegisterResources()
{
    m_FilePath = kBuiltinResourcesPath;
    m_FileReported = false;
    for (size_t i = 0; i < kBuiltinResourceTableSize; ++i)
    {
        const BuiltinResourceTableEntry& entry = kBuiltinResourceTable[i];
        AddResource(entry.localID, entry.name, entry.classID);
    }
    m_Filled = true;
    std::stable_sort(m_Entries.begin(), m_Entries.end(), &EntryLess);
}

int32_t BuiltinResources::FindInstanceID(int32_t classID, const char* name) const
{
    const BuiltinResourceEntry key = {name, classID, nullptr, 0, 0};
    const BuiltinResourceEntry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &EntryLess);
    if (found == m_Entries.end() || found->classID != classID || strcmp(found->name, name) != 0)
        return 0;
    return found->instanceID;
}

Object* BuiltinResources::GetResource(const ObjectTypeInfo* type, const char* name)
{
    if (!m_Filled && strcmp(name, "Soft.psd") != 0)
        return nullptr;
    const int32_t instanceID = type != nullptr ? FindInstanceID(type->classID, name) : 0;
    Object* object = instanceID != 0 ? PPtrResolveInstanceID(instanceID) : nullptr;
    if (object != nullptr && object->GetTypeRecord()->IsDerivedFrom(type))
        return object;
    core::string message("The resource ");
    message += name;
    message += " could not be loaded from the resource file!";
    ErrorString(message.c_str());
    ReportResourceFile();
    return nullptr;
}

void BuiltinResources::ReportResourceFile()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (m_FileReported || manager == nullptr || m_FilePath.empty())
        return;
    m_FileReported = true;
    const core::string path = manager->RemapToAbsolutePath(m_FilePath);
    const core::string problem = manager->FindReadProblem(m_FilePath);
    const core::string message =
        problem.empty() ? FormatString("The resource file '%s' lacks the resource or holds it damaged.", path.c_str())
                        : FormatString("The resource file '%s' cannot be read: %s.", path.c_str(), problem.c_str());
    ErrorString(message.c_str());
}

void BuiltinResources::DestroyAllResources()
{
    for (const BuiltinResourceEntry& entry : m_Entries)
    {
        InstanceIDMap* map = GetInstanceIDMap();
        if (Object* object = map != nullptr ? map->Find(entry.instanceID) : nullptr)
            DestroyAndFreeObject(object);
    }
    m_Entries.clear();
}
