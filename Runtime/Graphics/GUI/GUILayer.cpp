// The GUI layer: drawing and hit testing a camera's legacy GUI elements.
#include "Runtime/Graphics/GUI/GUILayer.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Camera/CameraRenderHooks.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Links a camera with the legacy GUI elements. Drawing goes from the camera to the GUILayer on its
// game object and on to RenderGUIElements; hit testing starts at the layer and looks up the camera
// on the same object. Both depend on the element manager, which the class's initialisation creates
// together with the camera hook. Only drawing applies the manager's pending changes, so a hit test
// sees the set as the last render left it.
ObjectTypeInfo GUILayer::s_TypeRecord;

namespace
{
// The layer hit tests leave out, whatever the camera's mask says.
const uint32_t kHitTestIgnoredLayer = 2;
} // namespace

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr
                         ? static_cast<Camera*>(gameObject->FindComponentOfType(Camera::GetClassTypeRecord()))
                         : nullptr;
    GUIElementManager* manager = GetGUIElementManager();
    if (camera == nullptr || manager == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated conjunction so that NaN coordinates are rejected too. The upper edges
    // are outside: x = 100 on a 100-pixel viewport gives 1.0 and finds nothing.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf screenRect = camera->GetPixelRect();
    const Vector2f screenSize = GetCameraHooks().GetScreenSize();
    const Vector2f point(screenSize.x * viewport.x, screenSize.y * viewport.y);
    // Clears bit 2 only: a mask of 0xFFFFFFFF becomes 0xFFFFFFFB.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << kHitTestIgnoredLayer);

    // Pending adds are not applied: an element enabled this frame is found after the next render.
    GUIElement* best = nullptr;
    // Not compared until best is set, so a first element at z = -2 is still accepted.
    float bestZ = 0.0f;
    for (int32_t id : manager->GetElementIDs())
    {
        GUIElement* element = ResolveGUIElement(id);
        if (element == nullptr)
            continue;
        const GameObject* elementObject = element->GetGameObjectPtr();
        // The same layer test as in drawing; the check against 32 keeps the shift defined.
        if (elementObject == nullptr || elementObject->GetLayer() >= 32 ||
            (mask & (1u << elementObject->GetLayer())) == 0)
            continue;
        if (!element->HitTest(point, screenRect))
            continue;
        const Transform* transform = static_cast<const Transform*>(elementObject->GetTransformComponent());
        // Local z with 0 as the fallback, the same key that drawing sorts by.
        const float z = transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
        // Strictly greater: among equal z the first in ID order stays.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    GUILayer* layer = static_cast<GUILayer*>(gameObject->FindComponentOfType(GUILayer::GetClassTypeRecord()));
    // Leaving here also leaves the pending list unapplied until some enabled layer renders.
    if (layer == nullptr || !layer->GetEnabled())
        return;
    RenderGUIElements(*layer, camera.GetCullingMask(), 0, camera.GetPixelRect());
}

namespace
{
void InitializeGUILayerClass()
{
    // The manager comes first, so that it exists by the time the hook can be called.
    CreateGUIElementManager();
    GetCameraRenderHooks().renderGUILayer = &RenderCameraGUILayer;
}

void CleanupGUILayerClass()
{
    // Cleared only while it is still this function, so a hook installed by other code survives. It
    // goes before the manager that drawing relies on.
    if (GetCameraRenderHooks().renderGUILayer == &RenderCameraGUILayer)
        GetCameraRenderHooks().renderGUILayer = nullptr;
    DestroyGUIElementManager();
}
} // namespace

void RegisterGUILayerClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(GUILayer::s_TypeRecord, Behaviour::GetClassTypeRecord(), "GUILayer", "",
                                  kClassIDGUILayer, sizeof(GUILayer), &ProduceObjectOfClass<GUILayer>, false, true);
    // Both callbacks must be in the description before it is handed to RegisterType.
    desc.initCallback = &InitializeGUILayerClass;
    desc.cleanupCallback = &CleanupGUILayerClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_GUILayerRegistrar(&RegisterGUILayerClass);
