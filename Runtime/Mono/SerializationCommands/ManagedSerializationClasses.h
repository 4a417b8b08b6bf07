#pragma once
// The managed classes the field walk and the command tables recognise: the
// engine's script bases, attributes and callback interface, and the value
// classes that have a row in every command table.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// Rows of every command table, in table order.
enum ManagedEntryType : int32_t
{
    kEntryInt32,
    kEntryBoolean,
    kEntrySingle,
    kEntryString,
    kEntryVector3,
    kEntryVector3Int,
    kEntryVector2,
    kEntryVector2Int,
    kEntryQuaternion,
    kEntryColor,
    kEntryBounds,
    kEntryBoundsInt,
    kEntryByte,
    kEntryInt16,
    kEntryInt64,
    kEntryChar,
    kEntryVector4,
    kEntryRect,
    kEntryRectInt,
    kEntryMatrix4x4,
    kEntryColor32,
    kEntryLayerMask,
    kEntryPropertyName,
    kEntryAnimationCurve,
    kEntryGradient,
    kEntryRectOffset,
    kEntrySByte,
    kEntryUInt16,
    kEntryUInt32,
    kEntryUInt64,
    kEntryDouble,
    kEntryTypeCount
};

struct ManagedSerializationClasses
{
    ScriptingClassPtr engineObject = nullptr;
    ScriptingClassPtr monoBehaviour = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    ScriptingClassPtr callbackReceiver = nullptr;
    ScriptingMethodPtr onBeforeSerialize = nullptr;
    ScriptingMethodPtr onAfterDeserialize = nullptr;
    ScriptingClassPtr serializeField = nullptr;
    ScriptingClassPtr serializePrivateVariables = nullptr;
    // The generic definition; instances are matched by runtime name.
    ScriptingClassPtr exposedReference = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr fixedBufferAttribute = nullptr;
    ScriptingClassPtr entries[kEntryTypeCount] = {};
};

// The set the tables and walks use; filled from the scripting class lists by
// FillManagedSerializationClasses, or directly by tests.
ManagedSerializationClasses& GetManagedSerializationClasses();
void FillManagedSerializationClasses();
