#pragma once
// The process-wide list of lights that are enabled on active game objects, in order of registration,
// and the transform-change system that keeps their records in step with their transforms.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"

class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // Appends the light (moving it to the end when already listed) and follows its transform.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    // A light destroyed while still listed (no clean-up ran) leaves the array; its node unlinks itself.
    void ForgetDestroyedLight(Light& light);

    // Every light whose transform changed since the last call takes its new matrices.
    void ProcessTransformChanges();
    // The handle of the light system in the transform change dispatch; -1 when not registered.
    int32_t GetTransformChangeSystem() const { return m_TransformSystem; }

    // The main directional light (the sun), or null; see SelectBrightestLight.
    Light* FindMainLight(bool requireRelevant);

    // Walking the list: for (LightListNode* n = First(); n != End(); n = n->GetNext()) n->GetOwner().
    LightListNode* First() { return m_Lights.GetNext(); }
    LightListNode* End() { return &m_Lights; }
    bool IsEmpty() const { return m_Lights.IsEmptyHead(); }
    size_t Count() const;

    // The listed lights in list order, side by side in memory: a walk over them reads one array instead
    // of chasing the list through every light. Valid until the next add or remove.
    const dynamic_array<Light*>& GetLights();

private:
    // Closes the gaps removals left in the array, keeping the order.
    void CompactLights();
    // Leaves a null gap at the light's slot, if it has one.
    void LeaveArray(Light& light);

    LightListNode m_Lights;
    // Every listed light at its slot (Light::m_ManagerSlot) in list order; a removed light leaves a null
    // gap until the next read or until gaps make up half the array.
    dynamic_array<Light*> m_Dense;
    size_t m_GapCount = 0;
    int32_t m_TransformSystem = -1;
};

void InitializeLightManager();
void CleanupLightManager();
// Null before InitializeLightManager and after CleanupLightManager.
LightManager* GetLightManager();

// False for baked lights, lights outside the mask, and intensities below 0.001; else the shape test.
bool IsLightRelevant(const SharedLightData& light, uint32_t cullingMask);
bool IsLightShapeValid(const SharedLightData& light);
// The index of the brightest light that is not "not important" (render mode 2), or -1. Shadowed
// lights count sixteen times; of equally bright lights the first wins.
int SelectBrightestLight(const SharedLightData* const* lights, int count);
