// The canvas renderer: one internal call per member; the stream calls take their lists as objects.
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
typedef InstanceInternalCall<void(CanvasRenderer*)> PlainCall;
typedef InstanceInternalCall<bool(CanvasRenderer*)> BoolCall;
typedef InstanceInternalCall<int32_t(CanvasRenderer*)> IntCall;
typedef InstanceInternalCall<void(CanvasRenderer*, int32_t)> SetIntCall;
typedef InstanceInternalCall<void(CanvasRenderer*, Material*, int32_t)> MaterialCall;
typedef InstanceInternalCall<void(CanvasRenderer*, Texture*)> TextureCall;
typedef KestromObject* List;

const InternalCall<void(CanvasRenderer*, Color*)> s_SetColor("OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor");
const InternalCall<void(CanvasRenderer*, Color*)> s_GetColor("OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor");
const InternalCall<void(CanvasRenderer*, Rect*)>
    s_EnableRectClipping("OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping");
const PlainCall s_DisableRectClipping("OrvixEngine.CanvasRenderer::DisableRectClipping");
const InstanceInternalCall<void(CanvasRenderer*, bool)>
    s_SetHasPopInstruction("OrvixEngine.CanvasRenderer::set_hasPopInstruction");
const IntCall s_GetMaterialCount("OrvixEngine.CanvasRenderer::get_materialCount");
const SetIntCall s_SetMaterialCount("OrvixEngine.CanvasRenderer::set_materialCount");
const MaterialCall s_SetMaterial("OrvixEngine.CanvasRenderer::SetMaterial");
const SetIntCall s_SetPopMaterialCount("OrvixEngine.CanvasRenderer::set_popMaterialCount");
const MaterialCall s_SetPopMaterial("OrvixEngine.CanvasRenderer::SetPopMaterial");
const TextureCall s_SetTexture("OrvixEngine.CanvasRenderer::SetTexture");
const TextureCall s_SetAlphaTexture("OrvixEngine.CanvasRenderer::SetAlphaTexture");
const InstanceInternalCall<void(CanvasRenderer*, Mesh*)> s_SetMesh("OrvixEngine.CanvasRenderer::SetMesh");
const PlainCall s_Clear("OrvixEngine.CanvasRenderer::Clear");
const BoolCall s_GetCull("OrvixEngine.CanvasRenderer::get_cull");
const InstanceInternalCall<void(CanvasRenderer*, bool)> s_SetCull("OrvixEngine.CanvasRenderer::set_cull");
const IntCall s_GetAbsoluteDepth("OrvixEngine.CanvasRenderer::get_absoluteDepth");
const BoolCall s_GetHasMoved("OrvixEngine.CanvasRenderer::get_hasMoved");

const InternalCall<void(List, List, List, List, List, List, List, List, List)>
    s_SplitUIVertexStreams("OrvixEngine.CanvasRenderer::SplitUIVertexStreamsInternal");
const InternalCall<void(List, List)> s_SplitIndicesStreams("OrvixEngine.CanvasRenderer::SplitIndicesStreamsInternal");
const InternalCall<void(List, List, List, List, List, List, List, List, List, List)>
    s_CreateUIVertexStream("OrvixEngine.CanvasRenderer::CreateUIVertexStreamInternal");
} // namespace

void CanvasRenderer::SetColor(Color color)
{
    s_SetColor(this, &color);
}

Color CanvasRenderer::GetColor()
{
    Color color{};
    s_GetColor(this, &color);
    return color;
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    s_EnableRectClipping(this, &rect);
}

void CanvasRenderer::DisableRectClipping()
{
    s_DisableRectClipping(this);
}

void CanvasRenderer::set_hasPopInstruction(bool value)
{
    s_SetHasPopInstruction(this, value);
}

int32_t CanvasRenderer::get_materialCount()
{
    return s_GetMaterialCount(this);
}

void CanvasRenderer::set_materialCount(int32_t value)
{
    s_SetMaterialCount(this, value);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    s_SetMaterial(this, material, index);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::set_popMaterialCount(int32_t value)
{
    s_SetPopMaterialCount(this, value);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    s_SetPopMaterial(this, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    s_SetTexture(this, texture);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    s_SetAlphaTexture(this, texture);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    s_SetMesh(this, mesh);
}

void CanvasRenderer::Clear()
{
    s_Clear(this);
}

bool CanvasRenderer::get_cull()
{
    return s_GetCull(this);
}

void CanvasRenderer::set_cull(bool value)
{
    s_SetCull(this, value);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    return s_GetAbsoluteDepth(this);
}

bool CanvasRenderer::get_hasMoved()
{
    return s_GetHasMoved(this);
}

void CanvasRenderer::SplitUIVertexStreams(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                          ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                          ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                          ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                          ManagedValueList<Vector4>* tangents, ManagedValueList<int32_t>* indices)
{
    AddUIVertexStream(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    s_SplitIndicesStreams(verts, indices);
}

void CanvasRenderer::AddUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                       ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                       ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                       ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                       ManagedValueList<Vector4>* tangents)
{
    s_SplitUIVertexStreams(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
}

void CanvasRenderer::CreateUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                          ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                          ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                          ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                          ManagedValueList<Vector4>* tangents, ManagedValueList<int32_t>* indices)
{
    s_CreateUIVertexStream(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents, indices);
}

KestromClass* CanvasRenderer::ManagedClass()
{
    typedef void (CanvasRenderer::*IndexedMaterial)(Material*, int32_t);
    typedef void (CanvasRenderer::*TexturedMaterial)(Material*, Texture*);
    static KestromClass* s_Class =
        ManagedClassDefinition<CanvasRenderer>(UIModuleImage(), "OrvixEngine", "CanvasRenderer",
                                               ManagedClassOf<Component>())
            .Method<&CanvasRenderer::SetColor>("SetColor")
            .Method<&CanvasRenderer::GetColor>("GetColor")
            .Method<&CanvasRenderer::EnableRectClipping>("EnableRectClipping")
            .Method<&CanvasRenderer::DisableRectClipping>("DisableRectClipping")
            .Method<&CanvasRenderer::set_hasPopInstruction>("set_hasPopInstruction")
            .Method<&CanvasRenderer::get_materialCount>("get_materialCount")
            .Method<&CanvasRenderer::set_materialCount>("set_materialCount")
            .Method<static_cast<IndexedMaterial>(&CanvasRenderer::SetMaterial)>("SetMaterial")
            .Method<static_cast<TexturedMaterial>(&CanvasRenderer::SetMaterial)>("SetMaterial")
            .Method<&CanvasRenderer::set_popMaterialCount>("set_popMaterialCount")
            .Method<&CanvasRenderer::SetPopMaterial>("SetPopMaterial")
            .Method<&CanvasRenderer::SetTexture>("SetTexture")
            .Method<&CanvasRenderer::SetAlphaTexture>("SetAlphaTexture")
            .Method<&CanvasRenderer::SetMesh>("SetMesh")
            .Method<&CanvasRenderer::Clear>("Clear")
            .Method<&CanvasRenderer::get_cull>("get_cull")
            .Method<&CanvasRenderer::set_cull>("set_cull")
            .Method<&CanvasRenderer::get_absoluteDepth>("get_absoluteDepth")
            .Method<&CanvasRenderer::get_hasMoved>("get_hasMoved")
            .Method<&CanvasRenderer::SplitUIVertexStreams>("SplitUIVertexStreams")
            .Method<&CanvasRenderer::AddUIVertexStream>("AddUIVertexStream")
            .Method<&CanvasRenderer::CreateUIVertexStream>("CreateUIVertexStream")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_CanvasRendererRegistrar([] { CanvasRenderer::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
