#pragma once
// OrvixEngine.CanvasRenderer: the geometry, colour, materials, textures and clipping one UI graphic
// hands its canvas, each member one internal call; and the static conversions between a list of UI
// vertices and one list per channel, which overwrite the lists they fill in place.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIVertex.h"

namespace OrvixEngine
{
struct CanvasRenderer : Component
{
    static KestromClass* ManagedClass();

    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    // An index outside the slots logs "Failed setting material. Index is out of bounds." and
    // changes nothing.
    void SetMaterial(Material* material, int32_t index);
    // At least one slot, the material in slot 0, then the texture; other slots are kept.
    void SetMaterial(Material* material, Texture* texture);
    void set_popMaterialCount(int32_t value);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    // No mesh, white, no materials, no textures.
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    // -1 while the renderer belongs to no canvas.
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    // Each channel list gets one entry per vertex; indices become 0 .. n - 1.
    static void SplitUIVertexStreams(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                     ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                     ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                     ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                     ManagedValueList<Vector4>* tangents, ManagedValueList<int32_t>* indices);
    // The split without the index list.
    static void AddUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                  ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                  ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                  ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                  ManagedValueList<Vector4>* tangents);
    // One vertex per index, taking every channel's element at that index.
    static void CreateUIVertexStream(ManagedValueList<UIVertex>* verts, ManagedValueList<Vector3>* positions,
                                     ManagedValueList<Color32>* colors, ManagedValueList<Vector2>* uv0S,
                                     ManagedValueList<Vector2>* uv1S, ManagedValueList<Vector2>* uv2S,
                                     ManagedValueList<Vector2>* uv3S, ManagedValueList<Vector3>* normals,
                                     ManagedValueList<Vector4>* tangents, ManagedValueList<int32_t>* indices);
};
} // namespace OrvixEngine
