#pragma once
// The objects shipped in the built-in resource file ("Library/orvix default resources"), found by
// class and name: instance IDs are reserved when the table is registered, the objects load on first
// use. Also the path remappings that make the two built-in files resolve in the data folder.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

struct ObjectTypeInfo;
class Object;

struct BuiltinResourceEntry
{
    const char* name;
    // The class is kept by ID so that entries of classes not linked into this program still sort
    // and answer lookups; the record is filled when the class is registered.
    int32_t classID;
    const ObjectTypeInfo* type;
    int64_t localID;
    int32_t instanceID;
};

class BuiltinResources
{
public:
    BuiltinResources();

    void RegisterResources();
    void AddResource(int64_t localID, const char* name, int32_t classID);
    int32_t FindInstanceID(int32_t classID, const char* name) const;
    Object* GetResource(const ObjectTypeInfo* type, const char* name);
    void DestroyAllResources();

    const dynamic_array<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }
    bool IsFilled() const { return m_Filled; }
    const core::string& GetFilePath() const { return m_FilePath; }

private:
    // After a resource could not be given: one error naming the resource file and what is wrong with it.
    void ReportResourceFile();

    dynamic_array<BuiltinResourceEntry> m_Entries;
    core::string m_FilePath;
    bool m_Filled;
    // The resource file is named once, with the first resource it did not give.
    bool m_FileReported;
};

// Created empty at core start, freed at core shutdown; null outside.
BuiltinResources* GetBuiltinResources();

// Registers the remappings of the two built-in files for this application folder.
void RegisterBuiltinResourceFiles(const core::string& applicationFolder);

extern const char kBuiltinResourcesPath[];
