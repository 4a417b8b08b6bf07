#pragma once
// The animation module's interface as the rest of the engine calls it (reached through GetIAnimation,
// null while no animation module is present): the bindings by which curves drive a class's properties.
#include <cstdint>

class IAnimationBinding;
struct ObjectTypeInfo;

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Curves on objects of the class resolve their attributes through the binding, kept under the
    // identifier; the binding must live until it is unregistered.
    virtual void RegisterGenericBinding(const ObjectTypeInfo* type, int32_t bindingID, IAnimationBinding* binding) = 0;
    virtual void UnregisterGenericBinding(int32_t bindingID) = 0;
};
