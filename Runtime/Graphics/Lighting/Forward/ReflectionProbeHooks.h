#pragma once
// Where the reflection probe manager joins the rest of the engine: the lighting class's start-up and
// clean-up, the render settings' default reflection and "probe being rendered" question, and the
// per-object values the render loops draw with.
#include "Runtime/Graphics/Camera/RenderLoops/ReflectionProbeState.h"

struct ReflectionProbeBlend;

// The two probes of a blend as the loops' per-object values: each box, cubemap, decode values and
// position with the box projection flag in w.
ReflectionProbePair ToReflectionProbePair(const ReflectionProbeBlend& blend);

// Installed at start-up; tests call them around their use.
void InstallReflectionProbeHooks();
void RemoveReflectionProbeHooks();
