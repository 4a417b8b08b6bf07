#pragma once
// The forward loop's light hooks, filled from the lighting frame of the camera being drawn: its
// active lights and their per-object lists. Without a frame (or for another camera's cull) the hooks
// do what unset hooks do, so a camera without culled lights draws unlit as before.
#include "Runtime/Graphics/Lighting/Forward/ForwardLightValues.h"

class RenderNodeQueue;
struct ActiveLights;
struct CullResults;
struct ObjectLightLists;

struct ForwardLightingFrame
{
    const CullResults* results = nullptr;
    const RenderNodeQueue* queue = nullptr;
    const ActiveLights* lights = nullptr;
    const ObjectLightLists* lists = nullptr; // complete: its fence waited for
    ForwardLightTextures textures;
    float occlusionBias = 0.0f;
};

// The frame stays the caller's and must outlive its camera's render; null clears it. Returns the
// previous one.
const ForwardLightingFrame* SetForwardLightingFrame(const ForwardLightingFrame* frame);
const ForwardLightingFrame* GetForwardLightingFrame();

// Fills ForwardLightHooks (done once at start-up; tests call it again after swapping hooks).
void InstallForwardLightHooks();
