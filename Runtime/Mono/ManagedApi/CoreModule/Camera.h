#pragma once
// OrvixEngine.Camera: the camera's values and conversions, the main and current cameras, the list
// of all cameras, the pointer hit tests the mouse messages ask, and the three static callbacks the
// engine fires around each camera's render (null unless a script assigns them).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
struct Camera : Behaviour
{
    // OrvixEngine.Camera/CameraCallback: (camera) -> void.
    struct CameraCallback : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static KestromClass* ManagedClass();

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    float get_depth();
    float get_aspect();
    int32_t get_cullingMask();
    int32_t get_eventMask();
    Rect get_rect();
    void set_rect(Rect value);
    Rect get_pixelRect();
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    RenderTexture* get_targetTexture();
    Matrix4x4 get_projectionMatrix();
    int32_t get_clearFlags();
    int32_t get_targetDisplay();
    // Motion vectors (4) without depth (1) get depth added, with a warning.
    int32_t get_depthTextureMode();
    void set_depthTextureMode(int32_t value);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);

    // The first enabled camera of the game objects tagged "MainCamera".
    static Camera* get_main();
    static Camera* get_current();
    static int32_t get_allCamerasCount();
    // Raises ArgumentException for an array shorter than allCamerasCount.
    static int32_t GetAllCameras(ManagedArray<Camera*>* cameras);
    static GameObject* RaycastTry(Camera* camera, Ray ray, float distance, int32_t layerMask);
    static GameObject* RaycastTry2D(Camera* camera, Ray ray, float distance, int32_t layerMask);

    // The handlers scripts subscribe for every camera; combined ones run first-added first.
    static CameraCallback*& onPreCull();
    static CameraCallback*& onPreRender();
    static CameraCallback*& onPostRender();
    // Called by the engine by name; each invokes its handlers with the camera when there are any.
    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);
};
} // namespace OrvixEngine
