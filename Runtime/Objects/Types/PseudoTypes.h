#pragma once
// Records of the non-object types that serve as message parameter types. Each
// is a root of its own in the class tree, numbered after the Object subtree.
#include <cstdint>

#include "Runtime/Objects/Types/ObjectTypeInfo.h"

namespace PseudoTypes
{
extern ObjectTypeInfo Int;
extern ObjectTypeInfo Bool;
extern ObjectTypeInfo Float;
extern ObjectTypeInfo MonoObject;
extern ObjectTypeInfo Collision;
extern ObjectTypeInfo Vector3f;
extern ObjectTypeInfo RootMotionData;
extern ObjectTypeInfo Collision2D;
extern ObjectTypeInfo AudioMixerLiveUpdateFloat;
extern ObjectTypeInfo AudioMixerLiveUpdateBool;
extern ObjectTypeInfo Polygon2D;
extern ObjectTypeInfo Void;
} // namespace PseudoTypes

// No base, no factory, size 0, not abstract.
void RegisterPseudoType(int32_t classID, ObjectTypeInfo& record, const char* name, const char* classNamespace);
// The twelve pseudo types, class IDs 100000 to 100011, in table order.
void RegisterParameterPseudoTypes();
