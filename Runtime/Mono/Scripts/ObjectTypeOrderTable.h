#pragma once
// Load and execution order per runtime type, and the execution order of an
// object: a script behaviour's comes from its script class, any other
// object's from its type.
#include <cstdint>

struct ObjectTypeInfo;

enum
{
    // Means "the type's built-in default" to the persistent manager.
    kDefaultTypeLoadOrder = 18
};

// One entry per runtime type registered at the time of the call.
void CreateObjectTypeOrderTable();
void DestroyObjectTypeOrderTable();
bool HasObjectTypeOrderTable();

// Types outside the table (or without one) answer the defaults.
int32_t GetTypeLoadOrder(const ObjectTypeInfo* type);
int32_t GetObjectExecutionOrder(int32_t instanceID, const ObjectTypeInfo* type);
// With the object's own type; 0 for an ID that does not resolve.
int32_t GetObjectExecutionOrder(int32_t instanceID);
bool CompareExecutionOrder(int32_t instanceA, int32_t instanceB);
