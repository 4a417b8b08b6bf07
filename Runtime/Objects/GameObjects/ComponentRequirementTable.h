#pragma once
// The generated table of (component class, required component class) pairs.
// Rows may name classes this system does not register; their records are never
// numbered and the requirement map ignores such rows.
#include <cstddef>

struct ObjectTypeInfo;

struct ComponentRequirementRow
{
    const ObjectTypeInfo* component;
    const ObjectTypeInfo* required;
};

struct ComponentRequirementTable
{
    const ComponentRequirementRow* rows;
    size_t count;
};

enum
{
    kComponentRequirementRowCount = 95
};

// The rows resolved against the registry of the moment: a class it does not
// register is represented by a never-numbered record carrying its name.
ComponentRequirementTable GetComponentRequirementTable();
