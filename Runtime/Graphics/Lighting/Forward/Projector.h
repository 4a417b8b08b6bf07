#pragma once
// The projector component: casts its material onto the renderers inside its frustum (decals, blob
// shadows). While enabled it sits in the render manager's projector map under its instance ID; each
// camera's node preparation then asks it for one extra render node (ProjectorRendering.h).
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Material;
class Transform;

class Projector : public Behaviour
{
    DECLARE_OBJECT_CLASS(Projector)
    // The behaviour's fields, then "m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView",
    // "m_AspectRatio", "m_Orthographic" (one byte, aligned), "m_OrthographicSize", "m_IgnoreLayers"
    // and "m_Material" (PPtr<Material>); no version.
    DECLARE_OBJECT_SERIALIZE()
public:
    // The smallest gap kept between the clip planes and the smallest aspect and angle: the matrices
    // divide by the far plane, the planes' distance and the aspect.
    static constexpr float kMinClipRange = 0.01f;
    static constexpr float kMinAspect = 0.0001f;
    static constexpr float kMinFieldOfView = 0.0001f;
    static constexpr float kMaxFieldOfView = 179.0f;

    Projector(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    // Read values are brought into the ranges the matrices can use (see the constants above).
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetAspectRatio() const { return m_AspectRatio; }
    bool GetOrthographic() const { return m_Orthographic != 0; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    // Each setter keeps the values usable, as CheckConsistency does.
    void SetNearClipPlane(float value);
    void SetFarClipPlane(float value);
    void SetFieldOfView(float value);
    void SetAspectRatio(float value);
    void SetOrthographic(bool value) { m_Orthographic = value ? 1 : 0; }
    void SetOrthographicSize(float value);
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }

    // Null when the reference does not resolve to a material.
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

    // Null without a game object or transform.
    Transform* GetTransformPtr() const;
    // The projector's perspective or orthographic projection.
    Matrix4x4f GetProjectionMatrix() const;
    bool IsInProjectorMap() const { return m_InMap; }

protected:
    ~Projector() override = default;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    uint8_t m_Orthographic;
    float m_OrthographicSize;
    uint32_t m_IgnoreLayers;
    PPtr<Object> m_Material;
    bool m_InMap;
};

// Registers the class on the type registry (tests call it directly).
void RegisterProjectorClass();
