// The Canvas and CanvasGroup internal calls (see CanvasBindings.h).
#include "Modules/UI/Bindings/CanvasBindings.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using UI::Canvas;
using UI::CanvasGroup;

// Carries managed property reads and writes over to native canvases and canvas groups. An instance
// call resolves its wrapper first and then makes one native call or field read, so nothing is read
// or changed when the wrapper is null or dead. Objects cross the boundary as wrappers and are
// turned into native pointers or instance IDs on the way in and back into wrappers on the way out.
// No state is kept here; managed code reaches these functions through the name table at the end,
// once it has been registered.
int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetRenderMode();
}

// The mode arrives as a plain integer and is handed on without a range check at this level.
void Canvas_Set_Custom_PropRenderMode(ScriptingObjectPtr self, int32_t mode)
{
    GetNativeOrRaise<Canvas>(self).SetRenderMode(mode);
}

bool Canvas_Get_Custom_PropIsRootCanvas(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).IsRootCanvas();
}

ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(ScriptingObjectPtr self)
{
    // The canvas holds its camera as an instance ID rather than a pointer, so the camera is looked
    // up again on each read. ID 0 means no camera and skips the lookup.
    const int32_t id = GetNativeOrRaise<Canvas>(self).GetWorldCamera();
    // The cast turns an ID that names some other kind of object into null, which managed code sees
    // as no camera.
    return GetOrCreateScriptingWrapper(id != 0 ? dynamic_object_cast<Camera>(Object::IDToPointer(id)) : nullptr);
}

void Canvas_Set_Custom_PropWorldCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    // The canvas is resolved before the camera, so a dead canvas raises even when the camera
    // passed is null.
    Canvas& canvas = GetNativeOrRaise<Canvas>(self);
    // Unlike self, the camera may be null or dead without raising, because clearing the reference
    // is a valid request.
    const Camera* native = GetNativeOrNull<Camera>(camera);
    // 0 is the same value the getter takes to mean no camera.
    canvas.SetWorldCamera(native != nullptr ? native->GetInstanceID() : 0);
}

float Canvas_Get_Custom_PropScaleFactor(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetScaleFactor();
}

void Canvas_Set_Custom_PropScaleFactor(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<Canvas>(self).SetScaleFactor(value);
}

float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetReferencePixelsPerUnit();
}

void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<Canvas>(self).SetReferencePixelsPerUnit(value);
}

bool Canvas_Get_Custom_PropPixelPerfect(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetPixelPerfect();
}

// The order belongs to the manager's list and not to the canvas, so it can change without this
// canvas being touched.
int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self)
{
    // Resolved before the manager is asked for, so a dead wrapper raises whether or not a manager
    // exists.
    const Canvas& canvas = GetNativeOrRaise<Canvas>(self);
    const UI::CanvasManager* manager = UI::GetCanvasManager();
    // Without a manager the answer is 0, the same number the first canvas in the root list gets,
    // so 0 alone does not prove that the canvas is listed.
    return manager != nullptr ? manager->GetRenderOrder(canvas) : 0;
}

bool Canvas_Get_Custom_PropOverrideSorting(ScriptingObjectPtr self)
{
    // Reads the field directly, while the write below goes through the canvas's own setter;
    // assigning the field here instead would skip whatever that setter does.
    return GetNativeOrRaise<Canvas>(self).m_OverrideSorting;
}

void Canvas_Set_Custom_PropOverrideSorting(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<Canvas>(self).SetOverrideSorting(value);
}

int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetSortingOrder();
}

void Canvas_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    // The narrowing also affects the sign: 32767 passes unchanged, but 40000 reaches the canvas as
    // -25536 (40000 - 65536).
    GetNativeOrRaise<Canvas>(self).SetSortingOrder(int16_t(value));
}

int32_t Canvas_Get_Custom_PropTargetDisplay(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetTargetDisplay();
}

int32_t Canvas_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Canvas>(self).GetSortingLayerID();
}

// Layer IDs keep all 32 bits, unlike the sorting order, so they must not be narrowed the same way.
void Canvas_Set_Custom_PropSortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    GetNativeOrRaise<Canvas>(self).SetSortingLayerID(value);
}

ScriptingObjectPtr Canvas_Get_Custom_PropRootCanvas(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeOrRaise<Canvas>(self).GetRootCanvas());
}

// This call and the next are static on the managed side: they take no wrapper, so there is no
// instance to resolve and no null-reference exception from a missing self.
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(Canvas::GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_CUSTOM_GetETC1SupportedCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(Canvas::GetETC1SupportedCanvasMaterial());
}

float CanvasGroup_Get_Custom_PropAlpha(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasGroup>(self).GetAlpha();
}

void CanvasGroup_Set_Custom_PropAlpha(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<CanvasGroup>(self).SetAlpha(value);
}

// This flag and the two after it are read straight from the group's fields. The table gives them
// getters only; alpha is the one group property that managed code can also set through these
// calls.
bool CanvasGroup_Get_Custom_PropInteractable(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasGroup>(self).m_Interactable;
}

bool CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasGroup>(self).m_BlocksRaycasts;
}

bool CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasGroup>(self).m_IgnoreParentGroups;
}

// Binds each managed method name to its native function. A new call needs its function above and a
// row here.
void RegisterCanvasInternalCalls()
{
    // The casts erase the function signatures, so the compiler cannot compare a row with its
    // managed declaration: parameter types, order and return type have to be kept in step by hand.
    // Property accessors are listed under their get_ and set_ names, plain methods under their
    // own. Being static, the table outlives this call, so its rows stay valid afterwards.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.Canvas::get_renderMode", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropRenderMode)},
        {"OrvixEngine.Canvas::set_renderMode", reinterpret_cast<const void*>(&Canvas_Set_Custom_PropRenderMode)},
        {"OrvixEngine.Canvas::get_isRootCanvas", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropIsRootCanvas)},
        {"OrvixEngine.Canvas::get_worldCamera", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropWorldCamera)},
        {"OrvixEngine.Canvas::set_worldCamera", reinterpret_cast<const void*>(&Canvas_Set_Custom_PropWorldCamera)},
        {"OrvixEngine.Canvas::get_scaleFactor", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropScaleFactor)},
        {"OrvixEngine.Canvas::set_scaleFactor", reinterpret_cast<const void*>(&Canvas_Set_Custom_PropScaleFactor)},
        {"OrvixEngine.Canvas::get_referencePixelsPerUnit",
         reinterpret_cast<const void*>(&Canvas_Get_Custom_PropReferencePixelsPerUnit)},
        {"OrvixEngine.Canvas::set_referencePixelsPerUnit",
         reinterpret_cast<const void*>(&Canvas_Set_Custom_PropReferencePixelsPerUnit)},
        {"OrvixEngine.Canvas::get_pixelPerfect", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropPixelPerfect)},
        {"OrvixEngine.Canvas::get_renderOrder", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropRenderOrder)},
        {"OrvixEngine.Canvas::get_overrideSorting",
         reinterpret_cast<const void*>(&Canvas_Get_Custom_PropOverrideSorting)},
        {"OrvixEngine.Canvas::set_overrideSorting",
         reinterpret_cast<const void*>(&Canvas_Set_Custom_PropOverrideSorting)},
        {"OrvixEngine.Canvas::get_sortingOrder", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropSortingOrder)},
        {"OrvixEngine.Canvas::set_sortingOrder", reinterpret_cast<const void*>(&Canvas_Set_Custom_PropSortingOrder)},
        {"OrvixEngine.Canvas::get_targetDisplay", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropTargetDisplay)},
        {"OrvixEngine.Canvas::get_sortingLayerID",
         reinterpret_cast<const void*>(&Canvas_Get_Custom_PropSortingLayerID)},
        {"OrvixEngine.Canvas::set_sortingLayerID",
         reinterpret_cast<const void*>(&Canvas_Set_Custom_PropSortingLayerID)},
        {"OrvixEngine.Canvas::get_rootCanvas", reinterpret_cast<const void*>(&Canvas_Get_Custom_PropRootCanvas)},
        {"OrvixEngine.Canvas::GetDefaultCanvasMaterial",
         reinterpret_cast<const void*>(&Canvas_CUSTOM_GetDefaultCanvasMaterial)},
        {"OrvixEngine.Canvas::GetETC1SupportedCanvasMaterial",
         reinterpret_cast<const void*>(&Canvas_CUSTOM_GetETC1SupportedCanvasMaterial)},
        {"OrvixEngine.CanvasGroup::get_alpha", reinterpret_cast<const void*>(&CanvasGroup_Get_Custom_PropAlpha)},
        {"OrvixEngine.CanvasGroup::set_alpha", reinterpret_cast<const void*>(&CanvasGroup_Set_Custom_PropAlpha)},
        {"OrvixEngine.CanvasGroup::get_interactable",
         reinterpret_cast<const void*>(&CanvasGroup_Get_Custom_PropInteractable)},
        {"OrvixEngine.CanvasGroup::get_blocksRaycasts",
         reinterpret_cast<const void*>(&CanvasGroup_Get_Custom_PropBlocksRaycasts)},
        {"OrvixEngine.CanvasGroup::get_ignoreParentGroups",
         reinterpret_cast<const void*>(&CanvasGroup_Get_Custom_PropIgnoreParentGroups)},
    };
    // The array is passed without a separate count or an end marker, so adding or removing a row
    // needs no other change here.
    RegisterInternalCallTable(kCalls);
}
