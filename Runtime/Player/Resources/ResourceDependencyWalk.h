#pragma once
// The depth-first walk over resource dependency records: each dependency is visited (resolved by
// the caller) before its own dependencies, each record once. Iterative, so arbitrarily deep chains
// cannot exhaust the stack.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/References/PPtr.h"

struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies;

    ResourceManagerDependency() : m_Dependencies(kMemResource) {}
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Records sorted ascending by m_Object's instance ID.
typedef dynamic_array<ResourceManagerDependency> ResourceDependencyRecords;

typedef void (*ResourceDependencyVisitor)(int32_t dependencyID, void* userData);

// Starting at instanceID: calls the visitor for each dependency of each reached record, in the
// order a recursive pre-order walk would, and descends into each dependency after visiting it.
void WalkResourceDependencies(const ResourceDependencyRecords& records, int32_t instanceID,
                              ResourceDependencyVisitor visitor, void* userData);
