#pragma once
// The accessors of the module interfaces that engine code already asks for by these names, over
// one ModuleSlot each. New modules do not add accessors here: they use ModuleSlot with their own
// interface type. The interfaces themselves belong to their modules.
#include "Runtime/Core/Modules/ModuleSlot.h"

namespace TextRendering
{
class ITextRendering;
}
class IUISystem;
class IOcclusionCulling;
class IPhysicsExtension;
class IPauseListener;
class IVRDevice;

inline TextRendering::ITextRendering* GetITextRendering()
{
    return ModuleSlot<TextRendering::ITextRendering>::Get();
}
inline void SetITextRendering(TextRendering::ITextRendering* textRendering)
{
    ModuleSlot<TextRendering::ITextRendering>::Set(textRendering);
}

inline IUISystem* GetIUISystem()
{
    return ModuleSlot<IUISystem>::Get();
}
inline void SetIUISystem(IUISystem* uiSystem)
{
    ModuleSlot<IUISystem>::Set(uiSystem);
}

// No module of this system fills these: they are always null, and every caller
// takes its path for a missing module.
inline IOcclusionCulling* GetOcclusionCullingInterface()
{
    return nullptr;
}
inline IPhysicsExtension* GetOptionalPhysicsExtension()
{
    return nullptr;
}
inline IPauseListener* GetOptionalPauseListener()
{
    return nullptr;
}
inline IVRDevice* GetVRDeviceInterface()
{
    return nullptr;
}
