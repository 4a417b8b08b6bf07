// The recording mouse receiver and the stand-in cameras of the mouse-message tests.
#include "Runtime/Mono/TestSupport/MouseMessageTestSupport.h"

#include <utility>

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace MouseMessageTest
{
std::vector<std::string> s_Messages;
std::vector<StandInCamera> s_Cameras;

namespace
{
template <const char* Message> void Receive(KestromObject* self)
{
    const Object* native = GetCachedPtrFromScriptingObject(self);
    const GameObject& gameObject = static_cast<const MonoBehaviour*>(native)->GetGameObject();
    s_Messages.push_back(std::string(gameObject.GetName()) + " " + Message);
}
const char kPress[] = "OnMousePress";
const char kRelease[] = "OnMouseRelease";
const char kClick[] = "OnMouseClick";
const char kHold[] = "OnMouseHold";
const char kEnter[] = "OnMouseEnter";
const char kExit[] = "OnMouseExit";
const char kHover[] = "OnMouseHover";

StandInCamera& CameraOf(ScriptingObjectPtr wrapper)
{
    for (StandInCamera& camera : s_Cameras)
        if (camera.wrapper == wrapper)
            return camera;
    RaiseNullReferenceException("%s", "");
}

int32_t CameraCount()
{
    return static_cast<int32_t>(s_Cameras.size());
}
int32_t AllCameras(KestromArray* cameras)
{
    if (cameras->length < s_Cameras.size())
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    for (size_t i = 0; i < s_Cameras.size(); ++i)
        reinterpret_cast<ScriptingObjectPtr*>(cameras->elements)[i] = s_Cameras[i].wrapper;
    return CameraCount();
}
void PixelRect(ScriptingObjectPtr camera, MouseRect* out)
{
    *out = CameraOf(camera).pixelRect;
}
ScriptingObjectPtr TargetTexture(ScriptingObjectPtr camera)
{
    return CameraOf(camera).targetTexture;
}
int32_t EventMask(ScriptingObjectPtr camera)
{
    return CameraOf(camera).eventMask;
}
int32_t CullingMask(ScriptingObjectPtr camera)
{
    return CameraOf(camera).cullingMask;
}
int32_t ClearFlags(ScriptingObjectPtr camera)
{
    return CameraOf(camera).clearFlags;
}
float NearClip(ScriptingObjectPtr camera)
{
    return CameraOf(camera).nearClip;
}
float FarClip(ScriptingObjectPtr camera)
{
    return CameraOf(camera).farClip;
}
void ScreenPointToRay(ScriptingObjectPtr camera, MouseVector3* point, MouseRay* ray)
{
    *ray = MouseRay{*point, MouseVector3{0.0f, 0.0f, CameraOf(camera).directionZ}};
}
ScriptingObjectPtr Cast(ScriptingObjectPtr wrapper, const MouseRay& ray, float distance, int32_t mask, bool twoD)
{
    StandInCamera& camera = CameraOf(wrapper);
    ++camera.casts;
    camera.distance = distance;
    camera.mask = mask;
    const MouseRect& area = camera.hitArea;
    if (!(ray.origin.x >= area.x && ray.origin.x < area.x + area.width && ray.origin.y >= area.y &&
          ray.origin.y < area.y + area.height))
        return nullptr;
    return twoD ? camera.hit2D : camera.hit3D;
}
ScriptingObjectPtr Raycast3D(ScriptingObjectPtr camera, MouseRay* ray, float distance, int32_t mask)
{
    return Cast(camera, *ray, distance, mask, false);
}
ScriptingObjectPtr Raycast2D(ScriptingObjectPtr camera, MouseRay* ray, float distance, int32_t mask)
{
    return Cast(camera, *ray, distance, mask, true);
}
} // namespace

const MouseTestClasses& DefineMouseTestClasses(const char* image, KestromClass* engineObject,
                                               KestromClass* monoBehaviour)
{
    static MouseTestClasses* s_Classes = nullptr;
    if (s_Classes != nullptr)
        return *s_Classes;
    KestromType* v = &KestromCorlib().voidClass->type;
    KestromImage* defined = KestromDefineImage(image);
    MouseTestClasses* c = new MouseTestClasses();
    c->receiver = KestromDefineClass(defined, "Game", "MouseReceiver", monoBehaviour);
    KestromAddMethod(c->receiver, kPress, v, {}, 0, KestromInstanceThunk<&Receive<kPress>>);
    KestromAddMethod(c->receiver, kRelease, v, {}, 0, KestromInstanceThunk<&Receive<kRelease>>);
    KestromAddMethod(c->receiver, kClick, v, {}, 0, KestromInstanceThunk<&Receive<kClick>>);
    KestromAddMethod(c->receiver, kHold, v, {}, 0, KestromInstanceThunk<&Receive<kHold>>);
    KestromAddMethod(c->receiver, kEnter, v, {}, 0, KestromInstanceThunk<&Receive<kEnter>>);
    KestromAddMethod(c->receiver, kExit, v, {}, 0, KestromInstanceThunk<&Receive<kExit>>);
    KestromAddMethod(c->receiver, kHover, v, {}, 0, KestromInstanceThunk<&Receive<kHover>>);
    c->gameObject = KestromDefineClass(defined, "OrvixEngine", "GameObject", engineObject);
    c->camera = KestromDefineClass(defined, "OrvixEngine", "Camera", engineObject);
    s_Classes = c;
    return *c;
}

ScriptingObjectPtr KeepAlive(ScriptingObjectPtr object)
{
    if (object != nullptr)
        RuntimeGCHandleNew(object, false);
    return object;
}

void RegisterStandInCameraCalls()
{
    const std::pair<const char*, const void*> calls[] = {
        {"OrvixEngine.Camera::get_allCamerasCount", reinterpret_cast<const void*>(&CameraCount)},
        {"OrvixEngine.Camera::GetAllCameras", reinterpret_cast<const void*>(&AllCameras)},
        {"OrvixEngine.Camera::INTERNAL_get_pixelRect", reinterpret_cast<const void*>(&PixelRect)},
        {"OrvixEngine.Camera::get_targetTexture", reinterpret_cast<const void*>(&TargetTexture)},
        {"OrvixEngine.Camera::get_eventMask", reinterpret_cast<const void*>(&EventMask)},
        {"OrvixEngine.Camera::get_cullingMask", reinterpret_cast<const void*>(&CullingMask)},
        {"OrvixEngine.Camera::get_clearFlags", reinterpret_cast<const void*>(&ClearFlags)},
        {"OrvixEngine.Camera::get_nearClipPlane", reinterpret_cast<const void*>(&NearClip)},
        {"OrvixEngine.Camera::get_farClipPlane", reinterpret_cast<const void*>(&FarClip)},
        {"OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay", reinterpret_cast<const void*>(&ScreenPointToRay)},
        {"OrvixEngine.Camera::INTERNAL_CALL_RaycastTry", reinterpret_cast<const void*>(&Raycast3D)},
        {"OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<const void*>(&Raycast2D)},
    };
    for (const auto& call : calls)
        RegisterInternalCall(call.first, call.second);
}
} // namespace MouseMessageTest
