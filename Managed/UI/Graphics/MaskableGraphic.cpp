/*
 * Lets a graphic be limited by masks above it in two independent ways. For stencil masks it caches
 * the depth of enclosing masks and swaps its material for a variant that tests the stencil buffer.
 * For rectangle masks it registers with the nearest usable one, which can then cull it or set its
 * clip rect. MaskUtility supplies the hierarchy searches behind both and carries notices from a
 * mask to the components below. Enabling, disabling, reparenting and canvas changes mark the
 * cached depth stale and repeat the search for a rectangle mask.
 */
#include "Managed/UI/Graphics/MaskableGraphic.h"

#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Masks/MaskStencil.h"
#include "Managed/UI/Masks/StencilMaterialCache.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
const uint32_t kVirtual = kKestromMethodVirtual;
const uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;
const uint32_t kInterface = kKestromClassInterface | kKestromClassAbstract;
} // namespace

KestromClass* IClipTarget::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IClipTarget>(UIImage(), "OrvixEngine.UI", "IClipTarget", nullptr, kInterface, 0xA1)
            .Method<&IClipTarget::get_gameObject>("get_gameObject", kAbstract)
            .Method<&IClipTarget::RefreshClipping>("RefreshClipping", kAbstract)
            .Method<&IClipTarget::get_rectTransform>("get_rectTransform", kAbstract)
            .Method<&IClipTarget::CullAgainst>("CullAgainst", kAbstract)
            .Method<&IClipTarget::ApplyClipRect>("ApplyClipRect", kAbstract)
            .Done();
    return s_Class;
}

KestromClass* IMaskRecipient::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IMaskRecipient>(UIImage(), "OrvixEngine.UI", "IMaskRecipient", nullptr, kInterface, 0xA1)
            .Method<&IMaskRecipient::RefreshMasking>("RefreshMasking", kAbstract)
            .Done();
    return s_Class;
}

// Some managed names differ from the C++ members: m_IncludeForMasking and m_ShouldRecalculate are
// registered under names with Obsolete in them. ClipTargetGameObject and ClipTargetRectTransform
// are registered as get_gameObject and get_rectTransform, the names that IClipTarget asks for.
KestromClass* MaskableGraphic::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MaskableGraphic>(UIImage(), "OrvixEngine.UI", "MaskableGraphic",
                                                ManagedClassOf<Graphic>(), kKestromClassAbstract)
            .Field<&MaskableGraphic::m_ShouldRecalculateStencil>("m_ShouldRecalculateStencil", kPrivate)
            .Field<&MaskableGraphic::m_MaskMaterial>("m_MaskMaterial", kPrivate)
            .Field<&MaskableGraphic::m_ParentClipMask>("m_ParentClipMask", kPrivate)
            .Field<&MaskableGraphic::m_Maskable>("m_Maskable")
            .Field<&MaskableGraphic::m_IncludeForMasking>("m_ObsoleteMaskingSwitch")
            .Field<&MaskableGraphic::m_OnCullChanged>("m_OnCullChanged")
            .Field<&MaskableGraphic::m_ShouldRecalculate>("m_ObsoleteRecalculateSwitch")
            .Field<&MaskableGraphic::m_StencilValue>("m_StencilValue", kPrivate)
            .Field<&MaskableGraphic::m_Corners>("m_Corners", kPrivate)
            .Method<&MaskableGraphic::Construct>(".ctor")
            .Method<&MaskableGraphic::get_maskable>("get_maskable")
            .Method<&MaskableGraphic::set_maskable>("set_maskable")
            .Method<&MaskableGraphic::get_onCullChanged>("get_onCullChanged")
            .Method<&MaskableGraphic::set_onCullChanged>("set_onCullChanged")
            .Method<&MaskableGraphic::ModifyRenderMaterial>("ModifyRenderMaterial", kVirtual)
            .Method<&MaskableGraphic::CullAgainst>("CullAgainst", kVirtual)
            .Method<&MaskableGraphic::ApplyClipRect>("ApplyClipRect", kVirtual)
            .Method<&MaskableGraphic::RefreshClipping>("RefreshClipping", kVirtual)
            .Method<&MaskableGraphic::RefreshMasking>("RefreshMasking", kVirtual)
            .Method<&MaskableGraphic::ClipTargetGameObject>("get_gameObject")
            .Method<&MaskableGraphic::ClipTargetRectTransform>("get_rectTransform")
            .Method<&MaskableGraphic::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&MaskableGraphic::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&MaskableGraphic::OnTransformParentChanged>("OnTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&MaskableGraphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<IRenderMaterialModifier>())
            .Implementing(ManagedClassOf<IMaskRecipient>())
            .Implementing(ManagedClassOf<IClipTarget>())
            .Done();
    return s_Class;
}

// The stencil flag starts out true so that the first material rebuild works out the depth.
void MaskableGraphic::Construct()
{
    m_ShouldRecalculateStencil = true;
    m_Maskable = true;
    m_ShouldRecalculate = true;
    m_OnCullChanged = Events::OrvixEvent<bool>::New();
    // One four-element array is reused by each RootCanvasRect call, so testing for culling
    // allocates no new one.
    m_Corners = ManagedArray<Vector3>::New(4);
    Graphic::Construct();
}

// The flag decides whether the stencil depth is counted or taken as 0, so the cached value must be
// worked out again with the new material.
void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirtyVirtual();
}

// Turns the graphic's world corners into the root canvas's space, overwriting m_Corners in place.
// Corners 0 and 2 are opposite: (10, 20) and (110, 70) give a rect at (10, 20) of 100 by 50. A
// graphic turned half round gives a negative width and height. Without a canvas the corners stay
// in world space.
Rect MaskableGraphic::RootCanvasRect()
{
    get_rectTransform()->GetWorldCorners(m_Corners);
    Vector3* corners = m_Corners->Elements();
    if (Canvas* canvas = get_canvas(); Object::op_Implicit(canvas))
    {
        Transform* root = canvas->get_rootCanvas()->get_transform();
        for (int32_t i = 0; i < 4; ++i)
            corners[i] = root->InverseTransformPoint(corners[i]);
    }
    return Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// An invalid clip rect means that nothing is visible, so the graphic is culled without measuring
// it. A valid one must be in the root canvas's space, like the rect it is compared with.
void MaskableGraphic::CullAgainst(Rect clipRect, bool validRect)
{
    SetCull(!validRect || !clipRect.OverlapsRect(RootCanvasRect(), true));
}

// The renderer is set on each call, but the marker, the event and the vertex rebuild follow only a
// real change. Listeners run after the renderer already has the new state.
void MaskableGraphic::SetCull(bool cull)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (!changed)
        return;
    UISystemProfilerApi::AddMarker(KestromStringFromUTF8("Clip target cull changed"), this);
    m_OnCullChanged->Invoke(cull);
    MarkVerticesDirtyVirtual();
}

// An invalid rect turns clipping off here; hiding the graphic in that case is left to CullAgainst.
void MaskableGraphic::ApplyClipRect(Rect clipRect, bool validRect)
{
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic::RefreshMasking()
{
    // The stencil value is worked out again at the next material rebuild.
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirtyVirtual();
}

// Moves the registration from the old rectangle mask to the current one. A graphic that is
// inactive or not maskable looks for no parent, so the same call also serves to leave a mask.
void MaskableGraphic::FindClipParent()
{
    RectMask2D* parent = m_Maskable && IsActiveVirtual() ? MaskUtility::FindClipMask(this) : nullptr;
    // The order of the tests matters: with a null parent the first comparison is already true, so
    // parent is not dereferenced.
    if (m_ParentClipMask != nullptr && (parent != m_ParentClipMask || !parent->IsActiveVirtual()))
    {
        m_ParentClipMask->RemoveClipTarget(this);
        // The old mask no longer updates this graphic, so one it had culled would otherwise stay
        // hidden.
        SetCull(false);
    }
    // This also runs when the parent is unchanged, so AddClipTarget has to cope with a target it
    // already holds.
    if (parent != nullptr && parent->IsActiveVirtual())
        parent->AddClipTarget(this);
    m_ParentClipMask = parent;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculateStencil = true;
    FindClipParent();
    MarkMaterialDirtyVirtual();
}

// FindClipParent counts on IsActiveVirtual being false by now: it then finds no parent, leaves the
// old mask and lifts the cull. The stencil variant is released last and cleared, so that it is not
// given back twice.
void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldRecalculateStencil = true;
    MarkMaterialDirtyVirtual();
    FindClipParent();
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

Material* MaskableGraphic::ModifyRenderMaterial(Material* baseMaterial)
{
    if (m_ShouldRecalculateStencil)
    {
        Transform* own = get_transform();
        // The walk up the hierarchy runs only when the flag is set; otherwise the last depth is
        // used. A graphic that is not maskable counts as depth 0 and so draws with the base
        // material, whatever masks lie above.
        m_StencilValue = m_Maskable ? MaskUtility::StencilDepth(own, MaskUtility::FindSortingRoot(own)) : 0;
        m_ShouldRecalculateStencil = false;
    }
    // This return and the next leave an older variant held; a later rebuild that needs one, or
    // OnDisable, gives it back.
    if (m_StencilValue <= 0)
        return baseMaterial;
    // An object that is a mask itself draws through its mask, which tests the bits above.
    Mask* ownMask = GetComponent<Mask>();
    // A mask component that is switched off does not count, so such a graphic still gets the
    // variant below.
    if (Object::op_Implicit(ownMask) && ownMask->IsActiveVirtual())
        return baseMaterial;
    const StencilSettings s = MaskStencil::ForMaskedGraphic(m_StencilValue);
    Material* variant = StencilMaterialCache::Add(baseMaterial, s.stencilID, s.operation, s.compareFunction,
                                                  s.colorWriteMask, s.readMask, s.writeMask);
    // The old variant is given back only after the new one is taken, so a variant that serves both
    // times is not dropped in between.
    StencilMaterialCache::Remove(m_MaskMaterial);
    m_MaskMaterial = variant;
    return m_MaskMaterial;
}

// Inactive graphics are skipped because OnEnable does the same three steps when they come back.
void MaskableGraphic::RefreshAfterHierarchyChange()
{
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    FindClipParent();
    MarkMaterialDirtyVirtual();
}

// A new parent can bring other masks above the object, changing both its stencil depth and its
// rectangle mask.
void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    RefreshAfterHierarchyChange();
}

// Canvases bound both searches: FindSortingRoot sets where the depth count stops, and a canvas
// with its own sorting cuts off rectangle masks.
void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    RefreshAfterHierarchyChange();
}

// StencilDepth is registered as GetStencilDepth, so the managed and C++ names differ here.
KestromClass* MaskUtility::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MaskUtility>(UIImage(), "OrvixEngine.UI", "MaskUtility", nullptr, kKestromClassAbstract)
            .Method<&MaskUtility::NotifyClipChanged>("NotifyClipChanged")
            .Method<&MaskUtility::IsAncestorOrSelf>("IsAncestorOrSelf")
            .Method<&MaskUtility::FindClipMask>("FindClipMask")
            .Method<&MaskUtility::CollectRectMasksForClip>("CollectRectMasksForClip")
            .Method<&MaskUtility::NotifyStencilChanged>("NotifyStencilChanged")
            .Method<&MaskUtility::FindSortingRoot>("FindSortingRoot")
            .Method<&MaskUtility::StencilDepth>("GetStencilDepth")
            .Done();
    return s_Class;
}

namespace
{
// Tells every component below the mask (not those on its own object) that implements the interface.
template <auto Notice> void NotifyBelow(Component* mask, KestromClass* receiver)
{
    // The receiver class filters the components and Notice names the interface method to call, so
    // the two template uses below must pass a matching pair.
    GameObject* own = mask->get_gameObject();
    ManagedList<Component>* components = static_cast<ManagedList<Component>*>(SharedListPool<Component*>::Get());
    own->GetComponentsInternal(TypeOf<Component>(), false, true, false, false, components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component* component = (*components)[i];
        // Each component is tested at its turn, not once up front, because notices sent earlier in
        // the loop have already run other code.
        if (!Object::op_Implicit(component) || component->get_gameObject() == own ||
            !ManagedIsInstanceOf(component, receiver))
            continue;
        // Calls through the managed virtual method, so an override in a derived class is the one
        // that runs.
        ManagedVirtualOf<Notice>(component);
    }
    // The list came from a shared pool and has to go back once the loop is done.
    ReleaseComponents(components);
}
} // namespace

void MaskUtility::NotifyClipChanged(Component* mask)
{
    NotifyBelow<&IClipTarget::RefreshClipping>(mask, ManagedClassOf<IClipTarget>());
}

void MaskUtility::NotifyStencilChanged(Component* mask)
{
    NotifyBelow<&IMaskRecipient::RefreshMasking>(mask, ManagedClassOf<IMaskRecipient>());
}

// Walks the canvases from the nearest outwards and stops at the first with its own sorting. If
// none has it, the loop ends on the outermost. With a plain canvas inside a sorting one inside a
// third, the middle one is returned. No canvas gives null.
Transform* MaskUtility::FindSortingRoot(Transform* start)
{
    ManagedList<Component>* canvases = GetComponentsInParentsOf(start->get_gameObject(), ManagedClassOf<Canvas>());
    Canvas* root = nullptr;
    for (int32_t i = 0; i < canvases->Count(); ++i)
    {
        root = static_cast<Canvas*>((*canvases)[i]);
        if (root->get_overrideSorting())
            break;
    }
    ReleaseComponents(canvases);
    return root != nullptr ? root->get_transform() : nullptr;
}

// Counts the objects above that carry a working mask. The stop object is included, since it is
// compared only after its masks are counted: masks on the parent and on the stop give 2. Starting
// at the stop gives 0, and a null stop lets the walk run to the top.
int32_t MaskUtility::StencilDepth(Transform* transform, Transform* stop)
{
    if (transform == stop)
        return 0;
    int32_t depth = 0;
    for (Transform* t = transform->get_parent(); t != nullptr; t = t->get_parent())
    {
        ManagedList<Component>* masks = GetComponentsOf(t->get_gameObject(), ManagedClassOf<Mask>());
        for (int32_t i = 0; i < masks->Count(); ++i)
        {
            auto* mask = static_cast<Mask*>((*masks)[i]);
            // A mask whose graphic is inactive does not count. MaskEnabled comes first because it
            // makes sure that there is a graphic to ask.
            if (Object::op_Implicit(mask) && mask->MaskEnabled() && mask->get_graphic()->IsActiveVirtual())
            {
                ++depth;
                // Several masks on one object add only one level.
                break;
            }
        }
        ReleaseComponents(masks);
        if (t == stop)
            break;
    }
    return depth;
}

// An object counts as its own ancestor, which CutOffBySortingCanvas relies on for a canvas on the
// mask's own object. A null on either side gives false.
bool MaskUtility::IsAncestorOrSelf(Transform* ancestor, Transform* transform)
{
    if (ancestor == nullptr || transform == nullptr)
        return false;
    for (Transform* t = transform; t != nullptr; t = t->get_parent())
        if (t == ancestor)
            return true;
    return false;
}

namespace
{
// Whether a canvas that sorts itself apart, outside the mask's own branch, lies among the canvases
// above the object (outermost first).
bool CutOffBySortingCanvas(ManagedList<Component>* canvases, RectMask2D* mask)
{
    for (int32_t c = canvases->Count() - 1; c >= 0; --c)
    {
        auto* canvas = static_cast<Canvas*>((*canvases)[c]);
        // The canvases are all above the object, so one that is neither the mask's object nor
        // above it must sit between mask and object. If it also sorts itself, the mask does not
        // reach past it.
        if (!MaskUtility::IsAncestorOrSelf(canvas->get_transform(), mask->get_transform()) &&
            canvas->get_overrideSorting())
            return true;
    }
    return false;
}
} // namespace

RectMask2D* MaskUtility::FindClipMask(MaskableGraphic* target)
{
    GameObject* own = target->get_gameObject();
    ManagedList<Component>* masks = GetComponentsInParentsOf(own, ManagedClassOf<RectMask2D>());
    RectMask2D* result = nullptr;
    for (int32_t i = 0; i < masks->Count(); ++i)
    {
        auto* mask = static_cast<RectMask2D*>((*masks)[i]);
        // A rectangle mask on the target's own object does not clip that object, and inactive ones
        // are passed over in favour of the next one out.
        if (mask->get_gameObject() == own || !mask->get_isActiveAndEnabled())
            continue;
        ManagedList<Component>* canvases = GetComponentsInParentsOf(own, ManagedClassOf<Canvas>());
        // Only the nearest usable mask is tried. A canvas that cuts it off lies below it, and so
        // also below the masks further out, which makes a longer search pointless.
        result = CutOffBySortingCanvas(canvases, mask) ? nullptr : mask;
        ReleaseComponents(canvases);
        break;
    }
    ReleaseComponents(masks);
    return result;
}

// Fills the caller's list, cleared first, with the active masks that reach the clipper, the
// clipper's own object included. They are added from the outermost inwards.
void MaskUtility::CollectRectMasksForClip(RectMask2D* clipper, ManagedList<RectMask2D>* masks)
{
    masks->Clear();
    ManagedList<Component>* found = GetComponentsInParentsOf(clipper->get_gameObject(), ManagedClassOf<RectMask2D>());
    if (found->Count() > 0)
    {
        // Fetched once for all the masks, since the canvases depend only on the clipper.
        ManagedList<Component>* canvases =
            GetComponentsInParentsOf(clipper->get_gameObject(), ManagedClassOf<Canvas>());
        for (int32_t i = found->Count() - 1; i >= 0; --i)
        {
            auto* mask = static_cast<RectMask2D*>((*found)[i]);
            if (mask->IsActiveVirtual() && !CutOffBySortingCanvas(canvases, mask))
                masks->Add(mask);
        }
        ReleaseComponents(canvases);
    }
    ReleaseComponents(found);
}

namespace
{
// One registrar covers the four classes. The interfaces come before MaskableGraphic, whose
// definition refers to them.
const KestromImageRegistrar s_MaskableGraphicRegistrar(
    []
    {
        IClipTarget::ManagedClass();
        IMaskRecipient::ManagedClass();
        MaskableGraphic::ManagedClass();
        MaskUtility::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
