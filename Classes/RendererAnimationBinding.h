#pragma once
// The renderers' animation bindings, built by the shell from what rendering offers (rendering cannot
// reach the animation layer) and handed to the animation module when one is present: material slots
// (binding 21), material properties written into the renderer's property block (22), the receive-
// shadows switch (26) and the line and trail renderers' width multipliers (29, 30).
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

// Object-reference curves on "m_Materials.Array.data[<slot>]".
class RendererAnimationBinding : public PlayerAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    bool SetFloatValue(const BoundCurve&, float) const override { return false; }
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override;
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding, int32_t& boundIndex) const override;
};

// Float curves on "material.<name>" and "material.<name>.<component>".
class RendererMaterialAnimationBinding : public PlayerAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    // Hands the emission colour to the realtime GI when the write completes it.
    bool SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override;
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding, int32_t& boundIndex) const override;
};

// Once each, while an animation module is present; the second call does nothing.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
