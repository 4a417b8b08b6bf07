// The camera's calls into the engine and its three render callbacks.
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Forwards the camera's properties, conversions and hit tests to engine functions looked up by
// name, and passes the engine's render events on to script handlers. Structs cross that boundary
// by address: a wrapper hands over a local variable and returns what the engine wrote into it. The
// three handler lists live in static fields of the managed Camera class, which exist only after
// Camera::ManagedClass has run. The accessors for the handlers therefore ask for the class first,
// and the Fire functions go through those accessors.
typedef InstanceInternalCall<float(Camera*)> FloatCall;
typedef InstanceInternalCall<int32_t(Camera*)> IntCall;
typedef InternalCall<void(Camera*, Vector3*, Vector3*)> PointCall;
typedef InternalCall<GameObject*(Camera*, Ray*, float, int32_t)> RaycastCall;

// These names, signature included, must match what the engine registers. The INTERNAL_ entries are
// the forms that take structs through pointers instead of by value.
const FloatCall s_GetFieldOfView("OrvixEngine.Camera::get_fieldOfView");
const InstanceInternalCall<void(Camera*, float)> s_SetFieldOfView("OrvixEngine.Camera::set_fieldOfView");
const FloatCall s_GetNearClipPlane("OrvixEngine.Camera::get_nearClipPlane");
const FloatCall s_GetFarClipPlane("OrvixEngine.Camera::get_farClipPlane");
const FloatCall s_GetDepth("OrvixEngine.Camera::get_depth");
const FloatCall s_GetAspect("OrvixEngine.Camera::get_aspect");
const IntCall s_GetCullingMask("OrvixEngine.Camera::get_cullingMask");
const IntCall s_GetEventMask("OrvixEngine.Camera::get_eventMask");
const InstanceInternalCall<void(Camera*, Rect*)> s_GetRect("OrvixEngine.Camera::INTERNAL_get_rect");
const InstanceInternalCall<void(Camera*, Rect*)> s_SetRect("OrvixEngine.Camera::INTERNAL_set_rect");
const InstanceInternalCall<void(Camera*, Rect*)> s_GetPixelRect("OrvixEngine.Camera::INTERNAL_get_pixelRect");
const IntCall s_GetPixelWidth("OrvixEngine.Camera::get_pixelWidth");
const IntCall s_GetPixelHeight("OrvixEngine.Camera::get_pixelHeight");
const InstanceInternalCall<RenderTexture*(Camera*)> s_GetTargetTexture("OrvixEngine.Camera::get_targetTexture");
const InstanceInternalCall<void(Camera*, Matrix4x4*)>
    s_GetProjectionMatrix("OrvixEngine.Camera::INTERNAL_get_projectionMatrix");
const IntCall s_GetClearFlags("OrvixEngine.Camera::get_clearFlags");
const IntCall s_GetTargetDisplay("OrvixEngine.Camera::get_targetDisplay");
const IntCall s_GetDepthTextureMode("OrvixEngine.Camera::get_depthTextureMode");
const InstanceInternalCall<void(Camera*, int32_t)> s_SetDepthTextureMode("OrvixEngine.Camera::set_depthTextureMode");
// The camera is an ordinary first argument in these calls, followed by the address of the input
// point and then the address of the result.
const PointCall s_ScreenToWorldPoint("OrvixEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint");
const PointCall s_ScreenToViewportPoint("OrvixEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint");
const InternalCall<void(Camera*, Vector3*, Ray*)>
    s_ScreenPointToRay("OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay");
// The static calls take no camera, since they ask about the engine's cameras as a whole.
const InternalCall<Camera*()> s_GetMain("OrvixEngine.Camera::get_main");
const InternalCall<Camera*()> s_GetCurrent("OrvixEngine.Camera::get_current");
const InternalCall<int32_t()> s_GetAllCamerasCount("OrvixEngine.Camera::get_allCamerasCount");
const InternalCall<int32_t(ManagedArray<Camera*>*)> s_GetAllCameras("OrvixEngine.Camera::GetAllCameras");
const RaycastCall s_RaycastTry("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry");
const RaycastCall s_RaycastTry2D("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D");

// Null until the initializer in Camera::ManagedClass fills them in, so they should be reached
// through Handlers and not read directly.
KestromField* s_PreCullField = nullptr;
KestromField* s_PreRenderField = nullptr;
KestromField* s_PostRenderField = nullptr;

// Takes the field variable by reference on purpose of order: the argument is bound before the body
// runs, and a copy of the pointer would still hold the null from before ManagedClass filled it in.
Camera::CameraCallback*& Handlers(KestromField*& field)
{
    Camera::ManagedClass();
    // Returns the storage of the static field itself, seen as a CameraCallback pointer. An
    // assignment through the result therefore changes the handlers that scripts and the Fire
    // functions see.
    return reinterpret_cast<Camera::CameraCallback*&>(ManagedStatic<KestromObject*>(field));
}

// Shared by the three events. A combined delegate is invoked once here, and the invocation runs
// its handlers.
void Fire(Camera::CameraCallback* handlers, Camera* camera)
{
    // The field stays null until a handler is assigned, which is the ordinary case for a render
    // without subscribers.
    if (handlers == nullptr)
        return;
    // The camera is a reference type, so the array holds the object pointer itself and not the
    // address of a variable.
    void* arguments[] = {camera};
    KestromDelegateInvoke(handlers, arguments);
}
} // namespace

float Camera::get_fieldOfView()
{
    return s_GetFieldOfView(this);
}

void Camera::set_fieldOfView(float value)
{
    s_SetFieldOfView(this, value);
}

float Camera::get_nearClipPlane()
{
    return s_GetNearClipPlane(this);
}

float Camera::get_farClipPlane()
{
    return s_GetFarClipPlane(this);
}

float Camera::get_depth()
{
    return s_GetDepth(this);
}

float Camera::get_aspect()
{
    return s_GetAspect(this);
}

int32_t Camera::get_cullingMask()
{
    return s_GetCullingMask(this);
}

int32_t Camera::get_eventMask()
{
    return s_GetEventMask(this);
}

Rect Camera::get_rect()
{
    // Zeroed first, so the result has defined contents before the engine writes to it.
    Rect rect{};
    s_GetRect(this, &rect);
    return rect;
}

void Camera::set_rect(Rect value)
{
    // Value is this function's own copy, so the pointer is valid only while the call runs.
    s_SetRect(this, &value);
}

// Has no setter beside it, unlike get_rect: in this binding the pixel rectangle is read-only.
Rect Camera::get_pixelRect()
{
    Rect rect{};
    s_GetPixelRect(this, &rect);
    return rect;
}

int32_t Camera::get_pixelWidth()
{
    return s_GetPixelWidth(this);
}

int32_t Camera::get_pixelHeight()
{
    return s_GetPixelHeight(this);
}

RenderTexture* Camera::get_targetTexture()
{
    return s_GetTargetTexture(this);
}

// Returns a copy of the matrix. Changing the result does not change the camera.
Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 matrix{};
    s_GetProjectionMatrix(this, &matrix);
    return matrix;
}

int32_t Camera::get_clearFlags()
{
    return s_GetClearFlags(this);
}

int32_t Camera::get_targetDisplay()
{
    return s_GetTargetDisplay(this);
}

int32_t Camera::get_depthTextureMode()
{
    return s_GetDepthTextureMode(this);
}

// The value is passed on unchanged, so a later get_depthTextureMode may return more bits than were
// set here, for example 5 after 4.
void Camera::set_depthTextureMode(int32_t value)
{
    s_SetDepthTextureMode(this, value);
}

// Position is a local copy whose address goes to the engine, and the answer comes back in a
// separate variable, so the caller's vector is untouched.
Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    Vector3 world{};
    s_ScreenToWorldPoint(this, &position, &world);
    return world;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    Vector3 viewport{};
    s_ScreenToViewportPoint(this, &position, &viewport);
    return viewport;
}

// Follows the same pattern as the point conversions, with a Ray as the result, which RaycastTry
// can take as it is.
Ray Camera::ScreenPointToRay(Vector3 position)
{
    Ray ray{};
    s_ScreenPointToRay(this, &position, &ray);
    return ray;
}

Camera* Camera::get_main()
{
    return s_GetMain();
}

Camera* Camera::get_current()
{
    return s_GetCurrent();
}

int32_t Camera::get_allCamerasCount()
{
    return s_GetAllCamerasCount();
}

// The caller provides the array, sized beforehand from get_allCamerasCount. The engine's count is
// returned as it comes.
int32_t Camera::GetAllCameras(ManagedArray<Camera*>* cameras)
{
    return s_GetAllCameras(cameras);
}

// Static, with the camera as an explicit argument. The ray arrives by value and is passed on by
// address, while distance and mask go through unchanged.
GameObject* Camera::RaycastTry(Camera* camera, Ray ray, float distance, int32_t layerMask)
{
    return s_RaycastTry(camera, &ray, distance, layerMask);
}

// Has the same arguments as RaycastTry but goes to a separate engine function, so the two can give
// different objects for one ray.
GameObject* Camera::RaycastTry2D(Camera* camera, Ray ray, float distance, int32_t layerMask)
{
    return s_RaycastTry2D(camera, &ray, distance, layerMask);
}

// The result is a reference, so callers can both read the handlers and replace them. Assigning
// null removes them.
Camera::CameraCallback*& Camera::onPreCull()
{
    return Handlers(s_PreCullField);
}

Camera::CameraCallback*& Camera::onPreRender()
{
    return Handlers(s_PreRenderField);
}

Camera::CameraCallback*& Camera::onPostRender()
{
    return Handlers(s_PostRenderField);
}

// Reads the handlers at the moment of the event, so a change made between two cameras takes effect
// for the second one.
void Camera::FireOnPreCull(Camera* camera)
{
    Fire(onPreCull(), camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    Fire(onPreRender(), camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    Fire(onPostRender(), camera);
}

KestromClass* Camera::CameraCallback::ManagedClass()
{
    // The delegate class is nested in Camera's class, so Camera's record is needed to define it.
    // The signature is a void return and one Camera parameter.
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClassOf<Camera>(), "CameraCallback", ManagedTypeRecord<void>(), {ManagedTypeRecord<Camera*>()});
    return s_Class;
}

KestromClass* Camera::ManagedClass()
{
    // The lambda makes defining the class and adding its static fields one initialization step. A
    // caller that gets the class can rely on the three field pointers being set.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<Camera>(CoreModuleImage(), "OrvixEngine", "Camera", ManagedClassOf<Behaviour>())
                .Method<&Camera::get_fieldOfView>("get_fieldOfView")
                .Method<&Camera::set_fieldOfView>("set_fieldOfView")
                .Method<&Camera::get_nearClipPlane>("get_nearClipPlane")
                .Method<&Camera::get_farClipPlane>("get_farClipPlane")
                .Method<&Camera::get_depth>("get_depth")
                .Method<&Camera::get_aspect>("get_aspect")
                .Method<&Camera::get_cullingMask>("get_cullingMask")
                .Method<&Camera::get_eventMask>("get_eventMask")
                .Method<&Camera::get_rect>("get_rect")
                .Method<&Camera::set_rect>("set_rect")
                .Method<&Camera::get_pixelRect>("get_pixelRect")
                .Method<&Camera::get_pixelWidth>("get_pixelWidth")
                .Method<&Camera::get_pixelHeight>("get_pixelHeight")
                .Method<&Camera::get_targetTexture>("get_targetTexture")
                .Method<&Camera::get_projectionMatrix>("get_projectionMatrix")
                .Method<&Camera::get_clearFlags>("get_clearFlags")
                .Method<&Camera::get_targetDisplay>("get_targetDisplay")
                .Method<&Camera::get_depthTextureMode>("get_depthTextureMode")
                .Method<&Camera::set_depthTextureMode>("set_depthTextureMode")
                .Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
                .Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint")
                .Method<&Camera::ScreenPointToRay>("ScreenPointToRay")
                .Method<&Camera::get_main>("get_main")
                .Method<&Camera::get_current>("get_current")
                .Method<&Camera::get_allCamerasCount>("get_allCamerasCount")
                .Method<&Camera::GetAllCameras>("GetAllCameras")
                .Method<&Camera::RaycastTry>("RaycastTry")
                .Method<&Camera::RaycastTry2D>("RaycastTry2D")
                .Method<&Camera::FireOnPreCull>("FireOnPreCull")
                .Method<&Camera::FireOnPreRender>("FireOnPreRender")
                .Method<&Camera::FireOnPostRender>("FireOnPostRender")
                .Done();
        // The fields are added to the local klass, because calling ManagedClass from inside its
        // own initializer would re-enter it. They are typed as plain objects, and Handlers
        // restores the delegate type.
        s_PreCullField = AddManagedStaticField<KestromObject*>(klass, "onPreCull");
        s_PreRenderField = AddManagedStaticField<KestromObject*>(klass, "onPreRender");
        s_PostRenderField = AddManagedStaticField<KestromObject*>(klass, "onPostRender");
        return klass;
    }();
    return s_Class;
}

namespace
{
// Asks for the camera's record and then for the callback class nested in it.
const KestromImageRegistrar s_CameraRegistrar(
    []
    {
        Camera::ManagedClass();
        Camera::CameraCallback::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
