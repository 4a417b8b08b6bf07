// The flare manager: camera brightness tables, flare slots and the lens-flare material.
#include "Runtime/Graphics/Camera/FlareManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Keeps one table of flare slots for all cameras and, for each registered camera, an array with
// one brightness per slot. Lights reach the table through three hooks, which forward to the single
// manager that Get creates on first use. A slot's index is the handle the light holds, so deleting
// only marks a slot unused, and the camera arrays grow together with the table.
FlareManager* s_Manager = nullptr;

int32_t AddFlareHook()
{
    return FlareManager::Get().AddFlare();
}
void UpdateFlareHook(int32_t handle, int32_t flareInstanceID, Transform* transform, bool directional,
                     const ColorRGBA& color, uint32_t layerMask, int32_t flags, float strength, float fadeSpeed)
{
    FlareManager::Get().UpdateFlare(handle, flareInstanceID, transform, directional, color, layerMask, uint32_t(flags),
                                    strength, fadeSpeed);
}
void RemoveFlareHook(int32_t handle)
{
    FlareManager::Get().DeleteFlare(handle);
}
} // namespace

FlareManager::FlareManager() : m_Slots(kMemRenderer) {}

FlareManager& FlareManager::Get()
{
    if (s_Manager == nullptr)
        s_Manager = new (AllocateMemory(sizeof(FlareManager), 16, kMemRenderer, 0, __FILE__, __LINE__)) FlareManager();
    return *s_Manager;
}

void FlareManager::AddCamera(Camera& camera)
{
    // emplace hands back the existing array when the camera is already known, so it is emptied
    // first and then filled: with three slots either case ends with three zeros.
    dynamic_array<float>& brightness = m_Cameras.emplace(&camera, dynamic_array<float>(kMemRenderer)).first->second;
    brightness.clear();
    brightness.resize_initialized(m_Slots.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Cameras.erase(&camera);
}

int32_t FlareManager::AddFlare()
{
    // The lowest free index wins: with slots 0 and 2 used and 1 free, the light gets 1 and the
    // table does not grow.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].used == 0)
        {
            m_Slots[i].used = 1;
            // Nothing stored for the slot's former flare may carry over to the new one.
            for (auto& entry : m_Cameras)
                if (i < entry.second.size())
                    entry.second[i] = 0.0f;
            return int32_t(i);
        }
    // A new FlareSlot starts with used = 1, so it is taken at once. Each camera's array gets its
    // zero in the same call, which keeps slot indices valid in both.
    m_Slots.push_back(FlareSlot());
    for (auto& entry : m_Cameras)
        entry.second.push_back(0.0f);
    return int32_t(m_Slots.size() - 1);
}

void FlareManager::UpdateFlare(int32_t slot, int32_t flareInstanceID, Transform* transform, bool directional,
                               const ColorRGBA& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                               float fadeSpeed)
{
    // With two slots, handles -1 and 2 are both ignored.
    if (slot < 0 || size_t(slot) >= m_Slots.size())
        return;
    FlareSlot& flare = m_Slots[size_t(slot)];
    flare.flareInstanceID = flareInstanceID;
    flare.transform = transform;
    flare.directional = directional ? 1 : 0;
    flare.color = color;
    flare.layerMask = layerMask;
    flare.ignoreLayers = ignoreLayers;
    flare.brightness = brightness;
    flare.fadeSpeed = fadeSpeed;
    flare.used = 1;
}

void FlareManager::DeleteFlare(int32_t slot)
{
    // Erasing the slot would shift the later ones, whose indices lights still hold as handles.
    if (slot >= 0 && size_t(slot) < m_Slots.size())
        m_Slots[size_t(slot)].used = 0;
}

const dynamic_array<float>* FlareManager::GetBrightness(const Camera* camera) const
{
    const auto found = m_Cameras.find(camera);
    // The pointer leads into the map's own entry, so it ends with RemoveCamera for that camera or
    // with Clear.
    return found != m_Cameras.end() ? &found->second : nullptr;
}

Material* FlareManager::GetMaterial() const
{
    return m_MaterialID != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(m_MaterialID)) : nullptr;
}

void FlareManager::RenderFlares(const Matrix4x4f& view)
{
    (void)view; // flares would be placed in view space; no flare asset exists to draw
    GraphicsSettings* settings = TryGetGraphicsSettings();
    if (settings == nullptr)
        return;
    Material* slot = GetMaterial();
    // The previous material, or null, goes in, and the ID is taken from whatever comes back, so a
    // replacement is remembered for the next render.
    Material* material = GetBuiltinShaderMaterial(settings->m_LensFlare, slot, 1);
    if (material == nullptr)
        return;
    m_MaterialID = material->GetInstanceID();
    RenderManager* renderManager = GetRenderManager();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    // The material is prepared by now even if no camera is current; only the count depends on the
    // camera having an entry.
    if (camera == nullptr || !HasCamera(camera))
        return;
    ++m_DrawnCameras;
    // Every slot would be drawn here; without a flare asset type no light ever fills one.
}

void FlareManager::Clear()
{
    m_Cameras.clear();
    m_Slots.clear();
    m_MaterialID = 0;
    m_DrawnCameras = 0;
}

void InstallFlareHooks()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    hooks.addFlare = &AddFlareHook;
    hooks.updateFlare = &UpdateFlareHook;
    hooks.removeFlare = &RemoveFlareHook;
}

void RemoveFlareHooks()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    // The first hook stands for all three: if another owner has installed its own since, none of
    // them is touched.
    if (hooks.addFlare != &AddFlareHook)
        return;
    hooks.addFlare = nullptr;
    hooks.updateFlare = nullptr;
    hooks.removeFlare = nullptr;
}
