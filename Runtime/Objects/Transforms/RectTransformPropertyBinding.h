#pragma once
// The one property of rect transforms that animation may drive: the float
// "m_LocalPosition.z" (x and y belong to the layout). The animation system
// reaches it through its binding registry; the operations keep its slot order.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class Object;
struct ObjectTypeInfo;

class RectTransformPropertyBinding
{
public:
    enum
    {
        // The binding kind the class registers under.
        kBindingKind = 28,
    };

    virtual ~RectTransformPropertyBinding() {}

    // The target's local z when it is a rect transform, else 0.
    virtual float GetFloatValue(Object* target) const;
    // Stores a changed z and re-runs the target's layout with notification.
    virtual void SetFloatValue(Object* target, float value) const;
    // No object-reference values.
    virtual void SetReferenceValue(Object* target, int32_t instanceID) const;
    virtual int32_t GetReferenceValue(Object* target) const;
    // True, with the attribute ID, for the float path "m_LocalPosition.z".
    virtual bool GenerateBinding(const char* attributePath, bool isObjectReference, uint32_t& attribute) const;
    // The float type for the bound attribute, else null.
    virtual const ObjectTypeInfo* GetBindingValueType(uint32_t attribute) const;
    virtual core::string AttributeToPath(const char* path) const;
    virtual core::string GetPropertyName() const;

    // The animation system's checksum of "m_LocalPosition.z".
    static uint32_t GetLocalPositionZAttribute();
};

// The animation system's 32-bit checksum of a property path.
uint32_t AnimationPathChecksum(const char* path);
