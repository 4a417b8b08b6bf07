// The start splash's drawing over the graphics device. Its textures travel through the player
// runtime as opaque pointers; here they are always `Texture` pointers.
#include "Classes/Orvix/SplashDrawing.h"

#include <optional>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Player/Splash/SplashScreen.h"

namespace
{
// The matrices before the splash's pixel projection; engaged only between a push and its pop.
std::optional<SavedDeviceMatrices> s_SavedMatrices;

void ClearTarget(const ColorRGBA& color)
{
    GetGfxDevice().Clear(kGfxClearAll, color, 1.0f, 0);
}

void PushPixelProjection(int32_t width, int32_t height)
{
    GfxDevice& device = GetGfxDevice();
    // A push without its pop gives the older matrices back before saving again.
    s_SavedMatrices.reset();
    s_SavedMatrices.emplace(device);
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(width), 0.0f, float(height), -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    // The view call resets the world, so the world goes last.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

void PopProjection()
{
    s_SavedMatrices.reset();
}

const void* WhiteTexture()
{
    return static_cast<const Texture*>(GetBuiltinWhiteTexture());
}

// Loads the texture when it is not loaded yet; anything but a texture is missing.
const void* TextureWithInstanceID(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<Texture>() ? static_cast<const Texture*>(object) : nullptr;
}
} // namespace

void InstallSplashDrawing(ModuleRegistrar& registrar)
{
    SplashServices& splash = GetSplashServices();
    registrar.Set(splash.clear, &ClearTarget);
    registrar.Set(splash.pushPixelProjection, &PushPixelProjection);
    registrar.Set(splash.popProjection, &PopProjection);
    registrar.Set(splash.getWhiteTexture, &WhiteTexture);
    registrar.Set(splash.getTexture, &TextureWithInstanceID);
}
