// The skybox component and the choice of a camera's sky material.
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"

#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Chooses what a camera draws as its sky and defines the component that can override the scene's
// choice. GetCameraSkyboxMaterial asks the camera's game object for a skybox first and turns to
// the render settings when that yields no material. The component holds a reference by instance
// ID, which GetMaterial turns into a material at each call.
ObjectTypeInfo Skybox::s_TypeRecord;

Skybox::Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
}

template <class V> void Skybox::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    // The member is a PPtr<Object>, so the type string is what records it as a material reference.
    transfer.TransferWithTypeString(m_CustomSkybox, "m_CustomSkybox", "PPtr<Material>");
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox = PPtr<Object>(material != nullptr ? material->GetInstanceID() : 0);
}

Material* Skybox::GetMaterial() const
{
    if (m_CustomSkybox.GetInstanceID() == 0)
        return nullptr;
    // The reference is typed as Object, hence the checked cast.
    return dynamic_object_cast<Material>(static_cast<Object*>(m_CustomSkybox));
}

Material* GetCameraSkyboxMaterial(const GameObject* cameraGameObject)
{
    if (cameraGameObject != nullptr)
    {
        const Skybox* skybox =
            static_cast<const Skybox*>(cameraGameObject->FindComponentOfType(Skybox::GetClassTypeRecord()));
        if (skybox != nullptr && skybox->GetEnabled())
        {
            // An enabled component without a material falls through to the scene's sky instead of
            // blanking it.
            if (Material* material = skybox->GetMaterial())
                return material;
        }
    }
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void RegisterSkyboxClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(Skybox::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Skybox", "", kClassIDSkybox,
                                  sizeof(Skybox), &ProduceObjectOfClass<Skybox>, false, true));
}

static ClassRegistrar s_SkyboxRegistrar(&RegisterSkyboxClass);
