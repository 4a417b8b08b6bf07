// Grabs of the current colour target into "GrabPass Temp" textures of the temporary pool.
#include "Runtime/Graphics/Camera/CameraGrabServices.h"

#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/GrabPass.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"

namespace
{
// Serves a grab pass from choosing the area to binding the copy. GetGrabRect gives the area,
// GetTemporaryTexture a texture of a given size, CopyColorTarget fills it from the active colour
// target and BindTexture makes it a global shader property. The object keeps no state between
// calls. Textures travel as void pointers and are cast back to RenderTexture, so callers must pass
// only what GetTemporaryTexture returned.
Camera* CurrentCamera()
{
    RenderManager* manager = GetRenderManager();
    return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
}

int Round(float value)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value + 0.5f));
}

class CameraGrabServices : public GrabPassServices
{
public:
    bool HasCurrentCamera() override { return CurrentCamera() != nullptr; }

    // A render texture as the active colour target gives its whole area; the screen, the current
    // camera's pixel rectangle with each value rounded.
    GrabRect GetGrabRect() override
    {
        // Without a device the camera's rectangle is used, as for the screen.
        GfxDevice* device = GetGfxDevicePointer();
        if (device != nullptr && !device->IsRenderingToBackBuffer())
            return GrabRect{0, 0, device->GetCurrentTargetWidth(), device->GetCurrentTargetHeight()};
        const Camera* camera = CurrentCamera();
        if (camera == nullptr)
            return GrabRect();
        const Rectf rect = camera->GetPixelRect();
        // Position and size are rounded separately: x 10.5 and width 100.4 give 11 and 100.
        return GrabRect{Round(rect.x), Round(rect.y), Round(rect.width), Round(rect.height)};
    }

    void* GetTemporaryTexture(int width, int height) override
    {
        TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool();
        // Sizes of zero or less are refused here because the pool reads -1 as the camera's size,
        // which would yield a texture of the wrong size.
        if (pool == nullptr || width <= 0 || height <= 0)
            return nullptr;
        const Camera* camera = CurrentCamera();
        // The format follows the current camera's HDR state, so the copy matches what it draws;
        // without a camera it is the non-HDR one.
        const int format = GetCameraColorFormat(camera != nullptr && camera->GetTargetIsHDR(), false, 0);
        RenderTexture* texture = pool->GetTemporary(width, height, 0, format, 0, 0, 1, 0);
        if (texture == nullptr)
            return nullptr;
        texture->SetName("GrabPass Temp");
        texture->SetFilterMode(1);
        return texture;
    }

    void ReleaseTemporaryTexture(void* texture) override
    {
        if (TemporaryRenderTexturePool* pool = TryGetTemporaryRenderTexturePool())
            pool->Release(static_cast<RenderTexture*>(texture));
    }

    void GetTextureSize(void* texture, int& width, int& height) override
    {
        // There is no null test, so the texture must be one that was really obtained.
        const RenderTexture* renderTexture = static_cast<RenderTexture*>(texture);
        width = renderTexture->GetDataWidth();
        height = renderTexture->GetDataHeight();
    }

    void CopyColorTarget(void* texture, const GrabRect& area) override
    {
        RenderTexture* renderTexture = static_cast<RenderTexture*>(texture);
        GfxDevice* device = GetGfxDevicePointer();
        // The surface must exist before its handle is taken; if creation fails, nothing is copied.
        if (device == nullptr || !renderTexture->Create())
            return;
        // The area's corner lands at 0, 0 of the texture, which therefore needs just the area's
        // size.
        device->GrabIntoRenderTexture(renderTexture->GetColorSurfaceHandle(), 0, 0, area.x, area.y, area.width,
                                      area.height);
    }

    void BindTexture(int nameID, void* texture) override
    {
        // Without a global pass context the property keeps its earlier value.
        if (PassContext* context = GetGlobalPassContext())
        {
            FastTexturePropertyName name(nameID);
            context->GetProperties().SetTexture(name, static_cast<RenderTexture*>(texture));
        }
    }
};

CameraGrabServices s_Services;
} // namespace

GrabPassServices& GetCameraGrabServices()
{
    return s_Services;
}
