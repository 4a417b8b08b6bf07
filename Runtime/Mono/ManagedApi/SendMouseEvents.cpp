// The managed class OrvixEngine.SendMouseEvents written over the runtime: its records in the core
// module's image, its statics and the bodies of its methods. The camera, input and GUI-layer queries
// are internal-call slots; one nobody registered answers "none", without a word, because it is asked
// every frame.
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// Finds what lies under the pointer and turns changes from pass to pass into mouse messages.
// DoSendMouseEvents refreshes the camera list, empties the current hits, lets FindHits fill them
// and then calls SendEvents per layer. The three layers are tracked apart, each with a current, a
// last and a pressed hit kept in static managed arrays. SetMouseMoved makes the next pass skip the
// search, so its hits stay empty. DefineSendMouseEvents must have run first, because the other
// methods reach their statics through s_Records.
enum : int32_t
{
    kLayerCount = 3,
    kLegacyGUILayer = 0,
    kPhysics3DLayer = 1,
    kPhysics2DLayer = 2,
};

// The camera, input and GUI-layer calls: asked whether they resolve first, since the module that
// registers a call may start after the first frame and a missing one answers "none".
typedef KestromObject* Ref;
const InternalCall<void(MouseVector3*)> s_MousePosition("OrvixEngine.Input::INTERNAL_get_mousePosition");
const InternalCall<bool(int32_t)> s_MouseButton("OrvixEngine.Input::GetMouseButton");
const InternalCall<bool(int32_t)> s_MouseButtonDown("OrvixEngine.Input::GetMouseButtonDown");
const InternalCall<int32_t()> s_CameraCount("OrvixEngine.Camera::get_allCamerasCount");
const InternalCall<int32_t(KestromArray*)> s_AllCameras("OrvixEngine.Camera::GetAllCameras");
const InstanceInternalCall<void(Ref, MouseRect*)> s_PixelRect("OrvixEngine.Camera::INTERNAL_get_pixelRect");
const InstanceInternalCall<Ref(Ref)> s_TargetTexture("OrvixEngine.Camera::get_targetTexture");
const InstanceInternalCall<int32_t(Ref)> s_EventMask("OrvixEngine.Camera::get_eventMask");
const InstanceInternalCall<int32_t(Ref)> s_CullingMask("OrvixEngine.Camera::get_cullingMask");
const InstanceInternalCall<float(Ref)> s_NearClip("OrvixEngine.Camera::get_nearClipPlane");
const InstanceInternalCall<float(Ref)> s_FarClip("OrvixEngine.Camera::get_farClipPlane");
const InstanceInternalCall<int32_t(Ref)> s_ClearFlags("OrvixEngine.Camera::get_clearFlags");
const InternalCall<void(Ref, MouseVector3*, MouseRay*)>
    s_ScreenPointToRay("OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay");
// The 3D and 2D casts share this signature, so CastInto can serve both: camera, ray, distance and
// layer mask in, the hit object or null out.
typedef InternalCall<Ref(Ref, MouseRay*, float, int32_t)> RaycastCall;
const RaycastCall s_Raycast3D("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry");
const RaycastCall s_Raycast2D("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D");
const InstanceInternalCall<void(Ref, ManagedSystemType*, void*)>
    s_ComponentFastPath("OrvixEngine.Component::GetComponentFastPath");
const InstanceInternalCall<Ref(Ref)> s_ComponentGameObject("OrvixEngine.Component::get_gameObject");
const InternalCall<Ref(Ref, MouseVector3*)> s_GUILayerHitTest("OrvixEngine.GUILayer::INTERNAL_CALL_HitTest");
const InstanceInternalCall<void(Ref, KestromString*, Ref, OrvixEngine::SendMessageOptions)>
    s_SendMessage("OrvixEngine.GameObject::SendMessage");

// Holds the class and field records that the definition step creates. The fields are needed later
// to find the statics, since their values live in the runtime's storage and not in C++ variables.
struct Records
{
    KestromClass* klass;
    KestromClass* hitInfo;
    KestromClass* hitArray;
    KestromClass* cameraArray;
    KestromField* mouseUsed;
    KestromField* lastHit;
    KestromField* mouseDownHit;
    KestromField* currentHit;
    KestromField* cameras;
};
// Null until the definition step ends; the methods below use it unchecked.
Records* s_Records = nullptr;

// Adds the field's offset to the static data of its declaring class and returns a reference, so
// assignments go straight to the managed static. T must match the field's real type, for nothing
// checks it.
template <class T> T& StaticOf(KestromField* field)
{
    return *reinterpret_cast<T*>(static_cast<char*>(field->parent->staticData) + field->offset);
}

// Views the array's elements as hit records stored inline. The pointer belongs to the array
// current at the time of the call, and the array must already have been allocated.
MouseHitInfo* HitsOf(KestromField* field)
{
    return reinterpret_cast<MouseHitInfo*>(StaticOf<KestromArray*>(field)->elements);
}

// The class constructor: three empty hit infos per array.
void RunClassConstructorOnce()
{
    // The last-hit array stands for all three: once it is set, later calls return at once. The
    // methods reachable from managed code call this on entry before they use the arrays.
    if (StaticOf<KestromArray*>(s_Records->lastHit) != nullptr)
        return;
    for (KestromField* field : {s_Records->lastHit, s_Records->mouseDownHit, s_Records->currentHit})
        StaticOf<KestromArray*>(field) = KestromAllocateArray(s_Records->hitArray, kLayerCount);
}

// The engine-object rules: a wrapper whose native object is gone counts as null.
bool IsLive(ScriptingObjectPtr object)
{
    return OrvixEngine::Object::op_Implicit(static_cast<OrvixEngine::Object*>(object));
}

bool CompareObjects(ScriptingObjectPtr left, ScriptingObjectPtr right)
{
    return OrvixEngine::Object::CompareObjects(static_cast<OrvixEngine::Object*>(left),
                                               static_cast<OrvixEngine::Object*>(right));
}

// Both halves must be live. A hit whose camera has been destroyed counts as no hit, even if its
// target still exists.
bool HitExists(const MouseHitInfo* hit)
{
    return IsLive(hit->target) && IsLive(hit->camera);
}

// The same object seen through another camera is a different hit. A match does not prove that
// there is a hit, so SendEvents also asks HitExists.
bool HitCompare(const MouseHitInfo* left, const MouseHitInfo* right)
{
    return CompareObjects(left->target, right->target) && CompareObjects(left->camera, right->camera);
}

void HitSendMessage(MouseHitInfo* self, KestromString* name)
{
    // Tests the reference alone, not whether the native object still exists. Callers in SendEvents
    // ask HitExists beforehand, but managed code can call this method directly on an empty record.
    if (self->target == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    // Objects without a handler for the message are allowed, since most things under the pointer
    // need not listen.
    s_SendMessage(self->target, name, nullptr, OrvixEngine::SendMessageOptions::DontRequireReceiver);
}

// Takes the hit by value, so a handler that alters the static arrays during the message cannot
// change the record in use.
void Send(MouseHitInfo hit, const char* message)
{
    HitSendMessage(&hit, RuntimeStringNew(message));
}

// Reads button 0, the only one followed here. An unregistered call reads as not pressed.
bool ReadMouseButton(const InternalCall<bool(int32_t)>& call)
{
    return call.Resolves() && call(0);
}

template <class Result> Result CameraValue(const InstanceInternalCall<Result(Ref)>& call, ScriptingObjectPtr camera)
{
    // Result() is 0 for numbers and null for references. A missing event mask therefore reads as
    // 0, and FindHits then leaves out the casts for that camera.
    return call.Resolves() ? call(camera) : Result();
}

// Marks the pointer as used for the next pass. That pass sees empty hits on all layers, so objects
// hovered before get OnMouseExit.
void SetMouseMoved()
{
    RunClassConstructorOnce();
    StaticOf<uint8_t>(s_Records->mouseUsed) = 1;
}

void HitTestLegacyGUI(ScriptingObjectPtr camera, const MouseVector3* position, MouseHitInfo* hit)
{
    // The layer class belongs to the legacy GUI module; without it no camera has a layer.
    KestromClass* layerClass = RuntimeClassFromName(s_Records->klass->image, "OrvixEngine", "GUILayer");
    // Returns without touching the hit, so an earlier camera's result survives.
    if (layerClass == nullptr || !s_ComponentFastPath.Resolves())
        return;
    // The fast path writes the component into the slot just before the address it is given.
    struct
    {
        // The order of these two members matters: the address of the second is handed over, and
        // the component arrives in the first. Zeroing makes a camera without the component read as
        // null.
        ScriptingObjectPtr component;
        void* onePastComponent;
    } cast = {};
    s_ComponentFastPath(camera, OrvixEngine::TypeOfClass(layerClass), &cast.onePastComponent);
    if (!IsLive(cast.component))
        return;
    // A copy, because the call takes a non-const pointer while the caller's position is shared by
    // all cameras.
    MouseVector3 point = *position;
    ScriptingObjectPtr element = s_GUILayerHitTest.Resolves() ? s_GUILayerHitTest(cast.component, &point) : nullptr;
    // Unlike the physics casts, a miss on an existing layer clears the entry whatever the camera's
    // clear flags are. On success the target is the element's game object, not the element itself.
    if (IsLive(element))
        *hit = MouseHitInfo{CameraValue(s_ComponentGameObject, element), camera};
    else
        *hit = MouseHitInfo{};
}

// Compares one layer's new hit with its stored ones and sends the messages that follow: first
// press, hold or release, then hover, enter or exit.
void SendEvents(int32_t layer, const MouseHitInfo* hitArgument)
{
    RunClassConstructorOnce();
    // Managed code can pass any layer number, so it is checked before it indexes the arrays; -1 or
    // 3 raises the managed exception.
    if (layer < 0 || layer >= kLayerCount)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    // Copied up front, so the record stays the same while handlers run.
    const MouseHitInfo hit = *hitArgument;
    const bool pressed = ReadMouseButton(s_MouseButtonDown);
    const bool held = ReadMouseButton(s_MouseButton);
    MouseHitInfo* downHits = HitsOf(s_Records->mouseDownHit);
    // A press over nothing stores nothing and leaves the entry as it was. The hold message starts
    // on a later pass, since this branch excludes it.
    if (pressed)
    {
        if (HitExists(&hit))
        {
            downHits[layer] = hit;
            Send(hit, "OnMousePress");
        }
    }
    else if (!held)
    {
        // The button is up. Only a layer with a remembered press has anything to report.
        if (HitExists(&downHits[layer]))
        {
            // Copied so that both messages below go to the same target, whatever the first handler
            // does to the array.
            const MouseHitInfo down = downHits[layer];
            // A click needs the release over the pressed object through the same camera. Press on
            // A and let go over B: A gets OnMouseRelease but no OnMouseClick, and B gets neither.
            if (HitCompare(&hit, &down))
                Send(down, "OnMouseClick");
            Send(down, "OnMouseRelease");
            // Emptied so the release is reported once; the next pass with the button up finds no
            // press. The array is fetched again after the handlers have run.
            HitsOf(s_Records->mouseDownHit)[layer] = MouseHitInfo{};
        }
    }
    else if (HitExists(&downHits[layer]))
        Send(downHits[layer], "OnMouseHold");

    // Hover tracking does not depend on the button, so it runs after each of the branches above.
    const MouseHitInfo last = HitsOf(s_Records->lastHit)[layer];
    // Moving from A to B sends OnMouseExit to A, then OnMouseEnter and OnMouseHover to B. Staying
    // on B sends only OnMouseHover on later passes.
    if (HitCompare(&hit, &last))
    {
        if (HitExists(&hit))
            Send(hit, "OnMouseHover");
    }
    else
    {
        // A target destroyed since the last pass gets no exit message, as there is nothing left to
        // receive it.
        if (HitExists(&last))
            Send(last, "OnMouseExit");
        if (HitExists(&hit))
        {
            Send(hit, "OnMouseEnter");
            Send(hit, "OnMouseHover");
        }
    }
    // Stored after the messages, so the comparison above still had the previous pass's hit. An
    // empty hit is stored too, which lets a return to the same object count as a new enter.
    HitsOf(s_Records->lastHit)[layer] = hit;
}

// A hit replaces the layer's entry; a miss keeps what an earlier camera found unless this camera
// clears the screen (clear flags 1 and 2).
void CastInto(const RaycastCall& cast, ScriptingObjectPtr camera, MouseRay ray, float distance, int32_t mask,
              int32_t clearFlags, MouseHitInfo& entry)
{
    // A cast that does not resolve is treated as a miss, so it can clear the entry as well.
    ScriptingObjectPtr hit = cast.Resolves() ? cast(camera, &ray, distance, mask) : nullptr;
    if (IsLive(hit))
        entry = MouseHitInfo{hit, camera};
    else if (clearFlags == 1 || clearFlags == 2)
        entry = MouseHitInfo{};
}

// Walks the cameras in list order and writes into the shared current hits, so a later camera's hit
// replaces an earlier one on the same layer.
void FindHits(int32_t skipRenderTextureCameras, MouseVector3 position, KestromArray* cameras)
{
    MouseHitInfo* current = HitsOf(s_Records->currentHit);
    ScriptingObjectPtr* list = reinterpret_cast<ScriptingObjectPtr*>(cameras->elements);
    for (uint64_t i = 0; i < cameras->length; ++i)
    {
        ScriptingObjectPtr camera = list[i];
        if (!IsLive(camera))
            continue;
        // Cameras that draw into a texture are left out only when the argument is nonzero; with 0
        // they are tested like the others.
        if (skipRenderTextureCameras != 0 && IsLive(CameraValue(s_TargetTexture, camera)))
            continue;
        // Stays all zero if the call is missing. No position lies inside a rectangle of width 0,
        // so the camera is then skipped.
        MouseRect rect = {};
        if (s_PixelRect.Resolves())
            s_PixelRect(camera, &rect);
        // Left and bottom edges are inside, right and top edges outside. With x = 0 and width =
        // 100, position 0 counts and 100 does not, so two cameras side by side do not both claim
        // the shared edge.
        if (!(rect.x <= position.x && position.x < rect.x + rect.width && rect.y <= position.y &&
              position.y < rect.y + rect.height))
            continue;
        // Comes before the event mask test, so a camera whose mask is 0 still has its GUI layer
        // tested.
        HitTestLegacyGUI(camera, &position, &current[kLegacyGUILayer]);
        const int32_t eventMask = CameraValue(s_EventMask, camera);
        if (eventMask == 0)
            continue;
        MouseRay ray = {};
        if (s_ScreenPointToRay.Resolves())
            s_ScreenPointToRay(camera, &position, &ray);
        // The ray's z component stretches the clip range to the length needed along a slanted ray.
        const float distance =
            MousePickDistance(CameraValue(s_NearClip, camera), CameraValue(s_FarClip, camera), ray.direction.z);
        // A layer must be both drawn by the camera and open to events: culling mask 6 with event
        // mask 3 leaves 2.
        const int32_t mask = CameraValue(s_CullingMask, camera) & eventMask;
        const int32_t clearFlags = CameraValue(s_ClearFlags, camera);
        CastInto(s_Raycast3D, camera, ray, distance, mask, clearFlags, current[kPhysics3DLayer]);
        CastInto(s_Raycast2D, camera, ray, distance, mask, clearFlags, current[kPhysics2DLayer]);
    }
}

// Runs one full pass. The order counts: cameras, cleared hits, search, messages, and the used flag
// last.
void DoSendMouseEvents(int32_t skipRenderTextureCameras)
{
    RunClassConstructorOnce();
    MouseVector3 position = {};
    if (s_MousePosition.Resolves())
        s_MousePosition(&position);
    const int32_t count = s_CameraCount.Resolves() ? s_CameraCount() : 0;
    // A reference to the static itself, so the new array assigned below is kept for the next pass.
    KestromArray*& cameras = StaticOf<KestromArray*>(s_Records->cameras);
    // Reused while the number of cameras stays the same, so the fill never finds it too short.
    if (cameras == nullptr || cameras->length != static_cast<uint64_t>(count < 0 ? 0 : count))
        cameras = KestromAllocateArray(s_Records->cameraArray, static_cast<uint64_t>(count < 0 ? 0 : count));
    if (s_AllCameras.Resolves())
        s_AllCameras(cameras);

    MouseHitInfo* current = HitsOf(s_Records->currentHit);
    // Last pass's finds must go first, since a camera that misses may leave an entry alone and
    // stale hits would then be reported again.
    for (int32_t i = 0; i < kLayerCount; ++i)
        current[i] = MouseHitInfo{};
    // Skips only the search. The events below still run, so exits and releases are sent even when
    // the pointer was marked as used.
    if (StaticOf<uint8_t>(s_Records->mouseUsed) == 0)
        FindHits(skipRenderTextureCameras, position, cameras);
    for (int32_t i = 0; i < kLayerCount; ++i)
    {
        // Fetched and copied per layer, because handlers of the previous layer have run in
        // between.
        const MouseHitInfo hit = HitsOf(s_Records->currentHit)[i];
        SendEvents(i, &hit);
    }
    // The flag lasts for one pass, so SetMouseMoved must be called again before each pass that
    // should find nothing.
    StaticOf<uint8_t>(s_Records->mouseUsed) = 0;
}

// Builds the managed class, its nested records, statics and methods, then publishes the result.
void DefineSendMouseEvents()
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromType* voidType = &corlib.voidClass->type;
    KestromType* boolType = &corlib.booleanClass->type;
    KestromType* intType = &corlib.int32Class->type;
    KestromType* objectType = &corlib.objectClass->type;
    KestromImage* image = KestromDefineImage(kSendMouseEventsImage);
    Records* r = new Records();
    // Neither the camera nor the game object class is in this image yet: both are held as objects.
    r->klass = KestromDefineClass(image, "OrvixEngine", "SendMouseEvents", nullptr, 0, 0x100000);
    // The two fields added next must keep the layout of MouseHitInfo, because the code reads the
    // managed array elements through that C++ type.
    r->hitInfo = KestromDefineNestedClass(r->klass, "HitInfo", nullptr, kKestromClassValueType);
    KestromAddField(r->hitInfo, "target", objectType);
    KestromAddField(r->hitInfo, "camera", objectType);
    // An instance method, so its thunk passes the record itself as the first argument. Exists and
    // Compare are static and take their records as parameters.
    KestromAddMethod(r->hitInfo, "SendMessage", voidType, {&corlib.stringClass->type}, 0,
                     KestromInstanceThunk<&HitSendMessage>);
    KestromAddMethod(r->hitInfo, "Exists", boolType, {&r->hitInfo->type}, kKestromMethodStatic,
                     KestromStaticThunk<&HitExists>);
    KestromAddMethod(r->hitInfo, "Compare", boolType, {&r->hitInfo->type, &r->hitInfo->type}, kKestromMethodStatic,
                     KestromStaticThunk<&HitCompare>);
    // The pointer position travels as the engine's three-float vector.
    KestromClass* point = KestromDefineNestedClass(r->klass, "PointerPosition", nullptr, kKestromClassValueType);
    for (const char* axis : {"x", "y", "z"})
        KestromAddField(point, axis, &corlib.singleClass->type);

    // Hit arrays are made from the value type, so their entries can be copied and cleared in
    // place. The camera array holds references.
    r->hitArray = KestromArrayClass(r->hitInfo, 1);
    r->cameraArray = KestromArrayClass(corlib.objectClass, 1);
    const uint32_t kPrivateStatic = 0x11;
    // The returned field records are kept because StaticOf needs their parent and offset to find
    // each value.
    r->mouseUsed = KestromAddField(r->klass, "s_MouseUsed", boolType, kPrivateStatic);
    r->lastHit = KestromAddField(r->klass, "m_LastHit", &r->hitArray->type, kPrivateStatic | 0x20);
    r->mouseDownHit = KestromAddField(r->klass, "m_MouseDownHit", &r->hitArray->type, kPrivateStatic | 0x20);
    r->currentHit = KestromAddField(r->klass, "m_CurrentHit", &r->hitArray->type, kPrivateStatic | 0x20);
    r->cameras = KestromAddField(r->klass, "m_Cameras", &r->cameraArray->type, kPrivateStatic);

    KestromAddMethod(r->klass, "SetMouseMoved", voidType, {}, kKestromMethodStatic, KestromStaticThunk<&SetMouseMoved>);
    KestromAddMethod(r->klass, "DoSendMouseEvents", voidType, {intType}, kKestromMethodStatic,
                     KestromStaticThunk<&DoSendMouseEvents>);
    KestromAddMethod(r->klass, "SendEvents", voidType, {intType, &r->hitInfo->type}, kKestromMethodStatic,
                     KestromStaticThunk<&SendEvents>);
    KestromAddMethod(r->klass, "HitTestLegacyGUI", voidType, {objectType, &point->type, &r->hitInfo->type},
                     kKestromMethodStatic, KestromStaticThunk<&HitTestLegacyGUI>);
    // Set last, when all members are filled in, so no method can see a half-built record set.
    s_Records = r;
}

const KestromImageRegistrar s_SendMouseEventsRegistrar(&DefineSendMouseEvents);
} // namespace

// Gives the length a pick ray needs to cover the depth between the clip planes, where dz is the
// ray direction's z component.
float MousePickDistance(float nearClip, float farClip, float dz)
{
    // Approximately 0: below the larger of 1e-6 times the larger magnitude and 8 times the smallest
    // positive float; against 0 only the second bound can hold.
    const float tolerance = std::fmax(1e-6f * std::fabs(dz), std::numeric_limits<float>::denorm_min() * 8.0f);
    // A ray with no z component never crosses that depth, so its length is unlimited; this also
    // keeps 0 out of the division.
    if (std::fabs(dz) < tolerance)
        return std::numeric_limits<float>::infinity();
    // With near 0.3 and far 1000, dz = 1 gives 999.7 and dz = 0.5 gives 1999.4. The absolute value
    // makes dz = -0.5 give 1999.4 as well, so a ray towards negative z still gets a positive
    // length.
    return std::fabs((farClip - nearClip) / dz);
}
