#pragma once
// What the camera-driven tests on Mesa set around a scene: the temporary render-texture pool, and
// camera and texture hooks that give every camera a square screen of the given size; Restore puts
// them back.
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"

class SceneTargetHooksGLES
{
public:
    void Install(int size)
    {
        s_Size = size;
        TemporaryRenderTexturePool::Create();
        m_PreviousTextureHooks = GetTextureHooks();
        GetTextureHooks().currentCameraPixelSize = [](int& width, int& height)
        {
            width = height = s_Size;
            return true;
        };
        CameraHooks hooks;
        hooks.screenSize = [] { return Vector2f(float(s_Size), float(s_Size)); };
        m_PreviousCameraHooks = SetCameraHooks(hooks);
        m_Installed = true;
    }
    void Restore()
    {
        if (!m_Installed)
            return;
        SetCameraHooks(m_PreviousCameraHooks);
        GetTextureHooks() = m_PreviousTextureHooks;
        GetTemporaryRenderTexturePool().DestroyAll();
        TemporaryRenderTexturePool::Destroy();
        m_Installed = false;
    }
    bool IsInstalled() const { return m_Installed; }

private:
    CameraHooks m_PreviousCameraHooks;
    TextureHooks m_PreviousTextureHooks;
    bool m_Installed = false;
    static inline int s_Size = 0;
};
