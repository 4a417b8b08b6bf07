#pragma once
// The skybox component: a camera's own skybox material, drawn in place of the scene's while the
// component is enabled and has a material.
#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class GameObject;
class Material;

class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox)
    // The behaviour's fields, then "m_CustomSkybox" (PPtr<Material>); no version.
    DECLARE_OBJECT_SERIALIZE()
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode);

    // The material's instance ID (0 for null) is kept.
    void SetMaterial(Material* material);
    // Null when the reference does not resolve to a material.
    Material* GetMaterial() const;

    PPtr<Object> m_CustomSkybox;

protected:
    ~Skybox() override = default;

    // A skybox is found through its camera's game object, never through a manager list.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
};

// What a camera on the game object draws as its sky: an enabled skybox component's material, else
// the active scene's skybox material; null for no sky.
Material* GetCameraSkyboxMaterial(const GameObject* cameraGameObject);

// Registers the class on the type registry (tests call it directly).
void RegisterSkyboxClass();
