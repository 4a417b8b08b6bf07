// GI debug views: the texture view with its border, the UV layout and the bounds boxes.
#include "Runtime/GI/Debug/GIDebugViews.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GI/Inputs/GIMetaPass.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Lighting/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

// Draws debug views of lighting data directly on the graphics device: a texture with a border, a
// mesh's UV layout over it, and a wire box for bounds. Three shared materials are made on demand
// and kept until CleanupGIDebugMaterials. A setup function fills its material, activates the first
// pass and returns the vertex channels for the drawing that follows, or -1 when nothing can be
// drawn. Setting up another material replaces the active pass, so each setup must come directly
// before its own drawing.
const ColorRGBA kGIDebugWireColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);
const ColorRGBA kGIDebugScaledBorderColor(1.0f, 1.0f, 1.0f, 1.0f);
// The border colour tells the two modes apart: white for a view fitted to the screen, this one for
// a texture shown at its own pixel size.
const ColorRGBA kGIDebugUnscaledBorderColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);

namespace
{
// The values index both kDebugShaderNames and s_Materials, so a new kind needs its shader name at
// the same position, and kDebugMaterialCount must stay last.
enum DebugMaterialKind
{
    kTextureView,
    kColor,
    kUVLayout,
    kDebugMaterialCount,
};
const char* const kDebugShaderNames[kDebugMaterialCount] = {"Hidden/GIDebug/TextureUV", "Unlit/Color",
                                                            "Hidden/GIDebug/UV1sAsPositions"};
constexpr uint32_t kDebugMaterialHideFlags = 61;

Shader* FindShaderThroughScriptMapper(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Guards the finder and the material table. The materials themselves are filled and activated
// after the lock has been released.
std::mutex s_MaterialLock;
GIDebugShaderFinder s_Finder = &FindShaderThroughScriptMapper;
Material* s_Materials[kDebugMaterialCount] = {};

// Made on first use; a missing shader leaves it unmade, so the next call looks again.
Material* DebugMaterial(DebugMaterialKind kind)
{
    // The lock is held while the finder runs, and std::mutex is not recursive, so a finder must
    // not call back into SetGIDebugShaderFinder or CleanupGIDebugMaterials.
    std::lock_guard<std::mutex> lock(s_MaterialLock);
    if (s_Materials[kind] == nullptr)
        if (Shader* shader = s_Finder(kDebugShaderNames[kind]))
            s_Materials[kind] = Material::CreateMaterial(shader, kDebugMaterialHideFlags);
    return s_Materials[kind];
}

FastPropertyName Property(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}

int32_t ActivateFirstPass(Material& material)
{
    PassContext* context = GetGlobalPassContext();
    // A missing pass context gives the same -1 that the setup functions return for a missing
    // material, so callers need one test only.
    return context != nullptr ? material.SetPass(0, *context) : -1;
}

bool UsesStaticUV1(int32_t viewKind)
{
    // View kind 7 lies between the two groups and is deliberately not matched.
    return viewKind == 5 || viewKind == 6 || (viewKind >= 8 && viewKind <= 12);
}

Vector4f DecodeValuesOf(int32_t viewKind)
{
    if (viewKind == kGIDebugBakedLightmap)
    {
        LightmapSettings* settings = GetLightmapSettings();
        // Without lightmap settings the baked view falls back to the same factors as the kinds not
        // handled here.
        return settings != nullptr ? settings->GetLightmapDecodeValues() : Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
    }
    // The factors depend on the device: x is -1 where RGB9E5 textures are supported and 5 where
    // they are not.
    if (viewKind == kGIDebugIrradiance)
        return GetTextureDeviceCaps().IsTextureFormatSupported(kTexFormatRGB9E5) ? Vector4f(-1.0f, 1.0f, 0.0f, 0.0f)
                                                                                 : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    return Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
}

// Positions and texture coordinates are the same unit square. Under the projection set by
// DrawGIDebugTextureView it fills the viewport, so the viewport alone decides where the quad
// lands.
void DrawUnitQuad(GfxDevice& device, int32_t channels)
{
    static const float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, uint32_t(channels));
    for (const float* corner : kCorners)
    {
        // The coordinate has to precede the vertex, which takes the attributes set so far.
        device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

// The renderer's lightmap scale-offset for kind k: realtime from its GI scene mapping entry, baked
// its own unless it is statically batched.
Vector4f UVLayoutScaleOffset(const Renderer& renderer, int32_t lightmapKind)
{
    if (lightmapKind == 1)
    {
        LightmapSettings* settings = GetLightmapSettings();
        const EnlightenRendererInformation* info =
            settings != nullptr ? settings->GetEnlightenSceneMapping().FindRenderer(renderer.GetInstanceID()) : nullptr;
        // A renderer without a mapping entry gets scale 1 and offset 0, which leaves its UVs
        // unchanged.
        return info != nullptr ? ComputeRendererLightmapST(nullptr, *info) : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    // A sub-mesh count of 0 marks a renderer that is not statically batched. Batched ones, and
    // lightmap kinds other than 0 and 1, end at the identity below.
    if (lightmapKind == 0 && renderer.GetStaticBatchInfo().subMeshCount == 0)
        return renderer.GetRendererData().m_LightmapST;
    return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

void DrawMeshRendererUVLayout(GfxDevice& device, MeshRenderer& renderer, int32_t lightmapKind)
{
    Mesh* mesh = renderer.GetCachedMesh();
    const int32_t channels =
        SetupUV1sAsPositionsMaterial(kGIDebugWireColor, UVLayoutScaleOffset(renderer, lightmapKind), lightmapKind);
    // The channels are -1 for lightmap kind -1 too, so a view without a lightmap draws no layout.
    if (channels == -1 || mesh == nullptr)
        return;
    // Wireframe is switched on only after the early return, so each path that sets it also reaches
    // the call that clears it.
    device.SetWireframe(true);
    const StaticBatchInfo batch = renderer.GetStaticBatchInfo();
    // A batched renderer uses a run of sub-meshes in the combined mesh: with firstSubMesh 4, slot
    // 1 draws sub-mesh 5. Otherwise the slot is the sub-mesh index.
    for (int32_t slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        DrawMesh(uint32_t(channels), *mesh, batch.subMeshCount != 0 ? batch.firstSubMesh + slot : slot);
    device.SetWireframe(false);
}

void DrawWireBox(GfxDevice& device, int32_t channels, const Vector3f& center, const Vector3f& extents)
{
    // The box is drawn 1% larger than the bounds, so an extent of 10 becomes 10.1 and the lines do
    // not coincide with surfaces that end exactly at the bounds.
    const Vector3f lo(center.x - 1.01f * extents.x, center.y - 1.01f * extents.y, center.z - 1.01f * extents.z);
    const Vector3f hi(center.x + 1.01f * extents.x, center.y + 1.01f * extents.y, center.z + 1.01f * extents.z);
    auto face = [&](float y)
    {
        device.ImmediateBegin(kPrimitiveLines, uint32_t(channels));
        // The first corner is repeated at the end, so the four segments close the loop without
        // wrapping the index.
        const float corners[5][2] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}, {lo.x, lo.z}};
        for (int i = 0; i < 4; ++i)
        {
            // A line list takes two vertices per segment, so every corner is sent twice.
            device.ImmediateVertex(corners[i][0], y, corners[i][1]);
            device.ImmediateVertex(corners[i + 1][0], y, corners[i + 1][1]);
        }
        device.ImmediateEnd();
    };
    face(lo.y);
    face(hi.y);
    // Four upright edges join the two loops, which completes the twelve edges of the box.
    const float edges[4][2] = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
    for (const float* edge : edges)
    {
        device.ImmediateBegin(kPrimitiveLines, uint32_t(channels));
        device.ImmediateVertex(edge[0], lo.y, edge[1]);
        device.ImmediateVertex(edge[0], hi.y, edge[1]);
        device.ImmediateEnd();
    }
}
} // namespace

// With a positive scale the texture is fitted into that share of the screen, keeping its aspect;
// otherwise it keeps its own size. A 1024x512 texture on a 1920x1080 screen at 0.25 has limits of
// 477 and 267, so the height is min(267, 238) = 238 and the width 476. On false neither rectangle
// is written.
bool ComputeGIDebugViewRects(int32_t textureWidth, int32_t textureHeight, float scale, int32_t screenWidth,
                             int32_t screenHeight, RectInt& view, RectInt& border)
{
    // Also keeps a zero width or height out of the aspect divisions below.
    if (textureWidth <= 0 || textureHeight <= 0)
        return false;
    int32_t width = textureWidth;
    int32_t height = textureHeight;
    if (scale > 0.0f)
    {
        const int32_t maxWidth = int32_t((float(screenWidth) - 10.0f + 0.5f) * scale);
        const int32_t maxHeight = int32_t((float(screenHeight) - 10.0f + 0.5f) * scale);
        const float aspect = float(textureHeight) / float(textureWidth);
        height = std::min(maxHeight, int32_t(aspect * float(maxWidth)));
        width = int32_t(float(height) / aspect);
    }
    // The fitted size can vanish: a screen size of 0 makes the limits zero or negative, and a very
    // flat texture can truncate to height 0.
    if (width <= 0 || height <= 0)
        return false;
    view = RectInt(5, 5, width, height);
    // One pixel more on each side: a 476x238 view at 5,5 gets a 478x240 border at 4,4.
    border = RectInt(4, 4, width + 2, height + 2);
    return true;
}

// Null brings back the default finder. Materials already made are kept, so a new finder affects
// them only after CleanupGIDebugMaterials.
void SetGIDebugShaderFinder(GIDebugShaderFinder finder)
{
    std::lock_guard<std::mutex> lock(s_MaterialLock);
    s_Finder = finder != nullptr ? finder : &FindShaderThroughScriptMapper;
}

void CleanupGIDebugMaterials()
{
    std::lock_guard<std::mutex> lock(s_MaterialLock);
    // Iterates by reference so that the null below reaches the table; a stale pointer there would
    // be handed out by DebugMaterial instead of a new material.
    for (Material*& material : s_Materials)
    {
        if (material != nullptr)
            DestroyObjectImmediate(material, true);
        material = nullptr;
    }
}

void SetDebugLightmapST(const Vector4f& scaleOffset)
{
    GfxDevice& device = GetGfxDevice();
    // Both the static and the dynamic scale-offset get the same value, so the result does not
    // depend on which of them a shader reads.
    WriteBuiltinVector(device, "orvix_LightmapST", scaleOffset);
    WriteBuiltinVector(device, "orvix_DynamicLightmapST", scaleOffset);
    device.GetBuiltinState().builtinsDirty = 1;
}

int32_t SetupGIDebugTextureMaterial(Texture* texture, int32_t viewKind, const Vector4f& scaleOffset,
                                    const Vector4f& decodeValues)
{
    Material* material = DebugMaterial(kTextureView);
    if (material == nullptr)
        return -1;
    material->SetTexture(Property("_MainTex"), texture);
    material->SetFloat(Property("_StaticUV1"), UsesStaticUV1(viewKind) ? 1.0f : 0.0f);
    // A vector, not a colour: the linear colour space must not convert the decode factors.
    material->SetVector(Property("_Decode_HDR"), decodeValues);
    // Only emission and irradiance are converted, and only while the active colour space is 0.
    const bool convert = (viewKind == kGIDebugEmission || viewKind == kGIDebugIrradiance) && GetActiveColorSpace() == 0;
    material->SetFloat(Property("_ConvertToLinearSpace"), convert ? 1.0f : 0.0f);
    // Written before the pass is activated, so that the activation already finds the new
    // scale-offset.
    SetDebugLightmapST(scaleOffset);
    return ActivateFirstPass(*material);
}

int32_t SetupDebugColorMaterial(const ColorRGBA& color)
{
    Material* material = DebugMaterial(kColor);
    if (material == nullptr)
        return -1;
    material->SetColor(Property("_Color"), color);
    return ActivateFirstPass(*material);
}

int32_t SetupUV1sAsPositionsMaterial(const ColorRGBA& color, const Vector4f& lightmapST, int32_t lightmapKind)
{
    Material* material = DebugMaterial(kUVLayout);
    // Kind -1 means that there is no lightmap layout to show, and it is refused before any shader
    // state changes.
    if (material == nullptr || lightmapKind == -1)
        return -1;
    material->SetColor(Property("_Color"), color);
    material->SetFloat(Property("_StaticUV1"), lightmapKind == 0 ? 1.0f : 0.0f);
    SetDebugLightmapST(lightmapST);
    return ActivateFirstPass(*material);
}

// Copies the viewport and the three matrices, so it must be created before the first of them is
// changed. Wireframe mode and the active pass are not covered.
GfxDeviceStateSaver::GfxDeviceStateSaver(GfxDevice& device)
    : m_Device(device), m_Viewport(device.GetViewport()), m_World(device.GetWorldMatrix()),
      m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

GfxDeviceStateSaver::~GfxDeviceStateSaver()
{
    m_Device.SetViewport(m_Viewport);
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

void DrawGIDebugTextureView(Texture* texture, int32_t lightmapKind, Renderer* renderer, int32_t viewKind, float scale)
{
    if (texture == nullptr)
        return;
    ScreenManager* screen = GetScreenManagerIfExists();
    RectInt view;
    RectInt border;
    // Without a screen manager the size counts as 0, which rejects a scaled view, while an
    // unscaled one needs no screen and is still drawn.
    if (!ComputeGIDebugViewRects(texture->GetDataWidth(), texture->GetDataHeight(), scale,
                                 screen != nullptr ? screen->GetWidth() : 0,
                                 screen != nullptr ? screen->GetHeight() : 0, view, border))
        return;
    GfxDevice& device = GetGfxDevice();
    // From here on every return, including those after a failed setup, restores the device through
    // the destructor.
    GfxDeviceStateSaver saved(device);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const int32_t borderChannels =
        SetupDebugColorMaterial(scale > 0.0f ? kGIDebugScaledBorderColor : kGIDebugUnscaledBorderColor);
    if (borderChannels == -1)
        return;
    // The border is a filled quad and the view is drawn over it, leaving a one-pixel frame. The
    // reverse order would hide the texture.
    device.SetViewport(border);
    DrawUnitQuad(device, borderChannels);
    const int32_t viewChannels =
        SetupGIDebugTextureMaterial(texture, viewKind, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), DecodeValuesOf(viewKind));
    if (viewChannels == -1)
        return;
    // This viewport stays set for the UV layout, which therefore lines up with the texture beneath
    // it. The layout is drawn only for a scaled view with a renderer.
    device.SetViewport(view);
    DrawUnitQuad(device, viewChannels);
    // Terrains would draw theirs through the optional render module, which this player does not have.
    if (MeshRenderer* meshRenderer =
            renderer != nullptr && scale > 0.0f ? FindMeshRendererByInstanceID(renderer->GetInstanceID()) : nullptr)
        DrawMeshRendererUVLayout(device, *meshRenderer, lightmapKind);
}

void DrawGIDebugBounds(float cx, float cy, float cz, float ex, float ey, float ez)
{
    GfxDevice& device = GetGfxDevice();
    // Only the world matrix is replaced. The view and projection stay as the caller set them, so
    // those of the scene's camera must be active.
    const Matrix4x4f world = device.GetWorldMatrix();
    // The centre and extents are already in world space, so no object transform may apply.
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int32_t channels = SetupDebugColorMaterial(kGIDebugWireColor);
    if (channels != -1)
        DrawWireBox(device, channels, Vector3f(cx, cy, cz), Vector3f(ex, ey, ez));
    // Reached without a material as well, so the caller's matrix comes back in either case.
    device.SetWorldMatrix(world);
}
