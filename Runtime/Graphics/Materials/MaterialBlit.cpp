// Full-target quads drawn with a material's pass.
#include "Runtime/Graphics/Materials/MaterialBlit.h"

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

// Binds the source and target first, then applies the pass under a temporary full-target transform
// and draws one four-vertex quad. Nothing here restores the material's "_MainTex" or the previous
// target, so both changes outlast the call.
bool BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass)
{
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return false;
    if (source != nullptr)
    {
        FastPropertyName mainTex;
        mainTex.index = GetPropertyNameID("_MainTex");
        material.SetTexture(mainTex, source);
    }
    if (destination != nullptr)
        RenderTexture::ActivateAsTarget(destination);
    GfxDevice& device = GetGfxDevice();
    PushTransformState();
    LoadOrthoFullTarget();
    bool drawn = material.SetPass(pass, *context) >= 0;
    DynamicVBOChunkHandle chunk;
    // The assignment inside the condition folds the fill's result into the return value: a quad
    // that could not be filled also reports false.
    if (drawn && (drawn = FillBlitQuad(device, false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk)))
        DrawBlitQuad(device, chunk, 4);
    PopTransformState();
    return drawn;
}
