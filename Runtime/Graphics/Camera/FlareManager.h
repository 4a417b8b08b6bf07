#pragma once
// Lens flares: per camera with an enabled flare layer one brightness per flare slot, and the slots
// that lights fill through their effect hooks. No flare asset type exists, so no light ever fills a
// slot: rendering prepares the lens-flare material and finds nothing to draw.
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;
class Material;
class Transform;

struct FlareSlot
{
    ColorRGBA color = ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f); // world position, or the forward direction when directional
    int32_t flareInstanceID = 0;
    Transform* transform = nullptr;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint8_t directional = 0;
    uint8_t used = 1;
};

class FlareManager
{
public:
    FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    // The global manager, created on first call.
    static FlareManager& Get();

    // The camera's brightness array becomes one 0 per slot (an existing entry is reset).
    void AddCamera(Camera& camera);
    // Only the key is used: the camera may be gone already.
    void RemoveCamera(Camera& camera);
    // The first unused slot, or a new one; every camera's brightness for it is 0.
    int32_t AddFlare();
    // Stores the values and marks the slot used; a slot past the array changes nothing.
    void UpdateFlare(int32_t slot, int32_t flareInstanceID, Transform* transform, bool directional,
                     const ColorRGBA& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                     float fadeSpeed);
    // The slot stays for reuse.
    void DeleteFlare(int32_t slot);
    // Prepares the lens-flare material and draws the current camera's flares (there are none).
    void RenderFlares(const Matrix4x4f& view);

    bool HasCamera(const Camera* camera) const { return m_Cameras.count(camera) != 0; }
    // Null without an entry.
    const dynamic_array<float>* GetBrightness(const Camera* camera) const;
    const dynamic_array<FlareSlot>& GetSlots() const { return m_Slots; }
    // The material once a render prepared it.
    Material* GetMaterial() const;
    // How many renders found a camera with an entry and drew its slots (tests).
    int GetDrawnCameraCount() const { return m_DrawnCameras; }

    // Back to no cameras, no slots and no material (program start and tests).
    void Clear();

private:
    typedef std::map<const Camera*, dynamic_array<float>, std::less<const Camera*>,
                     stl_allocator<std::pair<const Camera* const, dynamic_array<float>>, kMemRenderer>>
        CameraTable;
    CameraTable m_Cameras;
    dynamic_array<FlareSlot> m_Slots;
    int32_t m_MaterialID = 0;
    int m_DrawnCameras = 0;
};

// Installs the manager's answers to the lights' flare hooks (FlareLayer's class start-up); the
// removal puts back none.
void InstallFlareHooks();
void RemoveFlareHooks();
