// The canvas and canvas group: one internal call per property, and the will-render event.
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine
{
namespace
{
typedef InstanceInternalCall<bool(Canvas*)> CanvasBoolCall;
typedef InstanceInternalCall<int32_t(Canvas*)> CanvasIntCall;
typedef InstanceInternalCall<float(Canvas*)> CanvasFloatCall;
typedef InstanceInternalCall<void(Canvas*, float)> CanvasSetFloatCall;
typedef InstanceInternalCall<void(Canvas*, int32_t)> CanvasSetIntCall;
typedef InstanceInternalCall<bool(CanvasGroup*)> GroupBoolCall;

const InstanceInternalCall<RenderMode(Canvas*)> s_GetRenderMode("OrvixEngine.Canvas::get_renderMode");
const InstanceInternalCall<void(Canvas*, RenderMode)> s_SetRenderMode("OrvixEngine.Canvas::set_renderMode");
const CanvasBoolCall s_GetIsRootCanvas("OrvixEngine.Canvas::get_isRootCanvas");
const InstanceInternalCall<Camera*(Canvas*)> s_GetWorldCamera("OrvixEngine.Canvas::get_worldCamera");
const InstanceInternalCall<void(Canvas*, Camera*)> s_SetWorldCamera("OrvixEngine.Canvas::set_worldCamera");
const CanvasFloatCall s_GetScaleFactor("OrvixEngine.Canvas::get_scaleFactor");
const CanvasSetFloatCall s_SetScaleFactor("OrvixEngine.Canvas::set_scaleFactor");
const CanvasFloatCall s_GetReferencePixelsPerUnit("OrvixEngine.Canvas::get_referencePixelsPerUnit");
const CanvasSetFloatCall s_SetReferencePixelsPerUnit("OrvixEngine.Canvas::set_referencePixelsPerUnit");
const CanvasBoolCall s_GetPixelPerfect("OrvixEngine.Canvas::get_pixelPerfect");
const CanvasIntCall s_GetRenderOrder("OrvixEngine.Canvas::get_renderOrder");
const CanvasBoolCall s_GetOverrideSorting("OrvixEngine.Canvas::get_overrideSorting");
const InstanceInternalCall<void(Canvas*, bool)> s_SetOverrideSorting("OrvixEngine.Canvas::set_overrideSorting");
const CanvasIntCall s_GetSortingOrder("OrvixEngine.Canvas::get_sortingOrder");
const CanvasSetIntCall s_SetSortingOrder("OrvixEngine.Canvas::set_sortingOrder");
const CanvasIntCall s_GetTargetDisplay("OrvixEngine.Canvas::get_targetDisplay");
const CanvasIntCall s_GetSortingLayerID("OrvixEngine.Canvas::get_sortingLayerID");
const CanvasSetIntCall s_SetSortingLayerID("OrvixEngine.Canvas::set_sortingLayerID");
const InstanceInternalCall<Canvas*(Canvas*)> s_GetRootCanvas("OrvixEngine.Canvas::get_rootCanvas");
const InternalCall<Material*()> s_GetDefaultCanvasMaterial("OrvixEngine.Canvas::GetDefaultCanvasMaterial");
const InternalCall<Material*()> s_GetETC1SupportedCanvasMaterial("OrvixEngine.Canvas::GetETC1SupportedCanvasMaterial");

const InstanceInternalCall<float(CanvasGroup*)> s_GetAlpha("OrvixEngine.CanvasGroup::get_alpha");
const InstanceInternalCall<void(CanvasGroup*, float)> s_SetAlpha("OrvixEngine.CanvasGroup::set_alpha");
const GroupBoolCall s_GetInteractable("OrvixEngine.CanvasGroup::get_interactable");
const GroupBoolCall s_GetBlocksRaycasts("OrvixEngine.CanvasGroup::get_blocksRaycasts");
const GroupBoolCall s_GetIgnoreParentGroups("OrvixEngine.CanvasGroup::get_ignoreParentGroups");

KestromField* s_WillRenderCanvasesField = nullptr;

KestromObject** WillRenderChain()
{
    Canvas::ManagedClass();
    return &ManagedStatic<KestromObject*>(s_WillRenderCanvasesField);
}

// Reads the chain, builds the changed one and swaps it in unless another thread got there first,
// in which case the change is made again over what that thread left.
template <class Change> void SwapWillRenderChain(Change change)
{
    KestromObject** slot = WillRenderChain();
    KestromObject* read = KestromVolatileRead(slot);
    for (;;)
    {
        KestromObject* changed = ManagedCastTo<Canvas::WillRenderCanvases>(change(read));
        KestromObject* found = KestromInterlockedCompareExchange(slot, changed, read);
        if (found == read)
            return;
        read = found;
    }
}
} // namespace

RenderMode Canvas::get_renderMode()
{
    return s_GetRenderMode(this);
}

void Canvas::set_renderMode(RenderMode value)
{
    s_SetRenderMode(this, value);
}

bool Canvas::get_isRootCanvas()
{
    return s_GetIsRootCanvas(this);
}

Camera* Canvas::get_worldCamera()
{
    return s_GetWorldCamera(this);
}

void Canvas::set_worldCamera(Camera* value)
{
    s_SetWorldCamera(this, value);
}

float Canvas::get_scaleFactor()
{
    return s_GetScaleFactor(this);
}

void Canvas::set_scaleFactor(float value)
{
    s_SetScaleFactor(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    return s_GetReferencePixelsPerUnit(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    s_SetReferencePixelsPerUnit(this, value);
}

bool Canvas::get_pixelPerfect()
{
    return s_GetPixelPerfect(this);
}

int32_t Canvas::get_renderOrder()
{
    return s_GetRenderOrder(this);
}

bool Canvas::get_overrideSorting()
{
    return s_GetOverrideSorting(this);
}

void Canvas::set_overrideSorting(bool value)
{
    s_SetOverrideSorting(this, value);
}

int32_t Canvas::get_sortingOrder()
{
    return s_GetSortingOrder(this);
}

void Canvas::set_sortingOrder(int32_t value)
{
    s_SetSortingOrder(this, value);
}

int32_t Canvas::get_targetDisplay()
{
    return s_GetTargetDisplay(this);
}

int32_t Canvas::get_sortingLayerID()
{
    return s_GetSortingLayerID(this);
}

void Canvas::set_sortingLayerID(int32_t value)
{
    s_SetSortingLayerID(this, value);
}

Canvas* Canvas::get_rootCanvas()
{
    return s_GetRootCanvas(this);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return s_GetDefaultCanvasMaterial();
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    return s_GetETC1SupportedCanvasMaterial();
}

void Canvas::add_willRenderCanvases(WillRenderCanvases* value)
{
    SwapWillRenderChain([value](KestromObject* chain) { return KestromDelegateCombine(chain, value); });
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* value)
{
    SwapWillRenderChain([value](KestromObject* chain) { return KestromDelegateRemove(chain, value); });
}

Canvas::WillRenderCanvases* Canvas::willRenderCanvases()
{
    return static_cast<WillRenderCanvases*>(KestromVolatileRead(WillRenderChain()));
}

void Canvas::SendWillRenderCanvases()
{
    if (WillRenderCanvases* chain = willRenderCanvases())
        KestromDelegateInvoke(chain, nullptr);
}

void Canvas::ForceUpdateCanvases()
{
    SendWillRenderCanvases();
}

float CanvasGroup::get_alpha()
{
    return s_GetAlpha(this);
}

void CanvasGroup::set_alpha(float value)
{
    s_SetAlpha(this, value);
}

bool CanvasGroup::get_interactable()
{
    return s_GetInteractable(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    return s_GetBlocksRaycasts(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    return s_GetIgnoreParentGroups(this);
}

bool CanvasGroup::AcceptsRaycastAt(Vector2, Camera*)
{
    return get_blocksRaycasts();
}

KestromClass* RenderModeClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(UIModuleImage(), "OrvixEngine", "RenderMode", KestromCorlib().int32Class);
        KestromAddEnumValue(klass, "ScreenSpaceOverlay", 0);
        KestromAddEnumValue(klass, "ScreenSpaceCamera", 1);
        KestromAddEnumValue(klass, "WorldSpace", 2);
        return klass;
    }();
    return s_Class;
}

// Made with the canvas's record, which refers to it (the event's add and remove take one).
KestromClass* Canvas::WillRenderCanvases::ManagedClass()
{
    Canvas::ManagedClass();
    return g_ManagedClassDefined<WillRenderCanvases>;
}

KestromClass* Canvas::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Canvas> definition(UIModuleImage(), "OrvixEngine", "Canvas",
                                                  ManagedClassOf<Behaviour>());
        // The nested delegate first: the event's methods below name it.
        g_ManagedClassDefined<WillRenderCanvases> = KestromDefineNestedDelegateClass(
            ManagedClassOf<Canvas>(), "WillRenderCanvases", ManagedTypeRecord<void>(), {});
        KestromClass* klass = definition.Method<&Canvas::get_renderMode>("get_renderMode")
                                  .Method<&Canvas::set_renderMode>("set_renderMode")
                                  .Method<&Canvas::get_isRootCanvas>("get_isRootCanvas")
                                  .Method<&Canvas::get_worldCamera>("get_worldCamera")
                                  .Method<&Canvas::set_worldCamera>("set_worldCamera")
                                  .Method<&Canvas::get_scaleFactor>("get_scaleFactor")
                                  .Method<&Canvas::set_scaleFactor>("set_scaleFactor")
                                  .Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit")
                                  .Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit")
                                  .Method<&Canvas::get_pixelPerfect>("get_pixelPerfect")
                                  .Method<&Canvas::get_renderOrder>("get_renderOrder")
                                  .Method<&Canvas::get_overrideSorting>("get_overrideSorting")
                                  .Method<&Canvas::set_overrideSorting>("set_overrideSorting")
                                  .Method<&Canvas::get_sortingOrder>("get_sortingOrder")
                                  .Method<&Canvas::set_sortingOrder>("set_sortingOrder")
                                  .Method<&Canvas::get_targetDisplay>("get_targetDisplay")
                                  .Method<&Canvas::get_sortingLayerID>("get_sortingLayerID")
                                  .Method<&Canvas::set_sortingLayerID>("set_sortingLayerID")
                                  .Method<&Canvas::get_rootCanvas>("get_rootCanvas")
                                  .Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial")
                                  .Method<&Canvas::GetETC1SupportedCanvasMaterial>("GetETC1SupportedCanvasMaterial")
                                  .Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases")
                                  .Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases")
                                  .Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases")
                                  .Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases")
                                  .Done();
        s_WillRenderCanvasesField = AddManagedStaticField<KestromObject*>(klass, "willRenderCanvases");
        return klass;
    }();
    return s_Class;
}

KestromClass* IRaycastLocationFilter::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass = KestromDefineClass(UIModuleImage(), "OrvixEngine", "IRaycastLocationFilter", nullptr,
                                                 kKestromClassInterface | kKestromClassAbstract, 0xA1);
        KestromAddMethod(klass, "AcceptsRaycastAt", ManagedTypeRecord<bool>(),
                         {ManagedTypeRecord<Vector2>(), ManagedTypeRecord<Camera*>()},
                         kKestromMethodVirtual | kKestromMethodAbstract, nullptr);
        return klass;
    }();
    return s_Class;
}

KestromClass* CanvasGroup::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CanvasGroup>(UIModuleImage(), "OrvixEngine", "CanvasGroup", ManagedClassOf<Behaviour>())
            .Method<&CanvasGroup::get_alpha>("get_alpha")
            .Method<&CanvasGroup::set_alpha>("set_alpha")
            .Method<&CanvasGroup::get_interactable>("get_interactable")
            .Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts")
            .Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups")
            .Method<&CanvasGroup::AcceptsRaycastAt>("AcceptsRaycastAt")
            .Implementing(ManagedClassOf<IRaycastLocationFilter>())
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_CanvasRegistrar(
    []
    {
        RenderModeClass();
        Canvas::ManagedClass();
        Canvas::WillRenderCanvases::ManagedClass();
        IRaycastLocationFilter::ManagedClass();
        CanvasGroup::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
