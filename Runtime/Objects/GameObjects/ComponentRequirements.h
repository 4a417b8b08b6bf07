#pragma once
// The map from each component class to the classes it requires, built once from
// the requirement table: a class requires everything that it or any of its base
// classes requires. Adding a component first adds what it requires; a component
// that another one on the same game object requires cannot be removed.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

struct ObjectTypeInfo;
namespace Orvix
{
class Component;
}

typedef dynamic_array<const ObjectTypeInfo*> RequiredComponentList;

// Builds the map on first use (after the classes are numbered).
void BuildComponentRequirementMap();
// Forgets the map and the conflict tables; the next use builds them again
// (class clean-up, tests).
void ClearComponentRequirementMap();
// In table order; empty for a class that requires nothing.
const RequiredComponentList& GetRequiredComponents(const ObjectTypeInfo* type);
bool IsComponentRequiredBy(const ObjectTypeInfo* requiringType, const ObjectTypeInfo* requiredType);

// False when the component is not in its game object's list, is the transform,
// or is the only one of its class that another component requires; the text
// (when given) says why and is empty on success.
bool CanRemoveComponent(const Orvix::Component& component, core::string* error);
