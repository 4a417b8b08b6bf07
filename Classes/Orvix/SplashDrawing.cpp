// The start splash's drawing over the graphics device; its quads go through the GUI texture
// material. Its textures travel through the player runtime as opaque pointers; here they are
// always `Texture` pointers.
#include "Classes/Orvix/SplashDrawing.h"

#include <optional>

#include "Classes/Orvix/MaterialServices.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Player/Splash/SplashScreen.h"

namespace
{
const uint32_t kGuiMaterialHideFlags = 61;
// Position, colour and the first texture coordinates.
const uint32_t kQuadChannels = (1u << 0) | (1u << 2) | (1u << 3);

// The GUI texture material, made on the first quad and kept by instance ID, so that once the
// teardown has deleted it with the other objects the next run makes its own.
int32_t s_GuiMaterialID = 0;
// Looked up with the material: the property names are numbered afresh in each run.
FastPropertyName s_MainTex;

// The matrices and viewport before the splash's pixel projection; engaged only between a push
// and its pop.
std::optional<SavedDeviceMatrices> s_SavedMatrices;
RectInt s_SavedViewport;

void ClearTarget(const ColorRGBA& color)
{
    GetGfxDevice().Clear(kGfxClearAll, color, 1.0f, 0);
}

void PopProjection()
{
    if (!s_SavedMatrices.has_value())
        return;
    s_SavedMatrices.reset();
    GetGfxDevice().SetViewport(s_SavedViewport);
}

void PushPixelProjection(int32_t width, int32_t height)
{
    GfxDevice& device = GetGfxDevice();
    // A push without its pop gives the older state back before saving again.
    PopProjection();
    s_SavedMatrices.emplace(device);
    s_SavedViewport = device.GetViewport();
    // The splash may come before any camera has set the viewport.
    device.SetViewport(RectInt(0, 0, width, height));
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(width), 0.0f, float(height), -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    // The view call resets the world, so the world goes last.
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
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

Material* GuiMaterial()
{
    if (s_GuiMaterialID != 0)
        if (Material* material = dynamic_object_cast<Material>(Object::IDToPointer(s_GuiMaterialID)))
            return material;
    Shader* shader = FindShaderByName("Hidden/Internal-GUITexture");
    // Without it the splash is not drawn: the error shader would cover the screen.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kGuiMaterialHideFlags);
    s_GuiMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    s_MainTex.Init("_MainTex");
    return material;
}

void DrawQuad(const void* texture, const Rectf& screen, const Rectf& uv, const ColorRGBA& color)
{
    Material* material = GuiMaterial();
    PassContext* context = GetGlobalPassContext();
    if (material == nullptr || context == nullptr)
        return;
    material->SetTexture(s_MainTex, const_cast<Texture*>(static_cast<const Texture*>(texture)));
    GfxDevice& device = GetGfxDevice();
    // The null device takes the pass without a program: there is nothing to draw with.
    if (material->SetPass(0, *context) < 0 || !device.IsShaderActive(kShaderVertex))
        return;
    const float left = screen.x, right = screen.x + screen.width;
    const float bottom = screen.y, top = screen.y + screen.height;
    const float u0 = uv.x, u1 = uv.x + uv.width;
    const float v0 = uv.y, v1 = uv.y + uv.height;
    device.ImmediateBegin(kPrimitiveQuads, kQuadChannels);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateTexCoordAll(u0, v0, 0.0f);
    device.ImmediateVertex(left, bottom, 0.0f);
    device.ImmediateTexCoordAll(u0, v1, 0.0f);
    device.ImmediateVertex(left, top, 0.0f);
    device.ImmediateTexCoordAll(u1, v1, 0.0f);
    device.ImmediateVertex(right, top, 0.0f);
    device.ImmediateTexCoordAll(u1, v0, 0.0f);
    device.ImmediateVertex(right, bottom, 0.0f);
    device.ImmediateEnd();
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
    registrar.Set(splash.drawQuad, &DrawQuad);
    registrar.AtRemoval([] { s_GuiMaterialID = 0; });
}
