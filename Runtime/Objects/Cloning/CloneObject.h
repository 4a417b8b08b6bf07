#pragma once
// Live copies of objects. Cloning a game object, or a component on one, copies
// it with all its descendants and every component on them; references between
// the copied objects point at the copies afterwards, all others stay. Any other
// object is copied alone. Each object's own transfer decides what is copied.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Cloning/TempRemapTable.h"

class Object;

// The clone, named with "(Clone)" appended and awake; null for a null source.
Object* CloneObject(Object* source);
// As CloneObject, then its game object's transform is placed at the world
// position and rotation.
Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation);

// The clone, neither renamed nor awake; the table is left filled and sorted.
Object* CloneObjectImpl(Object* source, TempRemapTable& table);
// CloneObjectImpl, then the rename.
Object* CloneAndRename(Object* source, TempRemapTable& table);
// Awakens every clone of the table; a transform result becomes the transform
// of its game object after the awake.
Object* AwakeClonedObjects(Object* result, const TempRemapTable& table);
Object* AwakeAndPlaceClone(Object* result, const TempRemapTable& table, const Vector3f& position,
                           const Quaternionf& rotation);

// The scripting bridge gives a freshly produced script behaviour its source's
// script before any field is copied. Called for every produced clone. Returns
// the previous function.
typedef void (*CloneScriptCopyFunction)(Object& clone, Object& source);
CloneScriptCopyFunction SetCloneScriptCopyFunction(CloneScriptCopyFunction function);
