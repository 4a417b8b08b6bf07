#pragma once
// Grab-pass services for tests that draw passes on a real device: grabs of the whole target into
// the device's render textures, bound in a global property sheet as a camera would.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class DeviceGrabServices : public GrabPassServices
{
public:
    // How a device copies its back buffer: OpenGL ES grabs into the texture, Metal refuses that and
    // copies through the render surfaces.
    enum CopyKind
    {
        kCopyByGrab,
        kCopyBySurfaces,
    };

    DeviceGrabServices(GfxDevice& device, ShaderPropertySheet& globals, int targetSize, CopyKind copy)
        : m_Device(device), m_Globals(globals), m_TargetSize(targetSize), m_Copy(copy)
    {
    }
    ~DeviceGrabServices() override
    {
        for (Texture& texture : m_Textures)
            if (texture.surface != nullptr)
                m_Device.DestroyRenderSurface(texture.surface);
    }

    bool HasCurrentCamera() override { return true; }
    GrabRect GetGrabRect() override { return GrabRect{0, 0, m_TargetSize, m_TargetSize}; }
    void* GetTemporaryTexture(int width, int height) override
    {
        Texture texture;
        texture.id = m_Device.CreateTextureID();
        texture.surface = m_Device.CreateRenderColorSurface(texture.id, width, height, 1, 1, 2, 0, 0);
        texture.width = width;
        texture.height = height;
        m_Textures.push_back(texture);
        return reinterpret_cast<void*>(uintptr_t(m_Textures.size()));
    }
    void ReleaseTemporaryTexture(void* handle) override
    {
        Texture& texture = Get(handle);
        m_Device.DestroyRenderSurface(texture.surface);
        texture.surface = nullptr;
    }
    void GetTextureSize(void* handle, int& width, int& height) override
    {
        width = Get(handle).width;
        height = Get(handle).height;
    }
    void CopyColorTarget(void* handle, const GrabRect& area) override
    {
        ++copies;
        if (m_Copy == kCopyByGrab)
            EXPECT_TRUE(
                m_Device.GrabIntoRenderTexture(Get(handle).surface, 0, 0, area.x, area.y, area.width, area.height));
        else
            m_Device.CopyBackbufferToRenderSurface(Get(handle).surface, nullptr, area.x, area.y, area.width,
                                                   area.height);
    }
    void BindTexture(int nameID, void* handle) override { m_Globals.SetTextureByID(nameID, Get(handle).id, 2, 0); }

    // The texture of the n-th grab (from 0).
    TextureID GetTextureID(size_t n) const { return n < m_Textures.size() ? m_Textures[n].id : TextureID(0); }

    int copies = 0;

private:
    struct Texture
    {
        TextureID id = 0;
        RenderSurfaceHandle surface = nullptr;
        int width = 0;
        int height = 0;
    };
    Texture& Get(void* handle) { return m_Textures[size_t(reinterpret_cast<uintptr_t>(handle)) - 1]; }

    GfxDevice& m_Device;
    ShaderPropertySheet& m_Globals;
    int m_TargetSize;
    CopyKind m_Copy;
    std::vector<Texture> m_Textures;
};
