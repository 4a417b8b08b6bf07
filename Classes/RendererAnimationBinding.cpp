// The renderers' animation bindings over rendering's animated properties, and their module, which
// registers them with the animation module present at install and takes them back at removal.
#include "Classes/RendererAnimationBinding.h"

#include <initializer_list>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GI/Enlighten/IEnlighten.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/RendererAnimationProperties.h"
#include "Runtime/Graphics/Renderer/TrailRenderer.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

void RegisterRendererAnimationModule(ModuleRegistrar& registrar);

namespace
{
struct RendererBindings
{
    RendererAnimationBinding materialSlots;
    RendererMaterialAnimationBinding materialProperties;
    GenericPropertyBinding receiveShadows;
    GenericPropertyBinding lineWidth;
    GenericPropertyBinding trailWidth;
};
RendererBindings* s_Bindings = nullptr;
IAnimation* s_RegisteredWith = nullptr;

Renderer* RendererOf(const BoundCurve& bound)
{
    return dynamic_object_cast<Renderer>(bound.targetObject);
}
} // namespace

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    if (Renderer* renderer = RendererOf(bound))
        SetRendererMaterialSlot(*renderer, uint32_t(bound.boundIndex), instanceID);
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer* renderer = RendererOf(bound);
    return renderer != nullptr ? GetRendererMaterialSlot(*renderer, uint32_t(bound.boundIndex)) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const core::string& attributePath, bool isPPtrCurve,
                                               GenericBinding& binding) const
{
    uint32_t slot = 0;
    if (!ParseRendererMaterialSlotPath(attributePath.c_str(), isPPtrCurve, slot))
        return false;
    binding.attribute = slot;
    binding.isPPtrCurve = true;
    return true;
}

const ObjectTypeInfo* RendererAnimationBinding::BindValue(Object*, const GenericBinding& binding,
                                                          int32_t& boundIndex) const
{
    boundIndex = int32_t(binding.attribute);
    return Material::GetClassTypeRecord();
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const Renderer* renderer = RendererOf(bound);
    return renderer != nullptr ? GetRendererMaterialPropertyValue(*renderer, uint32_t(bound.boundIndex)) : 0.0f;
}

bool RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = RendererOf(bound);
    if (renderer == nullptr)
        return false;
    const float before = GetRendererMaterialPropertyValue(*renderer, uint32_t(bound.boundIndex));
    ColorRGBA emission;
    if (SetRendererMaterialPropertyValue(*renderer, uint32_t(bound.boundIndex), value, emission))
        if (IEnlighten* gi = GetIEnlighten())
            gi->UpdateMaterialEmission(renderer, emission);
    return GetRendererMaterialPropertyValue(*renderer, uint32_t(bound.boundIndex)) != before;
}

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attributePath, bool isPPtrCurve,
                                                       GenericBinding& binding) const
{
    uint32_t attribute = 0;
    if (!ParseRendererMaterialPropertyPath(attributePath.c_str(), isPPtrCurve, attribute))
        return false;
    binding.attribute = attribute;
    binding.isPPtrCurve = false;
    return true;
}

const ObjectTypeInfo* RendererMaterialAnimationBinding::BindValue(Object*, const GenericBinding& binding,
                                                                  int32_t& boundIndex) const
{
    boundIndex = int32_t(BindRendererMaterialProperty(binding.attribute));
    return &PseudoTypes::Float;
}

void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Bindings != nullptr)
        return;
    s_Bindings = new RendererBindings();
    s_Bindings->receiveShadows.Register("m_ReceiveShadows", &PseudoTypes::Bool, &GetRendererReceiveShadows,
                                        &SetRendererReceiveShadows);
    s_Bindings->lineWidth.Register("m_Parameters.widthMultiplier", &PseudoTypes::Float, &GetLineRendererWidthMultiplier,
                                   &SetLineRendererWidthMultiplier);
    const ObjectTypeInfo* renderer = Renderer::GetClassTypeRecord();
    animation->RegisterGenericBinding(renderer, kRendererMaterialSlotBindingID, &s_Bindings->materialSlots);
    animation->RegisterGenericBinding(renderer, kRendererMaterialPropertyBindingID, &s_Bindings->materialProperties);
    animation->RegisterGenericBinding(renderer, kRendererReceiveShadowsBindingID, &s_Bindings->receiveShadows);
    animation->RegisterGenericBinding(LineRenderer::GetClassTypeRecord(), kLineRendererWidthBindingID,
                                      &s_Bindings->lineWidth);
    s_Bindings->trailWidth.Register("m_Parameters.widthMultiplier", &PseudoTypes::Float,
                                    &GetTrailRendererWidthMultiplier, &SetTrailRendererWidthMultiplier);
    animation->RegisterGenericBinding(TrailRenderer::GetClassTypeRecord(), kTrailRendererWidthBindingID,
                                      &s_Bindings->trailWidth);
    s_RegisteredWith = animation;
}

void UnregisterRendererAnimationBindings()
{
    if (s_Bindings == nullptr)
        return;
    // The module that took the bindings lets go of them before they are freed.
    if (s_RegisteredWith != nullptr && s_RegisteredWith == GetIAnimation())
        for (int32_t id : std::initializer_list<int32_t>{
                 kRendererMaterialSlotBindingID, kRendererMaterialPropertyBindingID, kRendererReceiveShadowsBindingID,
                 kLineRendererWidthBindingID, kTrailRendererWidthBindingID})
            s_RegisteredWith->UnregisterGenericBinding(id);
    s_RegisteredWith = nullptr;
    delete s_Bindings;
    s_Bindings = nullptr;
}

void RegisterRendererAnimationModule(ModuleRegistrar& registrar)
{
    RegisterRendererAnimationBindings();
    registrar.AtRemoval(&UnregisterRendererAnimationBindings);
}
