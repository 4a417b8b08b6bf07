// The flare layer: a camera's entry in the flare manager while the layer is enabled.
#include "Runtime/Graphics/Camera/FlareLayer.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/FlareManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Links a camera to the flare manager through a component on the same game object. Registering
// looks the camera up and remembers it, and unregistering removes that remembered camera. Drawing
// goes the other way, from the camera to its layer, and stops unless the layer exists and is
// enabled. The class's init and cleanup callbacks install and remove the flare hooks.
ObjectTypeInfo FlareLayer::s_TypeRecord;

namespace
{
Camera* CameraOf(const Behaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentOfType(Camera::GetClassTypeRecord()))
                                 : nullptr;
}
} // namespace

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
}

void FlareLayer::RegisterWithManager()
{
    // Kept because unregistering does not search again: it removes the camera that was added, even
    // if the object's components have changed since. Null when there is no game object or camera,
    // and then nothing is added.
    m_RegisteredCamera = CameraOf(*this);
    if (m_RegisteredCamera != nullptr)
        FlareManager::Get().AddCamera(*m_RegisteredCamera);
}

void FlareLayer::UnregisterFromManager()
{
    if (m_RegisteredCamera != nullptr)
        FlareManager::Get().RemoveCamera(*m_RegisteredCamera);
    // Once cleared, a repeated call removes nothing.
    m_RegisteredCamera = nullptr;
}

void RenderCameraFlareLayer(Camera& camera, const Matrix4x4f& view)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    FlareLayer* layer = static_cast<FlareLayer*>(gameObject->FindComponentOfType(FlareLayer::GetClassTypeRecord()));
    if (layer == nullptr || !layer->GetEnabled())
        return;
    FlareManager::Get().RenderFlares(view);
}

namespace
{
void InitializeFlareLayerClass()
{
    InstallFlareHooks();
}

void CleanupFlareLayerClass()
{
    RemoveFlareHooks();
}
} // namespace

void RegisterFlareLayerClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(FlareLayer::s_TypeRecord, Behaviour::GetClassTypeRecord(),
                                                          "FlareLayer", "", kClassIDFlareLayer, sizeof(FlareLayer),
                                                          &ProduceObjectOfClass<FlareLayer>, false, true);
    // Both callbacks go into the description before RegisterType receives it.
    desc.initCallback = &InitializeFlareLayerClass;
    desc.cleanupCallback = &CleanupFlareLayerClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_FlareLayerRegistrar(&RegisterFlareLayerClass);
