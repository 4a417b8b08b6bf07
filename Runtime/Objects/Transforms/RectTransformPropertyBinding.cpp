// Animation of a rect transform's depth: only z is free, so writing it keeps x
// and y where the layout puts them.
#include "Runtime/Objects/Transforms/RectTransformPropertyBinding.h"

#include <cstring>

#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

static const char kLocalPositionZPath[] = "m_LocalPosition.z";
// The awake mode that re-runs the layout with notification and asks scripts to re-apply driven values.
static const int32_t kAwakeAfterAnimatedDepth = 16;

uint32_t AnimationPathChecksum(const char* path)
{
    return ComputeCRC32(path, strlen(path));
}

uint32_t RectTransformPropertyBinding::GetLocalPositionZAttribute()
{
    static const uint32_t attribute = AnimationPathChecksum(kLocalPositionZPath);
    return attribute;
}

float RectTransformPropertyBinding::GetFloatValue(Object* target) const
{
    UI::RectTransform* rectTransform = dynamic_object_cast<UI::RectTransform>(target);
    if (rectTransform == nullptr)
        return 0.0f;
    rectTransform->EnsureHierarchy();
    return rectTransform->GetLocalPosition().z;
}

void RectTransformPropertyBinding::SetFloatValue(Object* target, float value) const
{
    UI::RectTransform* rectTransform = dynamic_object_cast<UI::RectTransform>(target);
    if (rectTransform == nullptr)
        return;
    rectTransform->EnsureHierarchy();
    const Vector3f position = rectTransform->GetLocalPosition();
    if (position.z == value)
        return;
    rectTransform->SetLocalPosition(Vector3f(position.x, position.y, value));
    rectTransform->AwakeAfterLoad(kAwakeAfterAnimatedDepth);
}

void RectTransformPropertyBinding::SetReferenceValue(Object* target, int32_t instanceID) const
{
    (void)target;
    (void)instanceID;
}

int32_t RectTransformPropertyBinding::GetReferenceValue(Object* target) const
{
    (void)target;
    return 0;
}

bool RectTransformPropertyBinding::GenerateBinding(const char* attributePath, bool isObjectReference,
                                                   uint32_t& attribute) const
{
    if (isObjectReference || attributePath == nullptr || strcmp(attributePath, kLocalPositionZPath) != 0)
        return false;
    attribute = GetLocalPositionZAttribute();
    return true;
}

const ObjectTypeInfo* RectTransformPropertyBinding::GetBindingValueType(uint32_t attribute) const
{
    return attribute == GetLocalPositionZAttribute() ? &PseudoTypes::Float : nullptr;
}

core::string RectTransformPropertyBinding::AttributeToPath(const char* path) const
{
    if (path != nullptr && strcmp(path, kLocalPositionZPath) == 0)
        return core::string(kLocalPositionZPath);
    return core::string();
}

core::string RectTransformPropertyBinding::GetPropertyName() const
{
    return core::string(kLocalPositionZPath);
}
