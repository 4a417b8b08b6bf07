#pragma once
// Lets animation curves drive plain float or bool properties of a component
// class through getter and setter functions registered by property path, at
// most 16 per binding. Paths are matched by their CRC-32, the hash the
// animation system computes for attribute paths.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class Object;
struct ObjectTypeInfo;

// What the animation system resolved a curve to: the CRC-32 of the path and of the attribute (or,
// for a custom binding, what that binding made of it), the script's instance ID, the bound class's
// ID (-1 for none) and the custom binding's index (0 for none).
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    int32_t typeID = -1;
    uint8_t customType = 0;
    bool isPPtrCurve = false;
};

struct BoundCurve
{
    Object* targetObject = nullptr;
    int32_t boundIndex = 0;
};

// The animation system's interface for one component class's bindings.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    // Whether the value changed.
    virtual bool SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve,
                                 GenericBinding& binding) const = 0;
    // The value type of the bound property, or null when it cannot be bound.
    virtual const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding,
                                            int32_t& boundIndex) const = 0;
    virtual core::string SerializedPropertyPathToCurveAttribute(Object* target, const char* path) const = 0;
    virtual core::string CurveAttributeToSerializedPath(Object* target, const GenericBinding& binding) const = 0;
};

// A binding without serialized-path conversions: the player's bindings answer none.
class PlayerAnimationBinding : public IAnimationBinding
{
public:
    core::string SerializedPropertyPathToCurveAttribute(Object*, const char*) const override { return core::string(); }
    core::string CurveAttributeToSerializedPath(Object*, const GenericBinding&) const override
    {
        return core::string();
    }
};

class GenericPropertyBinding : public PlayerAnimationBinding
{
public:
    typedef float (*Getter)(Object* target);
    typedef void (*Setter)(Object* target, float value);

    enum
    {
        kMaxProperties = 16
    };

    // Appends the property; a seventeenth is refused with an error (false).
    bool Register(const char* path, const ObjectTypeInfo* valueType, Getter getter, Setter setter);
    uint32_t GetPropertyCount() const { return m_Count; }

    float GetFloatValue(const BoundCurve& bound) const override;
    bool SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override;
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding, int32_t& boundIndex) const override;

private:
    // The registration index of the first property with the hash, or -1.
    int32_t FindProperty(uint32_t hash) const;

    uint32_t m_Hashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const ObjectTypeInfo* m_ValueTypes[kMaxProperties] = {};
    uint32_t m_Count = 0;
};
