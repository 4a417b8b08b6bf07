#pragma once
// The one owner of the custom render textures' per-frame work: it keeps the registered textures,
// orders their updates so that a texture is drawn after the ones it reads, and draws their
// initialisations and update zones.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Objects/References/PPtr.h"

class CustomRenderTexture;
class Material;
struct DeviceDepthState;

class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();
    CustomRenderTextureManager(const CustomRenderTextureManager&) = delete;
    CustomRenderTextureManager& operator=(const CustomRenderTextureManager&) = delete;

    // Registration: the texture is initialised at the next frame step (every frame step with
    // initialisation mode real time) and updated in real time when its update mode asks.
    void Register(CustomRenderTexture& texture);
    void Unregister(CustomRenderTexture& texture);
    // Requests from scripts: initialise or update once at the next frame step.
    void RequestInitialize(CustomRenderTexture& texture);
    void RequestUpdate(CustomRenderTexture& texture);

    // The frame step, run once the device is valid: once per frame of the frame clock unless forced.
    void Update(bool force, float deltaTime);
    // Creates the shared resources again and queues every texture's initialisation and update.
    void OnDeviceInitialized();

    // The custom texture drawing into the render texture with that instance ID, or null.
    CustomRenderTexture* FindByInstanceID(int32_t instanceID) const;
    // Orders the list so that a texture comes after the ones it reads (through other custom
    // textures too); textures reading none come first; the rest keep their order. Textures that
    // read each other in a cycle follow the cycle's reads from its earliest texture in the list,
    // where the cycle is cut.
    void SortByDependencies(dynamic_array<CustomRenderTexture*>& textures) const;
    // Reads the texture's material, initialisation material and texture for the custom textures
    // it depends on.
    void RebuildDependencies(CustomRenderTexture& texture);

    bool HasResources() const { return m_ResourcesCreated; }
    Material* GetBlitMaterial() const;

private:
    typedef dynamic_array<CustomRenderTexture*> TextureList;

    void ResolvePropertyNames();
    void CreateResources();
    void UpdateTexture(CustomRenderTexture& texture, float deltaTime);
    void InitializeTextures(const TextureList& textures);
    void UpdateTextures(TextureList& textures, bool sort);
    void DrawInitialization(CustomRenderTexture& texture, int face);
    void DrawUpdate(CustomRenderTexture& texture, int face);
    void ResetZoneParameters(CustomRenderTexture& texture);
    static void AddOnce(TextureList& list, CustomRenderTexture& texture);

    TextureList m_All;
    TextureList m_InitializeOnce;
    TextureList m_InitializeEveryFrame;
    TextureList m_Realtime;
    TextureList m_UpdateOnce;
    TextureList m_RebuildDependencies;
    // Hidden, yet the teardown's object sweep may still take it.
    PPtr<Material> m_BlitMaterial;
    const DeviceDepthState* m_DepthState = nullptr;
    bool m_ResourcesCreated = false;
    bool m_RealtimeNeedsSort = false;

    FastPropertyName m_CentersName;
    FastPropertyName m_SizesAndRotationsName;
    FastPropertyName m_PrimitiveIDsName;
    FastPropertyName m_ParametersName;
    FastPropertyName m_InfoName;
    FastPropertyName m_SelfTexture2DName;
    FastPropertyName m_SelfTexture3DName;
    FastPropertyName m_SelfTextureCubeName;
    FastPropertyName m_ColorName;
    int32_t m_LastFrameCount = -1;
};

// The single manager: made when the graphics module starts (joining the device-initialised
// callbacks), gone when it stops.
void CreateCustomRenderTextureManager();
void DestroyCustomRenderTextureManager();
// Null outside the two calls above.
CustomRenderTextureManager* GetCustomRenderTextureManager();
