#pragma once
// The light's animation binding: built from the light's animated properties and registered with the
// animation module when one is present.
void RegisterLightAnimationBinding();
void UnregisterLightAnimationBinding();
