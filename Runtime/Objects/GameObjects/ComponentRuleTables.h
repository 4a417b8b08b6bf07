#pragma once
// The classes each component class cannot share a game object with, and the
// classes a game object may hold more than once. Built by name on first use
// from the registry of the moment; names this system does not register are skipped.
#include "Runtime/Core/Containers/dynamic_array.h"

struct ObjectTypeInfo;

typedef dynamic_array<const ObjectTypeInfo*> ComponentTypeSet;

// Sorted by record; empty for a class without conflicts.
const ComponentTypeSet& GetConflictingComponents(const ObjectTypeInfo* type);
// Exact class only.
bool IsComponentAllowedMultipleTimes(const ObjectTypeInfo* type);
// The next use builds the tables again (class clean-up, tests).
void ClearComponentRuleTables();
