// The sprite renderer's animation binding and its module, which registers it with the animation
// module present at install and takes it back at removal.
#include "Classes/SpriteRendererAnimationBinding.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

void RegisterSpriteRendererServicesModule(ModuleRegistrar& registrar);

namespace
{
SpriteRendererAnimationBinding* s_Binding = nullptr;
IAnimation* s_RegisteredWith = nullptr;

SpriteRenderer* RendererOf(const BoundCurve& bound)
{
    Object* target = bound.targetObject;
    return target != nullptr && target->GetTypeRecord() == SpriteRenderer::GetClassTypeRecord()
               ? static_cast<SpriteRenderer*>(target)
               : nullptr;
}
} // namespace

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    if (SpriteRenderer* renderer = RendererOf(bound))
        renderer->SetSprite(instanceID);
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const SpriteRenderer* renderer = RendererOf(bound);
    return renderer != nullptr ? renderer->GetSpriteInstanceID() : 0;
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attributePath, bool isPPtrCurve,
                                                     GenericBinding& binding) const
{
    if (!isPPtrCurve || attributePath != "m_Sprite")
        return false;
    binding.attribute = 0;
    binding.isPPtrCurve = true;
    return true;
}

const ObjectTypeInfo* SpriteRendererAnimationBinding::BindValue(Object*, const GenericBinding& binding,
                                                                int32_t& boundIndex) const
{
    if (!binding.isPPtrCurve || binding.attribute != 0)
        return nullptr;
    boundIndex = 0;
    return Sprite::GetClassTypeRecord();
}

void RegisterSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = new SpriteRendererAnimationBinding();
    animation->RegisterGenericBinding(SpriteRenderer::GetClassTypeRecord(), kSpriteRendererAnimationBindingID,
                                      s_Binding);
    s_RegisteredWith = animation;
}

void UnregisterSpriteRendererAnimationBinding()
{
    if (s_Binding == nullptr)
        return;
    if (s_RegisteredWith != nullptr && s_RegisteredWith == GetIAnimation())
        s_RegisteredWith->UnregisterGenericBinding(kSpriteRendererAnimationBindingID);
    s_RegisteredWith = nullptr;
    delete s_Binding;
    s_Binding = nullptr;
}

void RegisterSpriteRendererServicesModule(ModuleRegistrar& registrar)
{
    RegisterSpriteRendererAnimationBinding();
    registrar.AtRemoval(&UnregisterSpriteRendererAnimationBinding);
}
