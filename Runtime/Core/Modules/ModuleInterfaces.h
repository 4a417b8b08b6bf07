#pragma once
// Slots through which core code reaches optional modules without linking to
// them. A module publishes its interface object when it initialises and clears
// the slot at its cleanup; a caller that finds a slot empty skips the module's
// part of its work. The interfaces themselves belong to their modules.

namespace TextRendering
{
class ITextRendering;
}
class IUISystem;
class IOcclusionCulling;
class IPhysicsExtension;
class IPauseListener;
class IVRDevice;

TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* textRendering);

IUISystem* GetIUISystem();
void SetIUISystem(IUISystem* uiSystem);

// No module of this system fills these: they are always null, and every caller
// takes its path for a missing module.
IOcclusionCulling* GetOcclusionCullingInterface();
IPhysicsExtension* GetOptionalPhysicsExtension();
IPauseListener* GetOptionalPauseListener();
IVRDevice* GetVRDeviceInterface();
