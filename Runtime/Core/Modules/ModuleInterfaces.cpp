// The optional module interface slots.
#include "Runtime/Core/Modules/ModuleInterfaces.h"

// Null until a setter runs, so asking before then gives null instead of an indeterminate pointer.
static TextRendering::ITextRendering* s_TextRendering = nullptr;
static IUISystem* s_UISystem = nullptr;

TextRendering::ITextRendering* GetITextRendering()
{
    return s_TextRendering;
}

// Keeps the pointer as given and takes no ownership: the caller's object must outlive its stay
// here, and passing null empties the slot.
void SetITextRendering(TextRendering::ITextRendering* textRendering)
{
    s_TextRendering = textRendering;
}

IUISystem* GetIUISystem()
{
    return s_UISystem;
}

void SetIUISystem(IUISystem* uiSystem)
{
    s_UISystem = uiSystem;
}

IOcclusionCulling* GetOcclusionCullingInterface()
{
    return nullptr;
}

IPhysicsExtension* GetOptionalPhysicsExtension()
{
    return nullptr;
}

IPauseListener* GetOptionalPauseListener()
{
    return nullptr;
}

IVRDevice* GetVRDeviceInterface()
{
    return nullptr;
}
