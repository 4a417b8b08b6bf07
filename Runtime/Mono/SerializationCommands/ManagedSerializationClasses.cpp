// The recognised classes, taken from the core and corlib class lists.
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"

// Keeps one process-wide set of recognised classes and fills it from the core and common class
// lists. The getter hands out a mutable reference to the same static object, so a refill shows at
// once through references taken earlier. Until the first fill every pointer in the set is null,
// which the command builder treats as "not known" for attributes, bases and callbacks.
ManagedSerializationClasses& GetManagedSerializationClasses()
{
    static ManagedSerializationClasses s_Classes;
    return s_Classes;
}

void FillManagedSerializationClasses()
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ManagedSerializationClasses& c = GetManagedSerializationClasses();
    // Starting from a fresh value means a member that is not assigned below reads as null instead
    // of keeping a pointer from an earlier fill.
    c = ManagedSerializationClasses();
    c.engineObject = core.object;
    c.monoBehaviour = core.monoBehaviour;
    c.scriptableObject = core.scriptableObject;
    c.callbackReceiver = core.iSerializationCallbackReceiver;
    c.onBeforeSerialize = core.iSerializationCallbackReceiverOnBeforeSerialize;
    c.onAfterDeserialize = core.iSerializationCallbackReceiverOnAfterDeserialize;
    c.serializeField = core.serializeField;
    c.serializePrivateVariables = core.serializePrivateVariables;
    c.exposedReference = core.exposedReference;
    c.multicastDelegate = common.multicastDelegate;
    c.fixedBufferAttribute = common.fixedBufferAttribute;
    // Rows are addressed by enum name, so the order of these lines is free; a new ManagedEntryType
    // value needs its own line or its row stays null.
    ScriptingClassPtr* e = c.entries;
    e[kEntryInt32] = common.int32;
    e[kEntryBoolean] = common.boolean;
    e[kEntrySingle] = common.floatSingle;
    e[kEntryString] = common.string;
    e[kEntryVector3] = core.vector3;
    e[kEntryVector3Int] = core.vector3Int;
    e[kEntryVector2] = core.vector2;
    e[kEntryVector2Int] = core.vector2Int;
    e[kEntryQuaternion] = core.quaternion;
    e[kEntryColor] = core.color;
    e[kEntryBounds] = core.bounds;
    e[kEntryBoundsInt] = core.boundsInt;
    e[kEntryByte] = common.byte;
    e[kEntryInt16] = common.int16;
    e[kEntryInt64] = common.int64;
    e[kEntryChar] = common.charClass;
    e[kEntryVector4] = core.vector4;
    e[kEntryRect] = core.rect;
    e[kEntryRectInt] = core.rectInt;
    e[kEntryMatrix4x4] = core.matrix4x4;
    e[kEntryColor32] = core.color32;
    e[kEntryLayerMask] = core.layerMask;
    e[kEntryPropertyName] = core.propertyName;
    e[kEntryAnimationCurve] = core.animationCurve;
    e[kEntryGradient] = core.gradient;
    e[kEntryRectOffset] = core.rectOffset;
    e[kEntrySByte] = common.sByte;
    e[kEntryUInt16] = common.uInt16;
    e[kEntryUInt32] = common.uInt32;
    e[kEntryUInt64] = common.uInt64;
    e[kEntryDouble] = common.floatDouble;
}
