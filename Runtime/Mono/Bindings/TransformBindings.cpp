// OrvixEngine.Transform's and OrvixEngine.RectTransform's internal calls: values by address,
// forwarded to the engine's transforms (which notify only on a real change).
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// Each script call on a transform lands in one of these free functions, which turns the managed
// object into its native transform, makes the engine call and writes any struct result through the
// out pointer. Self and RectSelf do that first step and raise when there is no native object, so
// nothing is written or changed in that case. Transforms handed back to script go out as wrappers.
// The functions have internal linkage, so the two tables at the end are their way out to the code
// that binds them to managed method names. No state is kept here.
Transform& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Transform>(self);
}

// A null transform stays null in script, so a root's missing parent or a Find without a match
// never reaches the wrapper lookup.
ScriptingObjectPtr WrapperOrNull(Transform* transform)
{
    return transform != nullptr ? GetOrCreateScriptingWrapper(transform) : nullptr;
}

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Self(self).GetPosition();
}

// The struct is read through the pointer without a check, as in the other setters here, so the
// caller must pass the address of a live value.
void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Self(self).GetLocalPosition();
}

void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetLocalPositionAndNotify(*value);
}

void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* out)
{
    *out = Self(self).GetRotation();
}

void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Self(self).SetRotation(*value);
}

void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* out)
{
    *out = Self(self).GetLocalRotation();
}

void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Self(self).SetLocalRotationAndNotify(*value);
}

void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Self(self).GetLocalScale();
}

void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetLocalScaleAndNotify(*value);
}

// A root has no parent, and WrapperOrNull turns that into a null result.
ScriptingObjectPtr Transform_Get_Custom_PropParentInternal(ScriptingObjectPtr self)
{
    return WrapperOrNull(Self(self).GetParent());
}

void Transform_Set_Custom_PropParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // The parent is resolved with GetNativeOrNull, not Self, because null is a legal parent: it
    // reaches SetParent as a null pointer and does not raise. The property form has no flag and
    // keeps the world position, like SetParent with true.
    Self(self).SetParent(GetNativeOrNull<Transform>(parent), Transform::kWorldPositionStays);
}

// The flag picks which position survives the move. Take a root at (1,0,0) put under an unrotated,
// unscaled parent at (10,0,0): with true it stays at world (1,0,0) and its local position becomes
// (-9,0,0); with false the local (1,0,0) stays and the world position becomes (11,0,0).
void Transform_CUSTOM_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Self(self).SetParent(GetNativeOrNull<Transform>(parent),
                         worldPositionStays ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
}

void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetWorldToLocalMatrix();
}

// Looks along the direction to the target; when up is parallel to it, the shortest turn of the
// forward axis onto it; a target at the transform's own position changes nothing.
void Transform_CUSTOM_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, Vector3f* target, Vector3f* up)
{
    Transform& transform = Self(self);
    // World space and not normalised: a target at (0,0,5) seen from (0,0,2) gives (0,0,3).
    const Vector3f direction = *target - transform.GetPosition();
    Quaternionf rotation;
    // A false result means that direction and up give no usable rotation, and the block below must
    // then either set one or leave.
    if (!LookRotationToQuaternion(direction, *up, rotation))
    {
        const float length = Magnitude(direction);
        // Written as a negated greater-than so that a NaN length also returns here; a plain
        // less-or-equal test would let it through. It also keeps the division below away from
        // zero.
        if (!(length > 1e-5f))
            return;
        // FromToRotationQuaternion gets a unit vector. For direction (0,4,0) with up (0,1,0) the
        // length is 4, the unit vector is (0,1,0), and the result is a quarter turn about the X
        // axis that takes +Z onto +Y.
        rotation = FromToRotationQuaternion(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
    }
    // The world rotation is set, not the local one, because the direction was measured between
    // world positions.
    transform.SetRotation(rotation);
}

void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, Vector3f* direction, Vector3f* out)
{
    *out = Self(self).TransformDirection(*direction);
}

void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* out)
{
    *out = Self(self).TransformPoint(*position);
}

void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, Vector3f* position, Vector3f* out)
{
    *out = Self(self).InverseTransformPoint(*position);
}

// GetChild accepts indices from 0 to this count minus 1, and compares against the same signed
// cast.
int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetChildrenCount());
}

void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    Transform& transform = Self(self);
    // The sibling index counts within a parent, so for a root the call does nothing.
    if (transform.GetParent() != nullptr)
        transform.SetSiblingIndex(0, true);
}

ScriptingObjectPtr Transform_CUSTOM_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = Self(self);
    // The converted string must stay in a local: Find gets a pointer into it, which has to remain
    // valid until the call returns.
    const core::string path = ScriptingStringToUTF8(name);
    return WrapperOrNull(transform.Find(path.c_str(), false));
}

bool Transform_CUSTOM_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = Self(self);
    // The other transform goes through Self too, so a null argument raises here, while SetParent
    // accepts one.
    return transform.IsChildOf(Self(parent));
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    // The negative test has to stay, because the cast to uint32_t below would turn -1 into
    // 4294967295. With three children 0 to 2 pass, while 3 and -1 raise. The code after it relies
    // on the raise not returning.
    if (index < 0 || index >= static_cast<int32_t>(transform.GetChildrenCount()))
        RaiseOrvixException("Transform child out of bounds");
    // GetChild returns a reference, so there is no null case and WrapperOrNull is not needed.
    return GetOrCreateScriptingWrapper(&transform.GetChild(static_cast<uint32_t>(index)));
}

// The counterpart of Self for the rect accessors, which need the UI::RectTransform type and not
// its Transform side.
UI::RectTransform& RectSelf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<UI::RectTransform>(self);
}

// The rect is read-only for scripts: the table below has a getter for it and no setter.
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* out)
{
    *out = RectSelf(self).GetRect();
}

void RectTransform_CUSTOM_INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* out)
{
    *out = RectSelf(self).GetAnchorMin();
}

// The value is passed on as given; this layer neither clamps it nor compares it with anchorMax.
void RectTransform_CUSTOM_INTERNAL_set_anchorMin(ScriptingObjectPtr self, Vector2f* value)
{
    RectSelf(self).SetAnchorMin(*value);
}

void RectTransform_CUSTOM_INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* out)
{
    *out = RectSelf(self).GetAnchorMax();
}

void RectTransform_CUSTOM_INTERNAL_set_anchorMax(ScriptingObjectPtr self, Vector2f* value)
{
    RectSelf(self).SetAnchorMax(*value);
}

void RectTransform_CUSTOM_INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* out)
{
    *out = RectSelf(self).GetAnchoredPosition();
}

void RectTransform_CUSTOM_INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, Vector2f* value)
{
    RectSelf(self).SetAnchoredPosition(*value);
}

void RectTransform_CUSTOM_INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* out)
{
    *out = RectSelf(self).GetSizeDelta();
}

void RectTransform_CUSTOM_INTERNAL_set_sizeDelta(ScriptingObjectPtr self, Vector2f* value)
{
    RectSelf(self).SetSizeDelta(*value);
}

void RectTransform_CUSTOM_INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* out)
{
    *out = RectSelf(self).GetPivot();
}

void RectTransform_CUSTOM_INTERNAL_set_pivot(ScriptingObjectPtr self, Vector2f* value)
{
    RectSelf(self).SetPivot(*value);
}
} // namespace

CoreInternalCallTable GetTransformInternalCalls()
{
    // The class name is given once, and the entries hold bare method names. Names starting with
    // INTERNAL_ belong to functions that pass structs by address; the others take and return plain
    // values or object references. A new binding needs both its function and an entry here, under
    // the exact managed name.
    return {"OrvixEngine.Transform",
            {
                CoreCall("INTERNAL_get_position", &Transform_CUSTOM_INTERNAL_get_position),
                CoreCall("INTERNAL_set_position", &Transform_CUSTOM_INTERNAL_set_position),
                CoreCall("INTERNAL_get_localPosition", &Transform_CUSTOM_INTERNAL_get_localPosition),
                CoreCall("INTERNAL_set_localPosition", &Transform_CUSTOM_INTERNAL_set_localPosition),
                CoreCall("INTERNAL_get_rotation", &Transform_CUSTOM_INTERNAL_get_rotation),
                CoreCall("INTERNAL_set_rotation", &Transform_CUSTOM_INTERNAL_set_rotation),
                CoreCall("INTERNAL_get_localRotation", &Transform_CUSTOM_INTERNAL_get_localRotation),
                CoreCall("INTERNAL_set_localRotation", &Transform_CUSTOM_INTERNAL_set_localRotation),
                CoreCall("INTERNAL_get_localScale", &Transform_CUSTOM_INTERNAL_get_localScale),
                CoreCall("INTERNAL_set_localScale", &Transform_CUSTOM_INTERNAL_set_localScale),
                CoreCall("get_parentInternal", &Transform_Get_Custom_PropParentInternal),
                CoreCall("set_parentInternal", &Transform_Set_Custom_PropParentInternal),
                CoreCall("SetParent", &Transform_CUSTOM_SetParent),
                CoreCall("INTERNAL_get_worldToLocalMatrix", &Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix),
                CoreCall("INTERNAL_CALL_LookAt", &Transform_CUSTOM_INTERNAL_CALL_LookAt),
                CoreCall("INTERNAL_CALL_TransformDirection", &Transform_CUSTOM_INTERNAL_CALL_TransformDirection),
                CoreCall("INTERNAL_CALL_TransformPoint", &Transform_CUSTOM_INTERNAL_CALL_TransformPoint),
                CoreCall("INTERNAL_CALL_InverseTransformPoint", &Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint),
                CoreCall("get_childCount", &Transform_Get_Custom_PropChildCount),
                CoreCall("SetAsFirstSibling", &Transform_CUSTOM_SetAsFirstSibling),
                CoreCall("Find", &Transform_CUSTOM_Find),
                CoreCall("IsChildOf", &Transform_CUSTOM_IsChildOf),
                CoreCall("GetChild", &Transform_CUSTOM_GetChild),
            }};
}

// A table of its own because a table carries one class name. The position, parent and child calls
// are bound under OrvixEngine.Transform and are not repeated here.
CoreInternalCallTable GetRectTransformInternalCalls()
{
    return {"OrvixEngine.RectTransform",
            {
                CoreCall("INTERNAL_get_rect", &RectTransform_CUSTOM_INTERNAL_get_rect),
                CoreCall("INTERNAL_get_anchorMin", &RectTransform_CUSTOM_INTERNAL_get_anchorMin),
                CoreCall("INTERNAL_set_anchorMin", &RectTransform_CUSTOM_INTERNAL_set_anchorMin),
                CoreCall("INTERNAL_get_anchorMax", &RectTransform_CUSTOM_INTERNAL_get_anchorMax),
                CoreCall("INTERNAL_set_anchorMax", &RectTransform_CUSTOM_INTERNAL_set_anchorMax),
                CoreCall("INTERNAL_get_anchoredPosition", &RectTransform_CUSTOM_INTERNAL_get_anchoredPosition),
                CoreCall("INTERNAL_set_anchoredPosition", &RectTransform_CUSTOM_INTERNAL_set_anchoredPosition),
                CoreCall("INTERNAL_get_sizeDelta", &RectTransform_CUSTOM_INTERNAL_get_sizeDelta),
                CoreCall("INTERNAL_set_sizeDelta", &RectTransform_CUSTOM_INTERNAL_set_sizeDelta),
                CoreCall("INTERNAL_get_pivot", &RectTransform_CUSTOM_INTERNAL_get_pivot),
                CoreCall("INTERNAL_set_pivot", &RectTransform_CUSTOM_INTERNAL_set_pivot),
            }};
}
