#pragma once
// The light component (class 108): a behaviour whose settings live in a counted SharedLightData record
// that culling and render jobs hold their own references to; every change goes into a private copy.
#include <cstdint>

#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ListNode.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Light;
class Transform;
typedef ListNode<Light> LightListNode;

class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kVersion = 8,
        // The halo manager's "no halo" handle and the flare manager's "no flare" handle.
        kNoHalo = 0,
        kNoFlare = -1,
    };

    Light(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;

    // The record culling and rendering read. Jobs take their own reference (Retain) before keeping it.
    const SharedLightData& GetSharedLightData() const { return *m_Data; }
    SharedLightData* GetSharedLightDataPtr() const { return m_Data; }

    // Settings. Every setter writes into a private copy of the record and refreshes the derived values.
    LightType GetType() const { return LightType(m_Data->m_Type); }
    void SetType(LightType type);
    const ColorRGBA& GetColor() const { return m_Data->m_Color; }
    void SetColor(const ColorRGBA& color);
    float GetIntensity() const { return m_Data->m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Data->m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_Data->m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_Data->m_CookieSize; }
    void SetCookieSize(float size);
    PPtr<Texture> GetCookie() const { return m_Data->m_Cookie; }
    void SetCookie(PPtr<Texture> cookie);
    const LightShadowSettings& GetShadowSettings() const { return m_Data->m_Shadows; }
    void SetShadowSettings(const LightShadowSettings& shadows);
    int32_t GetShadowType() const { return m_Data->m_Shadows.m_Type; }
    void SetShadowType(int32_t type);
    bool GetDrawHalo() const { return m_Data->m_DrawHalo != 0; }
    void SetDrawHalo(bool drawHalo);
    int32_t GetRenderMode() const { return m_Data->m_RenderMode; }
    void SetRenderMode(int32_t mode);
    uint32_t GetCullingMask() const { return m_Data->m_CullingMask; }
    void SetCullingMask(uint32_t mask);
    int32_t GetLightmapBakeType() const { return m_Data->m_LightmapBakeType; }
    void SetLightmapBakeType(int32_t bakeType);
    const LightBakingOutput& GetBakingOutput() const { return m_Data->m_BakingOutput; }
    void SetBakingOutput(const LightBakingOutput& output);
    const Vector2f& GetAreaSize() const { return m_Data->m_AreaSize; }
    void SetAreaSize(const Vector2f& size);
    float GetBounceIntensity() const { return m_Data->m_BounceIntensity; }
    void SetBounceIntensity(float intensity);
    float GetColorTemperature() const { return m_Data->m_ColorTemperature; }
    void SetColorTemperature(float kelvin);
    bool GetUseColorTemperature() const { return m_Data->m_UseColorTemperature != 0; }
    void SetUseColorTemperature(bool use);
    int32_t GetFlare() const { return m_FlareInstanceID; }
    void SetFlare(int32_t flareInstanceID);

    // Halo and flare handles: kNoHalo and kNoFlare while the light has none.
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    // Refreshes the has-cookie byte and the derived values, then the halo and the flare.
    void UpdateDerivedData();
    void UpdateHalo();
    void UpdateFlare();
    // Takes the transform's matrices and recomputes the derived values (halo and flare untouched).
    void UpdateTransformData(const Transform& transform);
    // Before reading the position: processes pending light transform changes when this light has one.
    void EnsureTransformUpToDate();

    // Before any write: a record others hold is replaced by a private copy.
    SharedLightData& GetWritableData();

    // The light manager's list node; linked exactly while the manager lists the light.
    LightListNode& GetListNode() { return m_ListNode; }
    bool IsListed() const { return m_ListNode.IsInList(); }

    // The transform of the light's game object, or null.
    Transform* GetTransformPtr() const;

protected:
    ~Light() override;

    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    friend class LightManager;

    LightListNode m_ListNode;
    // Where the manager keeps the light in its array of listed lights; -1 while not listed.
    int32_t m_ManagerSlot = -1;
    SharedLightData* m_Data;
    int32_t m_FlareInstanceID = 0;
    int32_t m_HaloHandle = kNoHalo;
    int32_t m_FlareHandle = kNoFlare;
};

// Registers the class on the process-wide type registry (RegisterAllClasses runs it; tests call it).
void RegisterLightClass();
