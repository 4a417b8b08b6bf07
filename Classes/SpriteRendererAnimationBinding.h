#pragma once
// The sprite renderer's animation binding: object-reference curves on "m_Sprite" swap the drawn
// sprite. Rendering cannot reach the animation layer, so the shell builds it and hands it to the
// animation module when one is present.
#include "Runtime/Player/Animation/GenericPropertyBinding.h"

enum
{
    kSpriteRendererAnimationBindingID = 23,
};

class SpriteRendererAnimationBinding : public PlayerAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    bool SetFloatValue(const BoundCurve&, float) const override { return false; }
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    // Only "m_Sprite", and only for object-reference curves (attribute 0).
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override;
    const ObjectTypeInfo* BindValue(Object* target, const GenericBinding& binding, int32_t& boundIndex) const override;
};

void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
