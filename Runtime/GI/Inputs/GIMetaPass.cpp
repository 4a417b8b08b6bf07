// The meta pass on the graphics device and the object lookups the GI manager shares with it.
#include "Runtime/GI/Inputs/GIMetaPass.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/GI/Inputs/GIMetaPassImages.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawRoutines.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/BuiltinValueWriting.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Format 0 is the albedo target, read back at 4 bytes per texel, and format 2 the emission target,
// read back as four half floats, 8 bytes. RenderMetaPass picks the format of the read-back image
// by the same kind test, so the two choices have to change together.
constexpr int kRenderTextureFormatARGB32 = 0;
constexpr int kRenderTextureFormatARGBHalf = 2;
// Handed to the shaders as orvix_MaxOutputValue; nothing on the CPU side clamps to it.
constexpr float kMaxOutputValue = 0.97f;

// A missing device and a device of kGfxRendererNone count alike. RenderGI asks this before
// anything else, because RenderMetaPass and DrawMetaPassObjects use GetGfxDevice() without a test
// of their own.
bool HasRenderingDevice()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && device->GetRenderer() != kGfxRendererNone;
}

void SetGlobalVector(PassContext& context, const char* name, const Vector4f& value)
{
    context.GetProperties().SetVector(GetPropertyNameID(name), value, 0);
}

void SetGlobalFloat(PassContext& context, const char* name, float value)
{
    context.GetProperties().SetFloat(GetPropertyNameID(name), 0, value);
}

// The active sub-shader's index of the material's shader, 0 without one.
int32_t ActiveSubShaderIndex(const Material* material)
{
    // Each link of the chain can be missing, so each is tested before the next is followed. A
    // result of 0 can therefore mean the first sub-shader or none at all.
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetActiveSubShaderIndex() : 0;
}

// Null and an empty name both print as N/A, so the messages below can pass the default material,
// which is null unless the caller supplies one.
const char* NameOr(const Object* object)
{
    return object != nullptr && object->GetName()[0] != '\0' ? object->GetName() : "N/A";
}

// Compares type records for equality, so an object of a derived class is refused too. That exact
// match is what makes the static_cast valid; an ID that belongs to an object of another class
// gives null instead of a wrongly typed pointer.
template <class T> T* FindExactly(int32_t instanceID)
{
    Object* object = FindObjectByInstanceID(instanceID);
    return object != nullptr && object->GetTypeRecord() == T::GetClassTypeRecord() ? static_cast<T*>(object) : nullptr;
}

// The shared path of RenderGIAlbedo and RenderGIEmission: check, draw and read back at full size,
// then either post-process into output or copy. Channel has to fit the kind, uint8_t for albedo
// and uint16_t for emission, because the raw bytes are reinterpreted as it. Output is written only
// after the read-back has succeeded.
template <class Channel, class PostProcessFn>
bool RenderGI(int32_t kind, int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count,
              Channel* output, int32_t downsampleSteps, int32_t dilationSteps, uint32_t flags, bool postProcess,
              const GITexelImage* chartMap, const GIMetaPassSettings& settings, PostProcessFn postProcessFn)
{
    // Both images need a device that draws: without one the read-back would be nothing at all.
    if (!HasRenderingDevice())
    {
        ErrorString(kind == kGIMetaPassKindAlbedo
                        ? "Error: Global Illumination requires a graphics device to render albedo."
                        : "Error: Global Illumination requires a graphics device to render emission.");
        return false;
    }
    // Comes after the device test, so a missing device is reported even for a call with bad
    // arguments; the bad arguments themselves fail without a message.
    if (output == nullptr || width <= 0 || height <= 0)
        return false;
    std::vector<uint8_t> pixels;
    // Only albedo asks for the swizzle: it is read back as A, R, G, B bytes, while the
    // post-processing and the callers expect alpha in the fourth channel.
    if (!RenderMetaPass(kind, renderers, count, flags, settings, width, height, pixels, kind == kGIMetaPassKindAlbedo))
        return false;
    const Channel* image = reinterpret_cast<const Channel*>(pixels.data());
    if (postProcess)
        return postProcessFn(image, width, height, downsampleSteps, dilationSteps, output, chartMap);
    // Without post-processing output must hold the full-size image and the step counts are
    // ignored. A 256 x 128 albedo takes 256 * 128 * 4 = 131072 bytes, an emission image of that
    // size 262144.
    memcpy(output, image, pixels.size());
    return true;
}
} // namespace

GIMetaPassSettings GatherGIMetaPassSettings()
{
    // The defaults stand where nothing overrides them: without lightmap settings the boost stays
    // 1, and defaultMaterial is left null here, so a caller that wants a fallback material has to
    // set it on the result.
    GIMetaPassSettings settings;
    if (LightmapSettings* lightmaps = GetLightmapSettings())
        settings.albedoBoost = lightmaps->GetGISettings().m_AlbedoBoost;
    settings.activeColorSpace = GetActiveColorSpace();
    return settings;
}

Object* FindObjectByInstanceID(int32_t instanceID)
{
    // ID 0 stands for no object and is never looked up; a registry that does not exist yet gives
    // null as well.
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && instanceID != 0 ? map->Find(instanceID) : nullptr;
}

MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID)
{
    return FindExactly<MeshRenderer>(instanceID);
}

Light* FindLightByInstanceID(int32_t instanceID)
{
    return FindExactly<Light>(instanceID);
}

int32_t FindMetaPass(const Material* material)
{
    // A material without a shader, runtime shader or active sub-shader ends in the same -1 as one
    // whose passes include no meta pass, so callers need just the one test.
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const RuntimeSubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    if (subShader == nullptr)
        return -1;
    // Walks from the back so that the last meta pass wins: with meta passes at 1 and 3 the result
    // is 3.
    for (int32_t i = subShader->GetPassCount() - 1; i >= 0; --i)
        if (subShader->GetPass(i)->GetLightMode() == kPassLightModeMeta)
            return i;
    return -1;
}

bool PassesGIEmissionTest(uint32_t flags, uint32_t lightmapFlags)
{
    // Masking with 5 keeps bits 0 and 2, masking with 6 keeps bits 1 and 2, so a set bit 2 fails
    // both comparisons. With kGIMetaEmission, lightmap flags 1 and 3 pass and 5 does not; with
    // kGIMetaEmissionBaked, 2 and 3 pass and 6 does not. With neither flag no material passes.
    return ((flags & kGIMetaEmission) != 0 && (lightmapFlags & 5u) == 1u) ||
           ((flags & kGIMetaEmissionBaked) != 0 && (lightmapFlags & 6u) == 2u);
}

// Sets the global shader values for the pass, then draws each material slot of each renderer that
// can be resolved. It expects the target, matrices and sRGB state to be set up already, as
// RenderMetaPass does before calling it twice. A renderer or slot that cannot be drawn is skipped
// and the rest go on.
void DrawMetaPassObjects(uint32_t flags, const GIMetaPassRenderer* renderers, size_t count, int32_t kind,
                         const GIMetaPassSettings& settings)
{
    GfxDevice& device = GetGfxDevice();
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return;
    Material* defaultMaterial = settings.defaultMaterial;
    // Looked up once, since the fallback is the same for every slot; it is -1 when there is no
    // default material.
    const int32_t defaultPass = FindMetaPass(defaultMaterial);

    const bool vertexX = (flags & kGIMetaVertexControlX) != 0;
    SetGlobalVector(*context, "orvix_MetaVertexControl", Vector4f(vertexX ? 1.0f : 0.0f, vertexX ? 0.0f : 1.0f, 0, 0));
    // The kind alone is enough to switch albedo on, but emission depends on the flags. An emission
    // draw without either emission flag therefore draws nothing, as the per-material test below
    // refuses each slot.
    const bool albedo = (flags & kGIMetaAlbedo) != 0 || kind == kGIMetaPassKindAlbedo;
    const bool emission = (flags & (kGIMetaEmission | kGIMetaEmissionBaked)) != 0;
    SetGlobalVector(*context, "orvix_MetaFragmentControl",
                    Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0, 0));
    // Passed as a reciprocal: a boost of 2 reaches the shader as 0.5.
    SetGlobalFloat(*context, "orvix_OneOverOutputBoost", 1.0f / settings.albedoBoost);
    SetGlobalFloat(*context, "orvix_MaxOutputValue", kMaxOutputValue);
    SetGlobalFloat(*context, "orvix_UseLinearSpace", settings.activeColorSpace == 1 ? 1.0f : 0.0f);

    for (size_t i = 0; i < count; ++i)
    {
        const GIMetaPassRenderer& entry = renderers[i];
        MeshRenderer* renderer = FindMeshRendererByInstanceID(entry.instanceID);
        Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
        // The ID may belong to an object that is gone or is no MeshRenderer, and a renderer may
        // have no mesh; such entries are passed over silently.
        if (renderer == nullptr || mesh == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        // Both names receive the same scale-offset, so a shader that reads either one lands in the
        // same part of the atlas. These are per renderer and must be written before its slots are
        // drawn.
        WriteBuiltinVector(device, "orvix_LightmapST", entry.realtimeLightmapST);
        WriteBuiltinVector(device, "orvix_DynamicLightmapST", entry.realtimeLightmapST);
        device.GetBuiltinState().builtinsDirty = 1;
        const StaticBatchInfo batch = renderer->GetStaticBatchInfo();
        for (int32_t slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Material* own = dynamic_object_cast<Material>(FindObjectByInstanceID(renderer->GetMaterialID(slot)));
            // A statically batched renderer shares a combined mesh, where its own sub-meshes start
            // at firstSubMesh: with firstSubMesh 4, slot 1 draws sub-mesh 5. Otherwise slot and
            // sub-mesh index are the same.
            const int32_t subMesh = batch.subMeshCount != 0 ? batch.firstSubMesh + slot : slot;
            const int32_t ownPass = FindMetaPass(own);
            // Material and pass are chosen by the same test so that they stay a pair; a pass index
            // means nothing on another material's shader.
            Material* material = ownPass >= 0 ? own : defaultMaterial;
            const int32_t pass = ownPass >= 0 ? ownPass : defaultPass;
            if (material == nullptr || pass < 0)
            {
                LogString(FormatString("GI: material '%s' does not have Meta pass, and could not find default "
                                       "material. Object '%s' will not be affecting GI.\n",
                                       NameOr(defaultMaterial), NameOr(renderer))
                              .c_str());
                continue;
            }
            // Tests the material that will really be drawn, so for a fallback the default
            // material's lightmap flags decide. Albedo draws skip this filter.
            if (kind == kGIMetaPassKindEmission && !PassesGIEmissionTest(flags, material->GetLightmapFlags()))
                continue;
            const int channels = material->SetPass(pass, *context, ActiveSubShaderIndex(own));
            if (channels == -1)
            {
                ErrorStringObject(FormatString("GI: Setting up material '%s' failed. Does your shader have "
                                               "compilation errors? Object '%s' will not be affecting GI.",
                                               NameOr(material), NameOr(renderer))
                                      .c_str(),
                                  renderer->GetInstanceID());
                continue;
            }
            // The -1 of a failed SetPass has been dealt with above, so the value can be read as a
            // mask of vertex channels here.
            DrawMesh(uint32_t(channels), *mesh, subMesh);
        }
    }
    // The controls are global, so they are cleared to keep later draws from seeing this pass's
    // selection.
    SetGlobalVector(*context, "orvix_MetaVertexControl", Vector4f(0, 0, 0, 0));
    SetGlobalVector(*context, "orvix_MetaFragmentControl", Vector4f(0, 0, 0, 0));
}

bool RenderMetaPass(int32_t kind, const GIMetaPassRenderer* renderers, size_t count, uint32_t flags,
                    const GIMetaPassSettings& settings, int32_t width, int32_t height, std::vector<uint8_t>& pixels,
                    bool swizzle)
{
    const bool albedo = kind == kGIMetaPassKindAlbedo;
    RenderTexture* target = GetTemporaryRenderTexturePool().GetTemporary(
        width, height, 0, albedo ? kRenderTextureFormatARGB32 : kRenderTextureFormatARGBHalf, 0, albedo ? 0 : 1, 1, 0);
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Begins a frame only when none is open and later ends only the one it began, so a call from
    // inside a frame leaves the caller's frame running.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(albedo);
    RenderTexture::ActivateAsTarget(target, 0, -1, 0, 0);
    // Alpha 0 marks a texel as empty, which is how the dilation later tells gutters from drawn
    // texels.
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 0), 1.0f, 0);

    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const Matrix4x4f projection = device.GetProjectionMatrix();
    device.SetInvertProjectionMatrix(false);
    Matrix4x4f ortho;
    // Maps the unit square to the whole target. With a scale-offset of (0.5, 0.5, 0.25, 0), a
    // lightmap u of 1 goes to 0.75, which is column 192 of a 256-wide target.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);

    DrawMetaPassObjects(flags, renderers, count, kind, settings);
    // A wireframe repeat makes thin triangles that cover no texel centre still reach their texels;
    // devices without wireframe draw the same again.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawMetaPassObjects(flags, renderers, count, kind, settings);
    device.SetWireframe(wireframe);

    ImageReference image;
    image.width = width;
    image.height = height;
    image.format = albedo ? kTexFormatARGB32 : kTexFormatRGBAHalf;
    image.rowBytes = GetRowBytesFromWidthAndFormat(width, image.format);
    // The swizzle and the post-processing step through the pixels by width alone, so they rely on
    // rows without padding.
    pixels.assign(size_t(image.rowBytes) * size_t(height), 0);
    image.data = pixels.data();
    // The result is kept instead of returned at once, because the device state, the temporary
    // target and the frame have to be put back after a failed read as well.
    const bool read = device.ReadbackImage(0, 0, width, height, image);

    device.SetSRGBWrite(sRGBWrite);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    GetTemporaryRenderTexturePool().Release(target);
    if (beganFrame)
        device.EndFrame();
    if (swizzle)
        SwizzleARGBToRGBA(pixels.data(), width, height);
    RenderTexture::ActivateAsTarget(nullptr, 0, -1, 0, 0);
    return read;
}

bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count, uint8_t* output,
                    int32_t downsampleSteps, int32_t dilationSteps, uint32_t flags, bool postProcess,
                    const GITexelImage* chartMap, const GIMetaPassSettings& settings)
{
    return RenderGI<uint8_t>(kGIMetaPassKindAlbedo, width, height, renderers, count, output, downsampleSteps,
                             dilationSteps, flags, postProcess, chartMap, settings, &PostProcessGIAlbedo);
}

bool RenderGIEmission(int32_t width, int32_t height, const GIMetaPassRenderer* renderers, size_t count,
                      uint16_t* output, int32_t downsampleSteps, int32_t dilationSteps, uint32_t flags,
                      bool postProcess, const GITexelImage* chartMap, const GIMetaPassSettings& settings)
{
    return RenderGI<uint16_t>(kGIMetaPassKindEmission, width, height, renderers, count, output, downsampleSteps,
                              dilationSteps, flags, postProcess, chartMap, settings, &PostProcessGIEmission);
}
