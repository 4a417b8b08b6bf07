#pragma once
// Keeps the main camera's viewport between 4:3 and 1.8:1, with bars above and below on narrower
// screens and at the sides on wider ones, then has the framing place the camera and tells whoever
// listens that the viewport changed.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "StandIns/Kestrom/KestromDelegates.h"

struct CameraFraming;

// No arguments, no result.
struct ViewportChanged : KestromDelegate
{
    static KestromClass* ManagedClass();
};

struct ViewportFitter : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* prefab;
    ViewportChanged* changed;
    CameraFraming* framing;

    static KestromClass* ManagedClass();

    // The viewport rectangle (fractions of the screen) for a screen of width x height pixels.
    static OrvixEngine::Rect FitRect(int32_t width, int32_t height);

    void Start();
    void OnEnable();
    void Refresh();
    void Apply(int32_t width, int32_t height);
    void AddChanged(ViewportChanged* handler);
    void RemoveChanged(ViewportChanged* handler);
};
