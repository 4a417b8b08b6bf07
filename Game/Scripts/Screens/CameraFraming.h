#pragma once
// Places the main camera so that the play area keeps its size in world units on every screen from
// 4:3 to 1.8:1, picks the chapter's sky box, zooms, and moves the camera smoothly by an offset.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

// Pixels per world unit and the camera's lift (0 to 1) for a screen.
struct FramingScale
{
    float pixelsPerUnit;
    float lift;
};

struct CameraFraming : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::Material>* skyboxes;
    bool fixedSkybox;
    int32_t skyboxIndex;
    float altZoom;
    OrvixEngine::Vector2 offset;
    bool altFraming;
    float zoom;
    float lift;
    bool moving;
    OrvixEngine::Vector3 moveFrom;
    OrvixEngine::Vector3 moveTo;
    float moveElapsed;
    float moveDuration;

    // The layout's narrowest and widest aspect ratios (4:3 as the float the layout was made with).
    static constexpr float kNarrowAspect = 1.3333334f;
    static constexpr float kWideAspect = 1.8f;

    static KestromClass* ManagedClass();
    void Construct();

    static FramingScale ScaleFor(int32_t width, int32_t height);
    // The vertical field of view, in degrees, that shows size units at distance.
    static float FovForSize(float size, float distance);
    // The distance at which the main camera's field of view shows size units; halfSize gets size / 2.
    static float DistanceForSize(float size, float* halfSize);

    void Apply(bool keepPosition);
    void Refresh(bool keepPosition);
    // The tween's update handler and the zoom action's entry point.
    void SetZoom(float value);
    void UpdateZoom(float value) { SetZoom(value); }
    void ResetZoom();
    float get_Zoom() { return zoom; }
    float get_Lift() { return lift; }
    void set_Lift(float value) { lift = value; }
    OrvixEngine::Vector3 MoveBy(OrvixEngine::Vector2 by, float duration);
    void Update();

private:
    int32_t CurrentSkyboxIndex();
};
