#pragma once
// The process-wide pointers through which the core reaches the optional modules (animation, audio,
// physics, 2D physics, immediate-mode GUI, particles, realtime GI, screen capture). A module sets
// its pointer when it initialises and clears it at cleanup; null means the module is absent.
#include "Runtime/Core/Modules/ModuleSlot.h"

class IAnimation;
class IAnimationStateNetworkProvider;
class IAudio;
class ICaptureScreenshot;
class IEnlighten;
class IIMGUI;
class IParticleSystem;
class IPhysics;
class IPhysics2D;
class IRaycast;

#define ENGINE_MODULE_INTERFACE_ACCESSORS(Interface)                                                                   \
    inline Interface* Get##Interface() { return ModuleSlot<Interface>::Get(); }                                        \
    inline void Set##Interface(Interface* moduleInterface) { ModuleSlot<Interface>::Set(moduleInterface); }

ENGINE_MODULE_INTERFACE_ACCESSORS(IAnimation)
ENGINE_MODULE_INTERFACE_ACCESSORS(IAnimationStateNetworkProvider)
ENGINE_MODULE_INTERFACE_ACCESSORS(IAudio)
ENGINE_MODULE_INTERFACE_ACCESSORS(ICaptureScreenshot)
ENGINE_MODULE_INTERFACE_ACCESSORS(IEnlighten)
ENGINE_MODULE_INTERFACE_ACCESSORS(IIMGUI)
ENGINE_MODULE_INTERFACE_ACCESSORS(IParticleSystem)
ENGINE_MODULE_INTERFACE_ACCESSORS(IPhysics)
ENGINE_MODULE_INTERFACE_ACCESSORS(IPhysics2D)
ENGINE_MODULE_INTERFACE_ACCESSORS(IRaycast)

#undef ENGINE_MODULE_INTERFACE_ACCESSORS

// Filled by no module of this system: the first frame step's replacement for the time update, the
// 3D physics shutdown's slot and the optional render module. Callers take their no-module path.
class ITimeUpdateOverride;
class IPhysicsShutdownListener;
class IRenderModule;
inline ITimeUpdateOverride* GetOptionalTimeUpdateOverride()
{
    return nullptr;
}
inline IPhysicsShutdownListener* GetOptionalPhysicsShutdownListener()
{
    return nullptr;
}
inline IRenderModule* GetOptionalRenderModuleInterface()
{
    return nullptr;
}
