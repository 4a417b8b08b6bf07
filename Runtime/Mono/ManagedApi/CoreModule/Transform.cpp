// The transform's calls into the engine and the members computed from them.
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
typedef InstanceInternalCall<void(Transform*, Vector3*)> VectorCall;
typedef InstanceInternalCall<void(Transform*, Quaternion*)> RotationCall;
typedef InternalCall<void(Transform*, Vector3*, Vector3*)> PointCall;

const VectorCall s_GetPosition("OrvixEngine.Transform::INTERNAL_get_position");
const VectorCall s_SetPosition("OrvixEngine.Transform::INTERNAL_set_position");
const VectorCall s_GetLocalPosition("OrvixEngine.Transform::INTERNAL_get_localPosition");
const VectorCall s_SetLocalPosition("OrvixEngine.Transform::INTERNAL_set_localPosition");
const RotationCall s_GetRotation("OrvixEngine.Transform::INTERNAL_get_rotation");
const RotationCall s_SetRotation("OrvixEngine.Transform::INTERNAL_set_rotation");
const RotationCall s_GetLocalRotation("OrvixEngine.Transform::INTERNAL_get_localRotation");
const RotationCall s_SetLocalRotation("OrvixEngine.Transform::INTERNAL_set_localRotation");
const VectorCall s_GetLocalScale("OrvixEngine.Transform::INTERNAL_get_localScale");
const VectorCall s_SetLocalScale("OrvixEngine.Transform::INTERNAL_set_localScale");
const InstanceInternalCall<void(Transform*, Matrix4x4*)>
    s_GetWorldToLocalMatrix("OrvixEngine.Transform::INTERNAL_get_worldToLocalMatrix");
const InstanceInternalCall<Transform*(Transform*)> s_GetParent("OrvixEngine.Transform::get_parentInternal");
const InstanceInternalCall<void(Transform*, Transform*)>
    s_SetParentInternal("OrvixEngine.Transform::set_parentInternal");
const InstanceInternalCall<void(Transform*, Transform*, bool)> s_SetParent("OrvixEngine.Transform::SetParent");
const InstanceInternalCall<int32_t(Transform*)> s_GetChildCount("OrvixEngine.Transform::get_childCount");
const InstanceInternalCall<Transform*(Transform*, int32_t)> s_GetChild("OrvixEngine.Transform::GetChild");
const InstanceInternalCall<Transform*(Transform*, KestromString*)> s_Find("OrvixEngine.Transform::Find");
const InstanceInternalCall<bool(Transform*, Transform*)> s_IsChildOf("OrvixEngine.Transform::IsChildOf");
const InstanceInternalCall<void(Transform*)> s_SetAsFirstSibling("OrvixEngine.Transform::SetAsFirstSibling");
const PointCall s_TransformDirection("OrvixEngine.Transform::INTERNAL_CALL_TransformDirection");
const PointCall s_TransformPoint("OrvixEngine.Transform::INTERNAL_CALL_TransformPoint");
const PointCall s_InverseTransformPoint("OrvixEngine.Transform::INTERNAL_CALL_InverseTransformPoint");
const PointCall s_LookAt("OrvixEngine.Transform::INTERNAL_CALL_LookAt");

typedef InstanceInternalCall<void(RectTransform*, Vector2*)> FlatCall;
const InstanceInternalCall<void(RectTransform*, Rect*)> s_GetRect("OrvixEngine.RectTransform::INTERNAL_get_rect");
const FlatCall s_GetAnchorMin("OrvixEngine.RectTransform::INTERNAL_get_anchorMin");
const FlatCall s_SetAnchorMin("OrvixEngine.RectTransform::INTERNAL_set_anchorMin");
const FlatCall s_GetAnchorMax("OrvixEngine.RectTransform::INTERNAL_get_anchorMax");
const FlatCall s_SetAnchorMax("OrvixEngine.RectTransform::INTERNAL_set_anchorMax");
const FlatCall s_GetAnchoredPosition("OrvixEngine.RectTransform::INTERNAL_get_anchoredPosition");
const FlatCall s_SetAnchoredPosition("OrvixEngine.RectTransform::INTERNAL_set_anchoredPosition");
const FlatCall s_GetSizeDelta("OrvixEngine.RectTransform::INTERNAL_get_sizeDelta");
const FlatCall s_SetSizeDelta("OrvixEngine.RectTransform::INTERNAL_set_sizeDelta");
const FlatCall s_GetPivot("OrvixEngine.RectTransform::INTERNAL_get_pivot");
const FlatCall s_SetPivot("OrvixEngine.RectTransform::INTERNAL_set_pivot");

const char kRectTransformParentWarning[] =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, "
    "with the worldPositionStays argument set to false. This will retain local orientation and scale rather "
    "than world orientation and scale, which can prevent common UI scaling issues.";

template <class T, class Call, class Self> T Read(const Call& call, Self* self)
{
    T value{};
    call(self, &value);
    return value;
}
} // namespace

KestromClass* SpaceClass()
{
    static KestromClass* s_Class =
        KestromDefineEnum(CoreModuleImage(), "OrvixEngine", "Space", KestromCorlib().int32Class);
    return s_Class;
}

Vector3 Transform::get_position()
{
    return Read<Vector3>(s_GetPosition, this);
}

void Transform::set_position(Vector3 value)
{
    s_SetPosition(this, &value);
}

Vector3 Transform::get_localPosition()
{
    return Read<Vector3>(s_GetLocalPosition, this);
}

void Transform::set_localPosition(Vector3 value)
{
    s_SetLocalPosition(this, &value);
}

Quaternion Transform::get_rotation()
{
    return Read<Quaternion>(s_GetRotation, this);
}

void Transform::set_rotation(Quaternion value)
{
    s_SetRotation(this, &value);
}

Quaternion Transform::get_localRotation()
{
    return Read<Quaternion>(s_GetLocalRotation, this);
}

void Transform::set_localRotation(Quaternion value)
{
    s_SetLocalRotation(this, &value);
}

Vector3 Transform::get_localScale()
{
    return Read<Vector3>(s_GetLocalScale, this);
}

void Transform::set_localScale(Vector3 value)
{
    s_SetLocalScale(this, &value);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return Read<Matrix4x4>(s_GetWorldToLocalMatrix, this);
}

Transform* Transform::get_parent()
{
    return s_GetParent(this);
}

void Transform::set_parent(Transform* value)
{
    if (klass == RectTransform::ManagedClass())
        Debug::LogWarningMessageInContext(
            reinterpret_cast<KestromObject*>(KestromStringFromUTF8(kRectTransformParentWarning)), this);
    s_SetParentInternal(this, value);
}

int32_t Transform::get_childCount()
{
    return s_GetChildCount(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return s_GetChild(this, index);
}

Transform* Transform::Find(KestromString* name)
{
    return s_Find(this, name);
}

bool Transform::IsChildOf(Transform* parent)
{
    return s_IsChildOf(this, parent);
}

void Transform::SetAsFirstSibling()
{
    s_SetAsFirstSibling(this);
}

void Transform::SetParent(Transform* parent)
{
    SetParent(parent, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    s_SetParent(this, parent, worldPositionStays);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    Vector3 result{};
    s_TransformDirection(this, &direction, &result);
    return result;
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    Vector3 result{};
    s_TransformPoint(this, &position, &result);
    return result;
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    Vector3 result{};
    s_InverseTransformPoint(this, &position, &result);
    return result;
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    s_LookAt(this, &worldPosition, &worldUp);
}

void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}

Vector3 Transform::GetEulerAngles()
{
    return get_rotation().GetEulerDegrees();
}

void Transform::SetEulerAngles(Vector3 angles)
{
    set_rotation(Quaternion::FromEulerDegrees(angles));
}

Vector3 Transform::GetLocalEulerAngles()
{
    return get_localRotation().GetEulerDegrees();
}

void Transform::SetLocalEulerAngles(Vector3 angles)
{
    set_localRotation(Quaternion::FromEulerDegrees(angles));
}

Vector3 Transform::GetForward()
{
    return Quaternion::OperatorMultiplyVector(get_rotation(), Vector3::GetForward());
}

void Transform::MoveBy(Vector3 translation, Space relativeTo)
{
    const Vector3 position = get_position();
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    set_position(Vector3::OperatorAdd(position, translation));
}

void Transform::MoveBy(float x, float y, float z)
{
    MoveBy(Vector3{x, y, z}, Space::Self);
}

void Transform::MoveBy(float x, float y, float z, Space relativeTo)
{
    MoveBy(Vector3{x, y, z}, relativeTo);
}

void Transform::RotateByEuler(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = Quaternion::FromEulerDegrees(eulerAngles);
    if (relativeTo == Space::Self)
    {
        set_localRotation(Quaternion::OperatorMultiply(get_localRotation(), q));
        return;
    }
    const Quaternion r = get_rotation();
    const Quaternion inverse = Quaternion::InverseOf(get_rotation());
    const Quaternion turned = Quaternion::OperatorMultiply(Quaternion::OperatorMultiply(inverse, q), get_rotation());
    set_rotation(Quaternion::OperatorMultiply(r, turned));
}

Transform::ChildEnumerator* Transform::GetEnumerator()
{
    return ChildEnumerator::New(this);
}

Transform::ChildEnumerator* Transform::ChildEnumerator::New(Transform* owner)
{
    auto* enumerator = static_cast<ChildEnumerator*>(KestromAllocateObject(ManagedClass()));
    enumerator->owner = owner;
    enumerator->index = -1;
    return enumerator;
}

KestromObject* Transform::ChildEnumerator::get_Current()
{
    if (owner == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    return owner->GetChild(index);
}

bool Transform::ChildEnumerator::MoveNext()
{
    if (owner == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const int32_t count = owner->get_childCount();
    return ++index < count;
}

void Transform::ChildEnumerator::Reset()
{
    index = -1;
}

// RectTransform

Rect RectTransform::get_rect()
{
    return Read<Rect>(s_GetRect, this);
}

Vector2 RectTransform::get_anchorMin()
{
    return Read<Vector2>(s_GetAnchorMin, this);
}

void RectTransform::set_anchorMin(Vector2 value)
{
    s_SetAnchorMin(this, &value);
}

Vector2 RectTransform::get_anchorMax()
{
    return Read<Vector2>(s_GetAnchorMax, this);
}

void RectTransform::set_anchorMax(Vector2 value)
{
    s_SetAnchorMax(this, &value);
}

Vector2 RectTransform::get_anchoredPosition()
{
    return Read<Vector2>(s_GetAnchoredPosition, this);
}

void RectTransform::set_anchoredPosition(Vector2 value)
{
    s_SetAnchoredPosition(this, &value);
}

Vector2 RectTransform::get_sizeDelta()
{
    return Read<Vector2>(s_GetSizeDelta, this);
}

void RectTransform::set_sizeDelta(Vector2 value)
{
    s_SetSizeDelta(this, &value);
}

Vector2 RectTransform::get_pivot()
{
    return Read<Vector2>(s_GetPivot, this);
}

void RectTransform::set_pivot(Vector2 value)
{
    s_SetPivot(this, &value);
}

// Records

KestromClass* Transform::ManagedClass()
{
    // Component's record names Transform (its get_transform): defined first, it finds this class
    // under way instead of starting it inside its own parent's definition.
    ManagedClassOf<Component>();
    typedef void (Transform::*SetParentDefault)(Transform*);
    typedef void (Transform::*SetParentChosen)(Transform*, bool);
    typedef void (Transform::*LookAtPoint)(Vector3, Vector3);
    typedef void (Transform::*LookAtTarget)(Transform*, Vector3);
    typedef void (Transform::*MoveByVector)(Vector3, Space);
    typedef void (Transform::*MoveByComponents)(float, float, float);
    typedef void (Transform::*MoveByComponentsIn)(float, float, float, Space);
    typedef void (Transform::*Rotate)(Vector3, Space);
    static KestromClass* s_Class =
        ManagedClassDefinition<Transform>(CoreModuleImage(), "OrvixEngine", "Transform", ManagedClassOf<Component>())
            .Method<&Transform::get_position>("get_position")
            .Method<&Transform::set_position>("set_position")
            .Method<&Transform::get_localPosition>("get_localPosition")
            .Method<&Transform::set_localPosition>("set_localPosition")
            .Method<&Transform::get_rotation>("get_rotation")
            .Method<&Transform::set_rotation>("set_rotation")
            .Method<&Transform::get_localRotation>("get_localRotation")
            .Method<&Transform::set_localRotation>("set_localRotation")
            .Method<&Transform::get_localScale>("get_localScale")
            .Method<&Transform::set_localScale>("set_localScale")
            .Method<&Transform::get_worldToLocalMatrix>("get_worldToLocalMatrix")
            .Method<&Transform::get_parent>("get_parent")
            .Method<&Transform::set_parent>("set_parent")
            .Method<&Transform::get_childCount>("get_childCount")
            .Method<&Transform::GetChild>("GetChild")
            .Method<&Transform::Find>("Find")
            .Method<&Transform::IsChildOf>("IsChildOf")
            .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
            .Method<static_cast<SetParentDefault>(&Transform::SetParent)>("SetParent")
            .Method<static_cast<SetParentChosen>(&Transform::SetParent)>("SetParent")
            .Method<&Transform::TransformDirection>("TransformDirection")
            .Method<&Transform::TransformPoint>("TransformPoint")
            .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
            .Method<static_cast<LookAtPoint>(&Transform::LookAt)>("LookAt")
            .Method<static_cast<LookAtTarget>(&Transform::LookAt)>("LookAt")
            .Method<&Transform::GetEulerAngles>("GetEulerAngles")
            .Method<&Transform::SetEulerAngles>("SetEulerAngles")
            .Method<&Transform::GetLocalEulerAngles>("GetLocalEulerAngles")
            .Method<&Transform::SetLocalEulerAngles>("SetLocalEulerAngles")
            .Method<&Transform::GetForward>("GetForward")
            .Method<static_cast<MoveByVector>(&Transform::MoveBy)>("MoveBy")
            .Method<static_cast<MoveByComponents>(&Transform::MoveBy)>("MoveBy")
            .Method<static_cast<MoveByComponentsIn>(&Transform::MoveBy)>("MoveBy")
            .Method<static_cast<Rotate>(&Transform::RotateByEuler)>("RotateByEuler")
            .Method<&Transform::GetEnumerator>("GetEnumerator")
            .Done();
    return s_Class;
}

KestromClass* Transform::ChildEnumerator::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ChildEnumerator> definition(ManagedClassOf<Transform>(), "ChildEnumerator", nullptr);
        definition.Field<&ChildEnumerator::owner>("owner", kKestromFieldPrivate)
            .Field<&ChildEnumerator::index>("index", kKestromFieldPrivate)
            .Method<&ChildEnumerator::get_Current>("get_Current")
            .Method<&ChildEnumerator::MoveNext>("MoveNext")
            .Method<&ChildEnumerator::Reset>("Reset");
        KestromClass* klass = definition.Done();
        KestromClass* enumerator = KestromCorlib().ienumerator;
        KestromImplementInterface(klass, enumerator);
        for (KestromMethod* wanted : enumerator->methods)
            KestromMapInterfaceMethod(klass, wanted, ManagedMethodNamed(klass, wanted->name.c_str()));
        return klass;
    }();
    return s_Class;
}

KestromClass* RectTransform::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RectTransform>(CoreModuleImage(), "OrvixEngine", "RectTransform",
                                              ManagedClassOf<Transform>())
            .Method<&RectTransform::get_rect>("get_rect")
            .Method<&RectTransform::get_anchorMin>("get_anchorMin")
            .Method<&RectTransform::set_anchorMin>("set_anchorMin")
            .Method<&RectTransform::get_anchorMax>("get_anchorMax")
            .Method<&RectTransform::set_anchorMax>("set_anchorMax")
            .Method<&RectTransform::get_anchoredPosition>("get_anchoredPosition")
            .Method<&RectTransform::set_anchoredPosition>("set_anchoredPosition")
            .Method<&RectTransform::get_sizeDelta>("get_sizeDelta")
            .Method<&RectTransform::set_sizeDelta>("set_sizeDelta")
            .Method<&RectTransform::get_pivot>("get_pivot")
            .Method<&RectTransform::set_pivot>("set_pivot")
            .Method<&RectTransform::set_offsetMin>("set_offsetMin")
            .Method<&RectTransform::set_offsetMax>("set_offsetMax")
            .Method<&RectTransform::PlaceAtParentEdge>("PlaceAtParentEdge")
            .Method<&RectTransform::SetAxisSizeKeepingAnchors>("SetAxisSizeKeepingAnchors")
            .Method<&RectTransform::GetParentSize>("GetParentSize")
            .Method<&RectTransform::GetLocalCorners>("GetLocalCorners")
            .Method<&RectTransform::GetWorldCorners>("GetWorldCorners")
            .Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_TransformRegistrar(
    []
    {
        SpaceClass();
        Transform::ManagedClass();
        Transform::ChildEnumerator::ManagedClass();
        RectTransform::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
