#pragma once
// Test helper: builds type records from a table of (name, class ID, base name,
// abstract) rows and registers them on a registry of the test's own.
#include <cstring>
#include <deque>
#include <string>

#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

struct TypeRow
{
    const char* name;
    int32_t classID;
    const char* baseName; // null for a root
    bool isAbstract;
};

class TypeTableBuilder
{
public:
    // Records keep their addresses: the registry and the bases point at them.
    ObjectTypeInfo& Record(const char* name)
    {
        for (Entry& entry : m_Entries)
        {
            if (entry.name == name)
                return entry.record;
        }
        m_Entries.push_back({name, ObjectTypeInfo()});
        return m_Entries.back().record;
    }

    bool Register(ObjectTypeRegistry& registry, const TypeRow& row, TypeCallbackFunction init = nullptr,
                  TypeCallbackFunction postInit = nullptr, TypeCallbackFunction cleanup = nullptr)
    {
        TypeRegistrationDesc desc;
        desc.typeTemplate.base = row.baseName != nullptr ? &Record(row.baseName) : nullptr;
        desc.typeTemplate.className = row.name;
        desc.typeTemplate.classID = row.classID;
        desc.typeTemplate.size = 16;
        desc.typeTemplate.isAbstract = row.isAbstract ? 1 : 0;
        desc.typeRecord = &Record(row.name);
        desc.initCallback = init;
        desc.postInitCallback = postInit;
        desc.cleanupCallback = cleanup;
        return registry.RegisterType(desc);
    }

    template <size_t N> void RegisterAll(ObjectTypeRegistry& registry, const TypeRow (&rows)[N])
    {
        for (const TypeRow& row : rows)
            Register(registry, row);
    }

private:
    struct Entry
    {
        std::string name;
        ObjectTypeInfo record;
    };
    std::deque<Entry> m_Entries;
};
