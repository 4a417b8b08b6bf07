#pragma once
// OrvixEngine.Renderer and the renderers scripts drive (MeshRenderer, LineRenderer), and
// OrvixEngine.MeshFilter. Asking a renderer for its material makes slot 0 its own copy (named
// " (Instance)"), so a tint changes this renderer alone; the shared material is left as stored.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct Renderer : Component
{
    static KestromClass* ManagedClass();

    void set_enabled(bool value);
    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    ManagedArray<Material*>* get_materials();
    // Raises NullReferenceException "material array is null" for null; null elements empty their slots.
    void set_materials(ManagedArray<Material*>* value);
    Bounds get_bounds();
    // An ID no sorting layer has is refused with an error.
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

struct MeshRenderer : Renderer
{
    static KestromClass* ManagedClass();
};

struct LineRenderer : Renderer
{
    static KestromClass* ManagedClass();

    void set_startWidth(float value);
    void set_endWidth(float value);
    void set_startColor(Color value);
    void set_endColor(Color value);
    // A negative count is logged and taken as 0.
    void set_positionCount(int32_t value);
    // An index outside the points is logged and nothing is stored.
    void SetPosition(int32_t index, Vector3 position);
};

struct MeshFilter : Component
{
    static KestromClass* ManagedClass();

    // The filter's own mesh: a shared one is copied on first access.
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
};
} // namespace OrvixEngine
