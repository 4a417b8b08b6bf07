// OrvixEngine.Renderer, MeshFilter and LineRenderer's internal calls: materials by slot (per-renderer
// instances for scripts that change them), bounds and sorting, the mesh filter's own mesh, and the
// line's widths, colours and points.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Gradient key times are 16-bit: 65535 is the end of the line.
const uint16_t kGradientEnd = 65535;

// A null native object has to reach the script as a null reference, so a wrapper is looked up or
// made only for a real object.
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// Materials and meshes are handed to the native side as instance IDs, with 0 standing for none. A
// null reference gives 0, so a script that assigns null empties the slot or the mesh instead of
// getting an exception.
int32_t InstanceIDOrZero(ScriptingObjectPtr object)
{
    Object* native = GetNativeOrNull<Object>(object);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Unlike InstanceIDOrZero, this raises when self has no native renderer, so the calls that use it
// can work on the reference without a check of their own.
Renderer& RendererSelf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Renderer>(self);
}

void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    RendererSelf(self).SetEnabled(value);
}

// A script that asks for the material is about to change it: slot 0 becomes this renderer's own copy.
ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    return WrapperOrNull(RendererSelf(self).GetMaterialInstance(0, false));
}

void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Renderer& renderer = RendererSelf(self);
    // Slot 0 is written next, so a renderer without slots gets one first. Taking the larger count
    // keeps the rest: with 3 materials the count stays 3, and slots 1 and 2 are left as they are.
    renderer.SetMaterialCount(std::max<int32_t>(renderer.GetMaterialCount(), 1));
    renderer.SetMaterialID(0, InstanceIDOrZero(value));
}

// Reads the stored ID instead of asking for a material instance, so looking at the shared material
// doesn't give this renderer its own copy.
ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererSelf(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    // The ID is resolved on each read. If the object found is not a Material the cast gives null,
    // and the script sees null.
    return WrapperOrNull(dynamic_object_cast<Material>(Object::IDToPointer(renderer.GetMaterialID(0))));
}

// Each slot goes through GetMaterialInstance, as the single material getter does for slot 0, so
// reading the array makes the whole set this renderer's own. The result is a new managed array:
// changing its elements has no effect on the renderer until the array is assigned back.
ScriptingArrayPtr Renderer_Get_Custom_PropMaterials(ScriptingObjectPtr self)
{
    Renderer& renderer = RendererSelf(self);
    const int32_t count = renderer.GetMaterialCount();
    ScriptingClassPtr materialClass =
        GetScriptingClassFromImage(GetCommonScriptingClasses().engineCoreModuleImage, "OrvixEngine", "Material");
    ScriptingArrayPtr materials = CreateScriptingArray(materialClass, sizeof(void*), uint32_t(count));
    auto* elements = static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(materials, 0, sizeof(void*)));
    for (int32_t i = 0; i < count; ++i)
        elements[i] = WrapperOrNull(renderer.GetMaterialInstance(i, false));
    return materials;
}

void Renderer_Set_Custom_PropMaterials(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Renderer& renderer = RendererSelf(self);
    // Checked before the slot count is touched, so a null array leaves the renderer's materials as
    // they were.
    if (value == nullptr)
        RaiseNullReferenceException("material array is null");
    const int32_t count = static_cast<int32_t>(GetScriptingArrayLength(value));
    auto* elements = static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(value, 0, sizeof(void*)));
    // The slot count follows the array's length, up or down, and has to be set before the loop
    // writes the slots. A renderer with 3 materials given { A, null } ends with 2 slots: A's ID
    // and 0.
    renderer.SetMaterialCount(count);
    for (int32_t i = 0; i < count; ++i)
        renderer.SetMaterialID(i, InstanceIDOrZero(elements[i]));
}

// The box is a struct, so it goes back through the out pointer and not as a return value. It is in
// world space.
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* out)
{
    *out = RendererSelf(self).GetWorldAABB();
}

int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetSortingLayerID();
}

// An ID no sorting layer has is refused with the renderer's error.
void Renderer_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    RendererSelf(self).SetSortingLayerID(value);
}

int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetSortingOrder();
}

void Renderer_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    // The renderer takes the order as 16 bits, so the values that pass through unchanged are
    // -32768 to 32767.
    RendererSelf(self).SetSortingOrder(static_cast<int16_t>(value));
}

ScriptingObjectPtr MeshFilter_Get_Custom_PropMesh(ScriptingObjectPtr self)
{
    // The filter chooses the mesh a script gets, so the getter can return another mesh than the
    // one whose ID the setter stored.
    return WrapperOrNull(GetNativeOrRaise<MeshFilter>(self).GetMeshForScript());
}

void MeshFilter_Set_Custom_PropMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    GetNativeOrRaise<MeshFilter>(self).SetMesh(InstanceIDOrZero(value));
}

LineRenderer& LineSelf(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LineRenderer>(self);
}

// Widths are stored over the multiplier. A curve without keys gets its first key here.
void LineRenderer_Set_Custom_PropStartWidth(ScriptingObjectPtr self, float value)
{
    LineParameters& parameters = LineSelf(self).EditParameters();
    // The line's multiplier scales the curve, so it is divided out here: with a multiplier of 2, a
    // start width of 1 is stored as 0.5.
    const float width = value / parameters.widthMultiplier;
    // Only the first key is touched. On a curve that has keys its value changes while its time and
    // the other keys stay, so the rest of the shape is kept.
    if (parameters.widthCurve.GetKeyCount() == 0)
        parameters.widthCurve.AddKey(AnimationCurve::Keyframe(0.0f, width));
    else
        parameters.widthCurve.GetKey(0).value = width;
    // GetKey hands out a reference and the value is written straight into the key, so the curve
    // has to be told that what it cached no longer holds.
    parameters.widthCurve.InvalidateCache();
}

void LineRenderer_Set_Custom_PropEndWidth(ScriptingObjectPtr self, float value)
{
    LineParameters& parameters = LineSelf(self).EditParameters();
    const float width = value / parameters.widthMultiplier;
    AnimationCurve& curve = parameters.widthCurve;
    // With two keys or more the last one is the end of the line, and it keeps its time. With
    // fewer, a key at time 1 is added, so a lone start key is not overwritten by the end width.
    if (curve.GetKeyCount() > 1)
        curve.GetKey(curve.GetKeyCount() - 1).value = width;
    else
        curve.AddKey(AnimationCurve::Keyframe(1.0f, width));
    curve.InvalidateCache();
}

// Rounds a colour to the steps of an 8-bit channel and returns it as floats, so the gradient holds
// only values of the form n / 255. A channel of 0.5 becomes 128 / 255, about 0.502.
ColorRGBA EightBit(const ColorRGBA& color)
{
    const PackedColorRGBA packed = PackedColorRGBA::FromColorRGBA(color);
    return ColorRGBA(packed.r / 255.0f, packed.g / 255.0f, packed.b / 255.0f, packed.a / 255.0f);
}

void LineRenderer_CUSTOM_INTERNAL_set_startColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Gradient& gradient = LineSelf(self).EditParameters().colorGradient;
    const ColorRGBA color = EightBit(*value);
    // Colour key 0 and alpha key 0 share this entry, r, g and b for the one and a for the other,
    // so a single assignment sets both.
    gradient.m_Keys[0] = color;
}

// Colour keys and alpha keys are counted and timed apart but live in the same m_Keys entries. The
// last key of each kind can therefore sit at a different index: with 2 colour keys and 3 alpha
// keys, r, g and b go to entry 1 and a goes to entry 2.
void LineRenderer_CUSTOM_INTERNAL_set_endColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Gradient& gradient = LineSelf(self).EditParameters().colorGradient;
    if (gradient.m_NumColorKeys < 2)
    {
        // The new colour key starts as a copy of the first, but keeps entry 1's alpha, which may
        // already belong to a second alpha key.
        gradient.m_Keys[1] =
            ColorRGBA(gradient.m_Keys[0].r, gradient.m_Keys[0].g, gradient.m_Keys[0].b, gradient.m_Keys[1].a);
        gradient.m_ColorTimes[1] = kGradientEnd;
        gradient.m_NumColorKeys = 2;
    }
    if (gradient.m_NumAlphaKeys < 2)
    {
        // The same step for alpha: only a is written, so the colour in entry 1 survives.
        gradient.m_Keys[1].a = gradient.m_Keys[0].a;
        gradient.m_AlphaTimes[1] = kGradientEnd;
        gradient.m_NumAlphaKeys = 2;
    }
    const ColorRGBA color = EightBit(*value);
    // Both counts are at least 2 by now, so the end colour can't land on entry 0 and change the
    // start of the line.
    ColorRGBA& lastColor = gradient.m_Keys[gradient.m_NumColorKeys - 1];
    lastColor.r = color.r;
    lastColor.g = color.g;
    lastColor.b = color.b;
    gradient.m_Keys[gradient.m_NumAlphaKeys - 1].a = color.a;
}

// A negative count is reported by the line and taken as 0.
void LineRenderer_Set_Custom_PropPositionCount(ScriptingObjectPtr self, int32_t value)
{
    LineSelf(self).SetPositionCount(value);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3f* position)
{
    LineSelf(self).SetPosition(index, *position);
}
} // namespace

// Pairs each full managed name with its function. The name has to match the managed declaration
// exactly, and the function's parameters have to match what the managed side passes. The INTERNAL_
// entries are the ones that take a box, colour or vector by pointer.
std::vector<InternalCallEntry> GetRendererInternalCalls()
{
    return {
        InternalCallOf("OrvixEngine.Renderer::set_enabled", &Renderer_Set_Custom_PropEnabled),
        InternalCallOf("OrvixEngine.Renderer::get_material", &Renderer_Get_Custom_PropMaterial),
        InternalCallOf("OrvixEngine.Renderer::set_material", &Renderer_Set_Custom_PropMaterial),
        InternalCallOf("OrvixEngine.Renderer::get_sharedMaterial", &Renderer_Get_Custom_PropSharedMaterial),
        InternalCallOf("OrvixEngine.Renderer::get_materials", &Renderer_Get_Custom_PropMaterials),
        InternalCallOf("OrvixEngine.Renderer::set_materials", &Renderer_Set_Custom_PropMaterials),
        InternalCallOf("OrvixEngine.Renderer::INTERNAL_get_bounds", &Renderer_CUSTOM_INTERNAL_get_bounds),
        InternalCallOf("OrvixEngine.Renderer::get_sortingLayerID", &Renderer_Get_Custom_PropSortingLayerID),
        InternalCallOf("OrvixEngine.Renderer::set_sortingLayerID", &Renderer_Set_Custom_PropSortingLayerID),
        InternalCallOf("OrvixEngine.Renderer::get_sortingOrder", &Renderer_Get_Custom_PropSortingOrder),
        InternalCallOf("OrvixEngine.Renderer::set_sortingOrder", &Renderer_Set_Custom_PropSortingOrder),
        InternalCallOf("OrvixEngine.MeshFilter::get_mesh", &MeshFilter_Get_Custom_PropMesh),
        InternalCallOf("OrvixEngine.MeshFilter::set_mesh", &MeshFilter_Set_Custom_PropMesh),
        InternalCallOf("OrvixEngine.LineRenderer::set_startWidth", &LineRenderer_Set_Custom_PropStartWidth),
        InternalCallOf("OrvixEngine.LineRenderer::set_endWidth", &LineRenderer_Set_Custom_PropEndWidth),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_set_startColor",
                       &LineRenderer_CUSTOM_INTERNAL_set_startColor),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_set_endColor", &LineRenderer_CUSTOM_INTERNAL_set_endColor),
        InternalCallOf("OrvixEngine.LineRenderer::set_positionCount", &LineRenderer_Set_Custom_PropPositionCount),
        InternalCallOf("OrvixEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                       &LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition),
    };
}
