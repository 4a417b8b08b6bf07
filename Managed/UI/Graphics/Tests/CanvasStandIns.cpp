/*
 * Answers the engine's internal calls for canvas renderers, meshes, textures and the UI profiler
 * from tables in memory, keyed by the managed wrapper's address, so that a test can read back what
 * the UI code sent. RegisterCanvasStandIns has to run first: it keeps the native object that new
 * wrappers are pointed at and binds the functions by name. Writing a mesh records its vertex
 * count, and SetMesh copies that count into the renderer's state, from which LastMeshVertices
 * reads it. ClearCanvasStandIns empties the tables, while ResetPackageStatics drops the UI
 * package's own statics and leaves the tables alone.
 */
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"

#include <unordered_map>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

namespace UITest
{
using OrvixEngine::CanvasRenderer;
using OrvixEngine::Color;
using OrvixEngine::Rect;
using OrvixEngine::RectTransform;
using OrvixEngine::Texture;
using OrvixEngine::Vector2;

namespace
{
// Lookups go through operator[], so asking about a renderer with no entry adds one with
// RendererState's defaults. The keys are bare addresses and keep no object alive. References to
// entries survive later insertions, but not a clear of the table.
std::unordered_map<const KestromObject*, RendererState>& Renderers()
{
    static std::unordered_map<const KestromObject*, RendererState> s_Renderers;
    return s_Renderers;
}
std::unordered_map<const KestromObject*, std::pair<int32_t, int32_t>>& TextureSizes()
{
    static std::unordered_map<const KestromObject*, std::pair<int32_t, int32_t>> s_Sizes;
    return s_Sizes;
}
std::unordered_map<const KestromObject*, int32_t>& MeshVertices()
{
    static std::unordered_map<const KestromObject*, int32_t> s_Vertices;
    return s_Vertices;
}
// The native object stand-in wrappers point at: any live object serves (its own wrapper is another).
::Object* s_StandInNative = nullptr;

bool GetCull(CanvasRenderer* r)
{
    return Renderers()[r].cull;
}
void SetCull(CanvasRenderer* r, bool value)
{
    Renderers()[r].cull = value;
}
int32_t GetDepth(CanvasRenderer* r)
{
    return Renderers()[r].depth;
}
// None of the registered calls lowers this flag, so a renderer reports that it moved until a test
// changes the state through RendererStateOf.
bool GetMoved(CanvasRenderer* r)
{
    return Renderers()[r].moved;
}
// Takes the count as it stands at this moment: a mesh written with 4 vertices leaves
// lastMeshVertices at 4 even if MeshClear later puts the mesh's own entry back to 0. This matters
// when one mesh is refilled for several renderers.
void SetMesh(CanvasRenderer* r, OrvixEngine::Mesh* mesh)
{
    RendererState& state = Renderers()[r];
    ++state.meshesSet;
    state.lastMeshVertices = MeshVertices()[mesh];
}
// Counts the call and changes nothing else, so meshesSet and lastMeshVertices still tell what was
// sent before the clear.
void ClearRenderer(CanvasRenderer* r)
{
    ++Renderers()[r].clears;
}
void SetMaterialCount(CanvasRenderer*, int32_t) {}
void SetMaterial(CanvasRenderer* r, OrvixEngine::Material*, int32_t)
{
    ++Renderers()[r].materialsSet;
}
void SetTexture(CanvasRenderer*, Texture*) {}
void EnableClipping(CanvasRenderer* r, Rect* rect)
{
    Renderers()[r].clipping = true;
    Renderers()[r].clipRect = *rect;
}
// clipRect keeps the last rectangle, so it means something only while clipping is true.
void DisableClipping(CanvasRenderer* r)
{
    Renderers()[r].clipping = false;
}
void GetColor(CanvasRenderer* r, Color* color)
{
    *color = Renderers()[r].color;
}
void SetColor(CanvasRenderer* r, Color* color)
{
    Renderers()[r].color = *color;
}

void MeshCreate(OrvixEngine::Mesh* mesh)
{
    mesh->m_CachedPointer = s_StandInNative;
}
bool MeshCanAccess(OrvixEngine::Mesh*)
{
    return true;
}
int32_t MeshSubMeshes(OrvixEngine::Mesh*)
{
    return 1;
}
void MeshClear(OrvixEngine::Mesh* mesh, bool)
{
    MeshVertices()[mesh] = 0;
}
// Channel 0 is the positions.
void MeshSetChannel(OrvixEngine::Mesh* mesh, int32_t channel, int32_t, int32_t, KestromArray*, int32_t count)
{
    // The positions set the vertex count; the other channels pass through without effect, whatever
    // their length.
    if (channel == 0)
        MeshVertices()[mesh] = count;
}
void MeshSetStreams(OrvixEngine::Mesh* mesh, KestromArray*, KestromArray*, KestromArray*, KestromArray*, KestromArray*,
                    KestromArray*, KestromArray*, KestromArray*, int32_t vertexCount, KestromArray*, int32_t)
{
    MeshVertices()[mesh] = vertexCount;
}
// Hands back the list's own backing array, not a copy. The int32_t stands for any element type:
// just the _items pointer is read, which relies on its place in the list being the same for each
// T.
KestromArray* MeshExtract(KestromObject* list)
{
    return static_cast<ManagedValueList<int32_t>*>(list)->_items;
}
void MeshSetTriangles(OrvixEngine::Mesh*, int32_t, KestromArray*, int32_t, bool) {}
void MeshBounds(OrvixEngine::Mesh*) {}

int32_t TextureWidth(Texture* texture)
{
    return TextureSizes()[texture].first;
}
int32_t TextureHeight(Texture* texture)
{
    return TextureSizes()[texture].second;
}
// A 16 by 16 texture gives 0.0625 on both axes. The size must be recorded and nonzero, because it
// is the divisor.
void TexelSize(Texture* texture, Vector2* size)
{
    const auto& wh = TextureSizes()[texture];
    *size = Vector2{1.0f / float(wh.first), 1.0f / float(wh.second)};
}
Texture* NoWhiteTexture()
{
    return nullptr;
}
OrvixEngine::Material* NoDefaultMaterial()
{
    return nullptr;
}
void Sample(int32_t) {}
void Marker(KestromString*, OrvixEngine::Object*)
{
    ++ProfilerMarkers();
}
// All four edges count as inside: with m_XMin at -20 and a width of 40, x = 20 is contained and x
// = 20.5 is not. The camera is ignored because the point is already taken as local.
bool ContainsLocalPoint(RectTransform* rect, Vector2* point, OrvixEngine::Camera*)
{
    const Rect r = rect->get_rect();
    return point->x >= r.m_XMin && point->x <= r.m_XMin + r.m_Width && point->y >= r.m_YMin &&
           point->y <= r.m_YMin + r.m_Height;
}

// The vertex streams: one list per channel to a list of vertices and back, as the engine's
// canvas renderer converts them.
using OrvixEngine::Color32;
using OrvixEngine::UIVertex;
using OrvixEngine::Vector3;
using OrvixEngine::Vector4;
template <class T> ManagedValueList<T>* ListOf(KestromObject* list)
{
    return static_cast<ManagedValueList<T>*>(list);
}
// Makes no comparison with the list's count, so i must already be below it.
template <class T> T At(KestromObject* list, int32_t i)
{
    return ListOf<T>(list)->_items->Elements()[i];
}
void SplitStreams(KestromObject* verts, KestromObject* positions, KestromObject* colors, KestromObject* uv0,
                  KestromObject* uv1, KestromObject* uv2, KestromObject* uv3, KestromObject* normals,
                  KestromObject* tangents)
{
    KestromObject* channels[] = {positions, colors, uv0, uv1, uv2, uv3, normals, tangents};
    // The eight lists have different element types but are cleared through the same int32_t view,
    // which holds as long as Clear does not depend on the element type.
    for (KestromObject* channel : channels)
        ListOf<int32_t>(channel)->Clear();
    for (int32_t i = 0; i < ListOf<UIVertex>(verts)->get_Count(); ++i)
    {
        const UIVertex v = At<UIVertex>(verts, i);
        ListOf<Vector3>(positions)->Add(v.position);
        ListOf<Color32>(colors)->Add(v.color);
        ListOf<Vector2>(uv0)->Add(v.uv0);
        ListOf<Vector2>(uv1)->Add(v.uv1);
        ListOf<Vector2>(uv2)->Add(v.uv2);
        ListOf<Vector2>(uv3)->Add(v.uv3);
        ListOf<Vector3>(normals)->Add(v.normal);
        ListOf<Vector4>(tangents)->Add(v.tangent);
    }
}
// The input already has one vertex per triangle corner, so the indices simply count up: 6 vertices
// give 0 to 5. CreateStream undoes the split by following these indices.
void SplitIndices(KestromObject* verts, KestromObject* indices)
{
    ListOf<int32_t>(indices)->Clear();
    for (int32_t i = 0; i < ListOf<UIVertex>(verts)->get_Count(); ++i)
        ListOf<int32_t>(indices)->Add(i);
}
// Writes one vertex per index, so a vertex that several triangles share is repeated: 4 vertices
// with indices 0, 1, 2, 2, 3, 0 become 6 entries, and vertices 0 and 2 appear twice.
void CreateStream(KestromObject* verts, KestromObject* positions, KestromObject* colors, KestromObject* uv0,
                  KestromObject* uv1, KestromObject* uv2, KestromObject* uv3, KestromObject* normals,
                  KestromObject* tangents, KestromObject* indices)
{
    ListOf<UIVertex>(verts)->Clear();
    for (int32_t n = 0; n < ListOf<int32_t>(indices)->get_Count(); ++n)
    {
        const int32_t i = At<int32_t>(indices, n);
        UIVertex v{};
        v.position = At<Vector3>(positions, i);
        v.color = At<Color32>(colors, i);
        v.uv0 = At<Vector2>(uv0, i);
        v.uv1 = At<Vector2>(uv1, i);
        v.uv2 = At<Vector2>(uv2, i);
        v.uv3 = At<Vector2>(uv3, i);
        v.normal = At<Vector3>(normals, i);
        v.tangent = At<Vector4>(tangents, i);
        ListOf<UIVertex>(verts)->Add(v);
    }
}

// The binding is by name. Nothing here compares the function's parameters with what the managed
// side passes, so the two have to be kept in step by hand.
template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, function);
}

} // namespace

::Object* StandInNative()
{
    return s_StandInNative;
}

::GameObject* NewRectNative(const char* name)
{
    // Both objects get their defaults before anything else touches them, and the rect transform is
    // attached last, once it is complete.
    auto* native = static_cast<::GameObject*>(::Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                ::GameObject::GetClassTypeRecord(), 0, kMemBaseObject,
                                                                kCreateObjectDefault));
    native->SetDefaultValues();
    native->SetName(name);
    auto* rect = static_cast<UI::RectTransform*>(::Object::Produce(UI::RectTransform::GetClassTypeRecord(),
                                                                   UI::RectTransform::GetClassTypeRecord(), 0,
                                                                   kMemBaseObject, kCreateObjectDefault));
    rect->SetDefaultValues();
    native->AddComponentInternal(rect);
    return native;
}

// The object is borrowed, not owned: it has to stay alive as long as wrappers made here point at
// it.
void RegisterCanvasStandIns(::Object* standInNative)
{
    s_StandInNative = standInNative;
    Register("OrvixEngine.CanvasRenderer::get_cull", &GetCull);
    Register("OrvixEngine.CanvasRenderer::set_cull", &SetCull);
    Register("OrvixEngine.CanvasRenderer::get_absoluteDepth", &GetDepth);
    Register("OrvixEngine.CanvasRenderer::get_hasMoved", &GetMoved);
    Register("OrvixEngine.CanvasRenderer::SetMesh", &SetMesh);
    Register("OrvixEngine.CanvasRenderer::Clear", &ClearRenderer);
    Register("OrvixEngine.CanvasRenderer::set_materialCount", &SetMaterialCount);
    Register("OrvixEngine.CanvasRenderer::SetMaterial", &SetMaterial);
    Register("OrvixEngine.CanvasRenderer::SetTexture", &SetTexture);
    Register("OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", &EnableClipping);
    Register("OrvixEngine.CanvasRenderer::DisableRectClipping", &DisableClipping);
    Register("OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor", &GetColor);
    Register("OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor", &SetColor);
    Register("OrvixEngine.Mesh::Internal_Create", &MeshCreate);
    Register("OrvixEngine.Mesh::get_canAccess", &MeshCanAccess);
    Register("OrvixEngine.Mesh::get_subMeshCount", &MeshSubMeshes);
    Register("OrvixEngine.Mesh::ClearImpl", &MeshClear);
    Register("OrvixEngine.Mesh::SetArrayForChannelImpl", &MeshSetChannel);
    Register("OrvixEngine.Mesh::SetVertexStreamsImpl", &MeshSetStreams);
    Register("OrvixEngine.Mesh::ExtractArrayFromList", &MeshExtract);
    Register("OrvixEngine.Mesh::SetTrianglesImpl", &MeshSetTriangles);
    Register("OrvixEngine.Mesh::RecalculateBoundsImpl", &MeshBounds);
    Register("OrvixEngine.CanvasRenderer::SplitUIVertexStreamsInternal", &SplitStreams);
    Register("OrvixEngine.CanvasRenderer::SplitIndicesStreamsInternal", &SplitIndices);
    Register("OrvixEngine.CanvasRenderer::CreateUIVertexStreamInternal", &CreateStream);
    Register("OrvixEngine.Texture::Internal_GetWidth", &TextureWidth);
    Register("OrvixEngine.Texture::Internal_GetHeight", &TextureHeight);
    Register("OrvixEngine.Texture::INTERNAL_get_texelSize", &TexelSize);
    Register("OrvixEngine.Texture2D::get_whiteTexture", &NoWhiteTexture);
    Register("OrvixEngine.Canvas::GetDefaultCanvasMaterial", &NoDefaultMaterial);
    Register("OrvixEngine.UISystemProfilerApi::BeginSample", &Sample);
    Register("OrvixEngine.UISystemProfilerApi::EndSample", &Sample);
    Register("OrvixEngine.UISystemProfilerApi::AddMarker", &Marker);
    Register("OrvixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint", &ContainsLocalPoint);
}

int32_t& ProfilerMarkers()
{
    static int32_t s_Markers = 0;
    return s_Markers;
}

void ResetPackageStatics()
{
    ProfilerMarkers() = 0;
    OrvixEngine::UI::Selectable::ResetStatics();
    OrvixEngine::UI::CanvasRebuildRegistry::ResetStatics();
    OrvixEngine::UI::ClipRegionRegistry::ResetStatics();
    OrvixEngine::UI::CanvasGraphicRegistry::ResetStatics();
    OrvixEngine::UI::LayoutRebuildQueue::ResetStatics();
    OrvixEngine::UI::Graphic::ResetStatics();
    OrvixEngine::UI::Shadow::ResetStatics();
    OrvixEngine::UI::GraphicRaycaster::ResetStatics();
}

// Keys are addresses, so an entry left behind would be picked up by a later object allocated at
// the same place. References obtained from RendererStateOf are dangling after this call. The
// registered calls and the native pointer stay in force.
void ClearCanvasStandIns()
{
    Renderers().clear();
    TextureSizes().clear();
    MeshVertices().clear();
}

RendererState& RendererStateOf(const CanvasRenderer* renderer)
{
    return Renderers()[renderer];
}

int32_t LastMeshVertices(const CanvasRenderer* renderer)
{
    return RendererStateOf(renderer).lastMeshVertices;
}

CanvasRenderer* NewStandInRenderer()
{
    auto* renderer = static_cast<CanvasRenderer*>(KestromAllocateObject(CanvasRenderer::ManagedClass()));
    renderer->m_CachedPointer = s_StandInNative;
    // Assigned, not just looked up, so state left under a reused address cannot leak into the new
    // renderer.
    Renderers()[renderer] = RendererState{};
    return renderer;
}

Texture* NewStandInTexture(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture*>(KestromAllocateObject(OrvixEngine::Texture2D::ManagedClass()));
    texture->m_CachedPointer = s_StandInNative;
    TextureSizes()[texture] = {width, height};
    return texture;
}
} // namespace UITest
