// OrvixEngine.Camera's internal calls: the camera's values, conversions between screen and world,
// the main and current cameras, the render manager's camera lists, and the 3D hit test that
// the mouse messages ask (none without 3D physics).
#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Loading/ObjectUtilities.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Layer 2 ("Ignore Raycast") is never hit by a camera's pointer tests.
const uint32_t kIgnoreRaycastLayerBit = 1u << 2;
// Shorter distances, zero and negative ones included, count as a miss before physics is asked.
const float kMinimumRayDistance = 1.1920929e-7f;
// Directions this short or shorter are rejected, which keeps the division by their length away
// from zero.
const float kMinimumDirectionLength = 1e-5f;

// Lets the calls below pass an absent object to the script as null, without each testing for it.
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// The lookup raises instead of giving back nothing, so callers use the reference untested. A call
// that should tolerate a missing camera must not go through here.
Camera& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Camera>(self);
}

float Camera_Get_Custom_PropFieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFov();
}

void Camera_Set_Custom_PropFieldOfView(ScriptingObjectPtr self, float value)
{
    Camera& camera = Self(self);
    // With stereo on, the value is dropped and the old field of view stays; the script sees only a
    // warning, not an exception.
    if (camera.IsStereoEnabled())
    {
        WarningStringObject("Cannot set field of view on this camera while VR is enabled.", camera.GetInstanceID());
        return;
    }
    camera.SetFieldOfView(value);
}

float Camera_Get_Custom_PropNearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}

float Camera_Get_Custom_PropFarClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}

float Camera_Get_Custom_PropDepth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}

float Camera_Get_Custom_PropAspect(ScriptingObjectPtr self)
{
    return Self(self).GetAspect();
}

int32_t Camera_Get_Custom_PropCullingMask(ScriptingObjectPtr self)
{
    // The mask keeps its bits but becomes signed: a mask with all 32 layers reads as -1 in the
    // script, and any mask with layer 31 is negative.
    return static_cast<int32_t>(Self(self).GetCullingMask());
}

int32_t Camera_Get_Custom_PropEventMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetEventMask());
}

// Struct results in these bindings are written through a pointer from the caller, while scalars
// and objects are returned. The camera is resolved first, so a raised exception leaves the output
// untouched.
void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* out)
{
    *out = Self(self).GetNormalizedViewportRect();
}

// The camera recomputes an implicit aspect from the new pixel rectangle itself.
void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* value)
{
    Self(self).SetNormalizedViewportRect(*value);
}

// This rectangle holds floats; the pixel width and height below come from the rounded rectangle,
// so they can differ from its size.
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* out)
{
    *out = Self(self).GetPixelRect();
}

int32_t Camera_Get_Custom_PropPixelWidth(ScriptingObjectPtr self)
{
    return Self(self).GetRoundedPixelRect().width;
}

int32_t Camera_Get_Custom_PropPixelHeight(ScriptingObjectPtr self)
{
    // Taken from the same rounded rectangle as the width, so the two describe one pixel area.
    return Self(self).GetRoundedPixelRect().height;
}

void Camera_CUSTOM_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetProjectionMatrix();
}

int32_t Camera_Get_Custom_PropClearFlags(ScriptingObjectPtr self)
{
    return Self(self).GetClearFlags();
}

int32_t Camera_Get_Custom_PropTargetDisplay(ScriptingObjectPtr self)
{
    return Self(self).GetTargetDisplay();
}

ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(ScriptingObjectPtr self)
{
    // A camera without a target texture gives null.
    return WrapperOrNull(Self(self).GetTargetTexture());
}

int32_t Camera_Get_Custom_PropDepthTextureMode(ScriptingObjectPtr self)
{
    // Reads back what the camera kept, which may include the depth bit its setter added.
    return Self(self).GetDepthTextureMode();
}

// Motion vectors without depth get the depth bit added, with the camera's warning.
void Camera_Set_Custom_PropDepthTextureMode(ScriptingObjectPtr self, int32_t value)
{
    Self(self).SetDepthTextureMode(value);
}

void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* out)
{
    *out = Self(self).ScreenToWorldPoint(*position);
}

void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* out)
{
    *out = Self(self).ScreenToViewportPoint(*position);
}

// Only x and y choose the ray; z is ignored, so (100, 50, 0) and (100, 50, 7) give the same one.
// ScreenToWorldPoint, by contrast, passes all three on.
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position, Ray* out)
{
    *out = Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    return WrapperOrNull(FindMainCamera());
}

ScriptingObjectPtr Camera_Get_Custom_PropCurrent()
{
    // Without a render manager there is no current camera, and the script gets null rather than an
    // exception.
    RenderManager* manager = GetRenderManager();
    return manager != nullptr ? WrapperOrNull(manager->GetCurrentCamera()) : nullptr;
}

int32_t Camera_Get_Custom_PropAllCamerasCount()
{
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return 0;
    // Two on-screen cameras and one drawing into a texture count as 3. GetAllCameras relies on
    // this sum for its size check, so both must cover the same lists.
    return static_cast<int32_t>(manager->GetOnScreenCameras().size() + manager->GetTargetTextureCameras().size());
}

// The on-screen cameras first, then those drawing into textures; elements past them are kept.
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    // Tested before the length is read from the array.
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    const int32_t count = Camera_Get_Custom_PropAllCamerasCount();
    // A longer array is accepted: with 3 cameras, 5 elements pass and 2 raise. This check is all
    // that bounds the raw writes below.
    if (static_cast<int64_t>(GetScriptingArrayLength(cameras)) < count)
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    // The count was 0 in this case, so even an empty array gets this far and the script is told
    // that nothing was filled.
    RenderManager* manager = GetRenderManager();
    if (manager == nullptr)
        return 0;
    auto* elements = static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(cameras, 0, sizeof(void*)));
    int32_t index = 0;
    // The lists hold instance ids, not pointers. An id that no longer yields a Camera stores null
    // but still takes its slot, so the number of elements written matches the count. Taking the
    // lists by address avoids copying them.
    for (const RenderManager::CameraList* list : {&manager->GetOnScreenCameras(), &manager->GetTargetTextureCameras()})
        for (int32_t id : *list)
            elements[index++] = WrapperOrNull(dynamic_object_cast<Camera>(Object::IDToPointer(id)));
    return count;
}

// Casts a ray from the script against 3D physics and returns the object hit, or null for a miss, a
// degenerate ray or no physics module. The unnamed last argument is ignored but holds its place in
// the script's call signature.
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance,
                                                          int32_t)
{
    // Resolved before the early returns, so a bad camera raises even when the ray could not hit
    // anything.
    Camera& camera = Self(self);
    IRaycast* physics = GetIRaycast();
    if (distance < kMinimumRayDistance || physics == nullptr)
        return nullptr;
    const Vector3f direction = ray->GetDirection();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length <= kMinimumDirectionLength)
        return nullptr;
    // The direction is scaled to length 1, so (0, 0, 0.5) is cast as (0, 0, 1) and the length of
    // the script's vector does not affect the cast.
    const Ray3f unit{ray->GetOrigin(), direction / length};
    // A layer must be both drawn by the camera and enabled for its events. Culling mask 0x37 and
    // event mask 0x25 share 0x25; removing bit 2 leaves 0x21, layers 0 and 5.
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    RaycastHit hit{};
    if (!physics->Raycast(unit, static_cast<int32_t>(mask), 0, hit, distance))
        return nullptr;
    return WrapperOrNull(physics->GetHitGameObject(hit));
}
} // namespace

// The functions above are local to this file, so this table is the only way to reach them: a new
// binding does nothing until it is listed here. Each name is paired with its function by hand, so
// a renamed script method or changed signature must be matched on both sides.
std::vector<InternalCallEntry> GetCameraInternalCalls()
{
    return {
        InternalCallOf("OrvixEngine.Camera::get_fieldOfView", &Camera_Get_Custom_PropFieldOfView),
        InternalCallOf("OrvixEngine.Camera::set_fieldOfView", &Camera_Set_Custom_PropFieldOfView),
        InternalCallOf("OrvixEngine.Camera::get_nearClipPlane", &Camera_Get_Custom_PropNearClipPlane),
        InternalCallOf("OrvixEngine.Camera::get_farClipPlane", &Camera_Get_Custom_PropFarClipPlane),
        InternalCallOf("OrvixEngine.Camera::get_depth", &Camera_Get_Custom_PropDepth),
        InternalCallOf("OrvixEngine.Camera::get_aspect", &Camera_Get_Custom_PropAspect),
        InternalCallOf("OrvixEngine.Camera::get_cullingMask", &Camera_Get_Custom_PropCullingMask),
        InternalCallOf("OrvixEngine.Camera::get_eventMask", &Camera_Get_Custom_PropEventMask),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_get_rect", &Camera_CUSTOM_INTERNAL_get_rect),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_set_rect", &Camera_CUSTOM_INTERNAL_set_rect),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_get_pixelRect", &Camera_CUSTOM_INTERNAL_get_pixelRect),
        InternalCallOf("OrvixEngine.Camera::get_pixelWidth", &Camera_Get_Custom_PropPixelWidth),
        InternalCallOf("OrvixEngine.Camera::get_pixelHeight", &Camera_Get_Custom_PropPixelHeight),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_get_projectionMatrix",
                       &Camera_CUSTOM_INTERNAL_get_projectionMatrix),
        InternalCallOf("OrvixEngine.Camera::get_clearFlags", &Camera_Get_Custom_PropClearFlags),
        InternalCallOf("OrvixEngine.Camera::get_targetDisplay", &Camera_Get_Custom_PropTargetDisplay),
        InternalCallOf("OrvixEngine.Camera::get_targetTexture", &Camera_Get_Custom_PropTargetTexture),
        InternalCallOf("OrvixEngine.Camera::get_depthTextureMode", &Camera_Get_Custom_PropDepthTextureMode),
        InternalCallOf("OrvixEngine.Camera::set_depthTextureMode", &Camera_Set_Custom_PropDepthTextureMode),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
                       &Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
                       &Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
                       &Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay),
        InternalCallOf("OrvixEngine.Camera::get_main", &Camera_Get_Custom_PropMain),
        InternalCallOf("OrvixEngine.Camera::get_current", &Camera_Get_Custom_PropCurrent),
        InternalCallOf("OrvixEngine.Camera::get_allCamerasCount", &Camera_Get_Custom_PropAllCamerasCount),
        InternalCallOf("OrvixEngine.Camera::GetAllCameras", &Camera_CUSTOM_GetAllCameras),
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry", &Camera_CUSTOM_INTERNAL_CALL_RaycastTry),
    };
}
