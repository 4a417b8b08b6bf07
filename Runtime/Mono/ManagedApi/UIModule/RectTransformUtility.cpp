// The rect transform utility's managed maths over the transform API, its two canvas-module calls,
// and the profiler hooks.
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
typedef InternalCall<void(UISystemProfilerApi::SampleType)> SampleCall;

const InternalCall<bool(RectTransform*, Vector2*, Camera*)>
    s_RectangleContainsScreenPoint("OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint");
const InternalCall<void(Vector2*, Transform*, Canvas*, Vector2*)>
    s_PixelAdjustPoint("OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint");
const InternalCall<void(RectTransform*, Canvas*, Rect*)>
    s_PixelAdjustRect("OrvixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect");
const SampleCall s_BeginSample("OrvixEngine.UISystemProfilerApi::BeginSample");
const SampleCall s_EndSample("OrvixEngine.UISystemProfilerApi::EndSample");
const InternalCall<void(KestromString*, Object*)> s_AddMarker("OrvixEngine.UISystemProfilerApi::AddMarker");

// Child i of the rect transform when it is a live rect transform itself (not a subclass), else null.
RectTransform* ChildRectTransform(RectTransform* rect, int32_t index)
{
    Transform* child = rect->GetChild(index);
    if (child == nullptr || child->klass != ManagedClassOf<RectTransform>() || !Object::op_Implicit(child))
        return nullptr;
    return static_cast<RectTransform*>(child);
}

// Runs the step on every child rect transform, the count read again after each child.
template <class Step> void ForEachChildRectTransform(RectTransform* rect, Step step)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
        if (RectTransform* child = ChildRectTransform(rect, i))
            step(child);
}
} // namespace

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    if (Object::op_Implicit(cam))
        return cam->ScreenPointToRay(Vector3{screenPos.x, screenPos.y, 0.0f});
    return Ray::Make(Vector3{screenPos.x, screenPos.y, -100.0f}, Vector3::GetForward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector3* worldPoint)
{
    *worldPoint = Vector3::GetZero();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    if (rect == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const Plane plane =
        Plane::Make(Quaternion::OperatorMultiplyVector(rect->get_rotation(), Vector3::GetBack()), rect->get_position());
    float distance = 0.0f;
    if (!plane.IntersectRay(ray, &distance))
        return false;
    *worldPoint = ray.PointAtDistance(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                              Vector2* localPoint)
{
    *localPoint = Vector2::GetZero();
    Vector3 worldPoint{};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, &worldPoint))
        return false;
    *localPoint = Vector2::OperatorFromVector3(rect->InverseTransformPoint(worldPoint));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
{
    return s_RectangleContainsScreenPoint(rect, &screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    Vector2 adjusted{};
    s_PixelAdjustPoint(&point, elementTransform, canvas, &adjusted);
    return adjusted;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    Rect adjusted{};
    s_PixelAdjustRect(rectTransform, canvas, &adjusted);
    return adjusted;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachChildRectTransform(rect, [axis](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->get_pivot();
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 anchoredPosition = rect->get_anchoredPosition();
    anchoredPosition.set_Item(axis, -anchoredPosition.get_Item(axis));
    rect->set_anchoredPosition(anchoredPosition);

    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!Object::op_Implicit(rect))
        return;
    if (recursive)
        ForEachChildRectTransform(rect, [](RectTransform* child) { FlipLayoutAxes(child, false, true); });

    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}

Vector2 RectTransformUtility::GetTransposed(Vector2 input)
{
    return Vector2{input.y, input.x};
}

void UISystemProfilerApi::BeginSample(SampleType type)
{
    s_BeginSample(type);
}

void UISystemProfilerApi::EndSample(SampleType type)
{
    s_EndSample(type);
}

void UISystemProfilerApi::AddMarker(KestromString* name, Object* obj)
{
    s_AddMarker(name, obj);
}

KestromClass* RectTransformUtility::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<RectTransformUtility>(UIModuleImage(), "OrvixEngine", "RectTransformUtility", nullptr, 0,
                                                     0x100181)
            .Method<&RectTransformUtility::ScreenPointToRay>("ScreenPointToRay")
            .Method<&RectTransformUtility::ScreenPointToWorldPointInRectangle>("ScreenPointToWorldPointInRectangle")
            .Method<&RectTransformUtility::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle")
            .Method<&RectTransformUtility::RectangleContainsScreenPoint>("RectangleContainsScreenPoint")
            .Method<&RectTransformUtility::PixelAdjustPoint>("PixelAdjustPoint")
            .Method<&RectTransformUtility::PixelAdjustRect>("PixelAdjustRect")
            .Method<&RectTransformUtility::FlipLayoutOnAxis>("FlipLayoutOnAxis")
            .Method<&RectTransformUtility::FlipLayoutAxes>("FlipLayoutAxes")
            .Method<&RectTransformUtility::GetTransposed>("GetTransposed")
            .Done();
    return s_Class;
}

KestromClass* UISystemProfilerApi::SampleTypeClass()
{
    // Nested as the profiler's own enum: "OrvixEngine.UISystemProfilerApi/SampleType".
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineNestedClass(ManagedClassOf<UISystemProfilerApi>(), "SampleType", KestromCorlib().enumClass,
                                     kKestromClassValueType | kKestromClassEnum);
        klass->type.code = kKestromTypeValueType;
        klass->enumBaseType = &KestromCorlib().int32Class->type;
        KestromAddField(klass, "value__", &KestromCorlib().int32Class->type, 0x606);
        KestromAddEnumValue(klass, "Layout", 0);
        KestromAddEnumValue(klass, "Render", 1);
        return klass;
    }();
    return s_Class;
}

KestromClass* UISystemProfilerApi::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<UISystemProfilerApi>(
                                       UIModuleImage(), "OrvixEngine", "UISystemProfilerApi", nullptr, 0, 0x100181)
                                       .Method<&UISystemProfilerApi::BeginSample>("BeginSample")
                                       .Method<&UISystemProfilerApi::EndSample>("EndSample")
                                       .Method<&UISystemProfilerApi::AddMarker>("AddMarker")
                                       .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_RectTransformUtilityRegistrar(
    []
    {
        RectTransformUtility::ManagedClass();
        UISystemProfilerApi::ManagedClass();
        UISystemProfilerApi::SampleTypeClass();
    });
} // namespace
} // namespace OrvixEngine
