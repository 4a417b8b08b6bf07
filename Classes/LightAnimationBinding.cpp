// Lighting cannot reach the animation layer, so the shell builds the light's property binding from the
// table lighting offers and hands it to the animation module.
#include "Classes/LightAnimationBinding.h"

#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightAnimationProperties.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"
#include "Runtime/Player/Animation/IAnimation.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
GenericPropertyBinding* s_LightBinding = nullptr;
IAnimation* s_RegisteredWith = nullptr;
} // namespace

void RegisterLightAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_LightBinding != nullptr)
        return;
    s_LightBinding = new GenericPropertyBinding();
    size_t count = 0;
    const LightAnimatedProperty* properties = GetLightAnimatedProperties(count);
    for (size_t i = 0; i < count; ++i)
        s_LightBinding->Register(properties[i].path, properties[i].isBool ? &PseudoTypes::Bool : &PseudoTypes::Float,
                                 properties[i].get, properties[i].set);
    animation->RegisterGenericBinding(Light::GetClassTypeRecord(), kLightAnimationBindingID, s_LightBinding);
    s_RegisteredWith = animation;
}

void UnregisterLightAnimationBinding()
{
    if (s_LightBinding == nullptr)
        return;
    // The module that took the binding lets go of it before it is freed.
    if (s_RegisteredWith != nullptr && s_RegisteredWith == GetIAnimation())
        s_RegisteredWith->UnregisterGenericBinding(kLightAnimationBindingID);
    s_RegisteredWith = nullptr;
    delete s_LightBinding;
    s_LightBinding = nullptr;
}
