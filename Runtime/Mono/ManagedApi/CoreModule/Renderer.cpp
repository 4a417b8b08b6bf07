// The renderers' and the mesh filter's calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Forwards renderer, line renderer and mesh filter members to engine functions bound by name. No
// values are cached on this side, so each getter asks the engine again and each setter takes its
// value straight there. Plain numbers and object references are passed directly, while bounds,
// colours and positions travel through pointers. The class records at the end publish the methods
// to scripts, with the two concrete renderers built on Renderer and the mesh filter directly on
// Component.
const InstanceInternalCall<void(Renderer*, bool)> s_SetEnabled("OrvixEngine.Renderer::set_enabled");
const InstanceInternalCall<Material*(Renderer*)> s_GetMaterial("OrvixEngine.Renderer::get_material");
const InstanceInternalCall<void(Renderer*, Material*)> s_SetMaterial("OrvixEngine.Renderer::set_material");
const InstanceInternalCall<Material*(Renderer*)> s_GetSharedMaterial("OrvixEngine.Renderer::get_sharedMaterial");
const InstanceInternalCall<ManagedArray<Material*>*(Renderer*)> s_GetMaterials("OrvixEngine.Renderer::get_materials");
const InstanceInternalCall<void(Renderer*, ManagedArray<Material*>*)>
    s_SetMaterials("OrvixEngine.Renderer::set_materials");
// The result comes back through the Bounds pointer, so the call itself returns nothing; get_bounds
// turns it into a return value.
const InstanceInternalCall<void(Renderer*, Bounds*)> s_GetBounds("OrvixEngine.Renderer::INTERNAL_get_bounds");
const InstanceInternalCall<int32_t(Renderer*)> s_GetSortingLayerID("OrvixEngine.Renderer::get_sortingLayerID");
const InstanceInternalCall<void(Renderer*, int32_t)> s_SetSortingLayerID("OrvixEngine.Renderer::set_sortingLayerID");
const InstanceInternalCall<int32_t(Renderer*)> s_GetSortingOrder("OrvixEngine.Renderer::get_sortingOrder");
const InstanceInternalCall<void(Renderer*, int32_t)> s_SetSortingOrder("OrvixEngine.Renderer::set_sortingOrder");
const InstanceInternalCall<void(LineRenderer*, float)> s_SetStartWidth("OrvixEngine.LineRenderer::set_startWidth");
const InstanceInternalCall<void(LineRenderer*, float)> s_SetEndWidth("OrvixEngine.LineRenderer::set_endWidth");
// The colour setters take a pointer, unlike the width setters above, so the wrappers pass the
// address of their own parameter.
const InstanceInternalCall<void(LineRenderer*, Color*)>
    s_SetStartColor("OrvixEngine.LineRenderer::INTERNAL_set_startColor");
const InstanceInternalCall<void(LineRenderer*, Color*)>
    s_SetEndColor("OrvixEngine.LineRenderer::INTERNAL_set_endColor");
const InstanceInternalCall<void(LineRenderer*, int32_t)>
    s_SetPositionCount("OrvixEngine.LineRenderer::set_positionCount");
// Declared as a plain InternalCall, unlike the other entries in this table, with the line renderer
// as an ordinary first argument.
const InternalCall<void(LineRenderer*, int32_t, Vector3*)>
    s_SetPosition("OrvixEngine.LineRenderer::INTERNAL_CALL_SetPosition");
const InstanceInternalCall<Mesh*(MeshFilter*)> s_GetMesh("OrvixEngine.MeshFilter::get_mesh");
const InstanceInternalCall<void(MeshFilter*, Mesh*)> s_SetMesh("OrvixEngine.MeshFilter::set_mesh");
} // namespace

void Renderer::set_enabled(bool value)
{
    s_SetEnabled(this, value);
}

// Reading this can change the renderer, because slot 0 may be given its own copy. Use
// get_sharedMaterial to look at the material without that effect.
Material* Renderer::get_material()
{
    return s_GetMaterial(this);
}

void Renderer::set_material(Material* value)
{
    s_SetMaterial(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    return s_GetSharedMaterial(this);
}

ManagedArray<Material*>* Renderer::get_materials()
{
    return s_GetMaterials(this);
}

// Null is not filtered here; the array goes to the engine as given, and the exception for a null
// one comes from that call.
void Renderer::set_materials(ManagedArray<Material*>* value)
{
    s_SetMaterials(this, value);
}

Bounds Renderer::get_bounds()
{
    // Value-initialised first, so the returned bounds never hold leftover stack contents, even if
    // the call were to write nothing.
    Bounds bounds{};
    s_GetBounds(this, &bounds);
    return bounds;
}

int32_t Renderer::get_sortingLayerID()
{
    return s_GetSortingLayerID(this);
}

// The ID is passed on unchecked; a refused one shows up as the engine's error, not as a return
// value.
void Renderer::set_sortingLayerID(int32_t value)
{
    s_SetSortingLayerID(this, value);
}

int32_t Renderer::get_sortingOrder()
{
    return s_GetSortingOrder(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    s_SetSortingOrder(this, value);
}

void LineRenderer::set_startWidth(float value)
{
    s_SetStartWidth(this, value);
}

void LineRenderer::set_endWidth(float value)
{
    s_SetEndWidth(this, value);
}

void LineRenderer::set_startColor(Color value)
{
    // The parameter is this function's own copy, so its address is valid only until the call
    // returns.
    s_SetStartColor(this, &value);
}

void LineRenderer::set_endColor(Color value)
{
    s_SetEndColor(this, &value);
}

// Set the count before filling in points: a count of 3 makes indexes 0 to 2 usable, and
// SetPosition stores nothing outside that range.
void LineRenderer::set_positionCount(int32_t value)
{
    s_SetPositionCount(this, value);
}

void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    // The index is handed over unchecked, and the position goes by address because the engine
    // function takes a pointer.
    s_SetPosition(this, index, &position);
}

// As with get_material, a read can make a copy, after which the filter no longer refers to the
// shared mesh.
Mesh* MeshFilter::get_mesh()
{
    return s_GetMesh(this);
}

void MeshFilter::set_mesh(Mesh* value)
{
    s_SetMesh(this, value);
}

KestromClass* Renderer::ManagedClass()
{
    // The parent class is asked for while this record is being built, so Component's record exists
    // before Renderer's is finished. The strings are the names scripts see and must stay paired
    // with the right member pointers.
    static KestromClass* s_Class =
        ManagedClassDefinition<Renderer>(CoreModuleImage(), "OrvixEngine", "Renderer", ManagedClassOf<Component>())
            .Method<&Renderer::set_enabled>("set_enabled")
            .Method<&Renderer::get_material>("get_material")
            .Method<&Renderer::set_material>("set_material")
            .Method<&Renderer::get_sharedMaterial>("get_sharedMaterial")
            .Method<&Renderer::get_materials>("get_materials")
            .Method<&Renderer::set_materials>("set_materials")
            .Method<&Renderer::get_bounds>("get_bounds")
            .Method<&Renderer::get_sortingLayerID>("get_sortingLayerID")
            .Method<&Renderer::set_sortingLayerID>("set_sortingLayerID")
            .Method<&Renderer::get_sortingOrder>("get_sortingOrder")
            .Method<&Renderer::set_sortingOrder>("set_sortingOrder")
            .Done();
    return s_Class;
}

KestromClass* MeshRenderer::ManagedClass()
{
    // Adds no methods of its own; the record gives scripts a separate type that inherits
    // everything registered on Renderer.
    static KestromClass* s_Class = ManagedClassDefinition<MeshRenderer>(CoreModuleImage(), "OrvixEngine",
                                                                        "MeshRenderer", ManagedClassOf<Renderer>())
                                       .Done();
    return s_Class;
}

KestromClass* LineRenderer::ManagedClass()
{
    // Only the line-specific members are listed, since enabling, materials, bounds and sorting
    // come from Renderer.
    static KestromClass* s_Class = ManagedClassDefinition<LineRenderer>(CoreModuleImage(), "OrvixEngine",
                                                                        "LineRenderer", ManagedClassOf<Renderer>())
                                       .Method<&LineRenderer::set_startWidth>("set_startWidth")
                                       .Method<&LineRenderer::set_endWidth>("set_endWidth")
                                       .Method<&LineRenderer::set_startColor>("set_startColor")
                                       .Method<&LineRenderer::set_endColor>("set_endColor")
                                       .Method<&LineRenderer::set_positionCount>("set_positionCount")
                                       .Method<&LineRenderer::SetPosition>("SetPosition")
                                       .Done();
    return s_Class;
}

KestromClass* MeshFilter::ManagedClass()
{
    // Derives from Component rather than Renderer, so the material and sorting members do not
    // apply to a mesh filter.
    static KestromClass* s_Class =
        ManagedClassDefinition<MeshFilter>(CoreModuleImage(), "OrvixEngine", "MeshFilter", ManagedClassOf<Component>())
            .Method<&MeshFilter::get_mesh>("get_mesh")
            .Method<&MeshFilter::set_mesh>("set_mesh")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_RendererRegistrar(
    []
    {
        // Renderer comes first because the next two classes name it as their parent.
        Renderer::ManagedClass();
        MeshRenderer::ManagedClass();
        LineRenderer::ManagedClass();
        MeshFilter::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
