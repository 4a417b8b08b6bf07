/*
 * Runs a stencil mask through its component events. Enabling or disabling marks the graphic's
 * material dirty and notifies the maskable components below, whose stencil depth has changed. The
 * rebuild reaches ModifyRenderMaterial, which works out the depth, takes a masking and an
 * unmasking variant from StencilMaterialCache and gives the second to the renderer as its pop
 * material. Both variants stay held by the mask until they are replaced or the mask is disabled,
 * so each one taken must be given back through Replace.
 */
#include "Managed/UI/Graphics/Mask.h"

#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Masks/MaskStencil.h"
#include "Managed/UI/Masks/StencilMaterialCache.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
const uint32_t kVirtual = kKestromMethodVirtual;
} // namespace

// The definition is built on the first call and kept in a function static, so later calls return
// the same class. Overriding comes directly after the method it applies to, so those pairs must
// stay together.
KestromClass* Mask::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Mask>(UIImage(), "OrvixEngine.UI", "Mask",
                                     ManagedClassOf<EventSystems::UIComponentBehaviour>())
            .Field<&Mask::m_RectTransform>("m_RectTransform", kPrivate)
            .Field<&Mask::m_ShowMaskGraphic>("m_ShowMaskGraphic")
            .Field<&Mask::m_Graphic>("m_Graphic", kPrivate)
            .Field<&Mask::m_MaskMaterial>("m_MaskMaterial", kPrivate)
            .Field<&Mask::m_UnmaskMaterial>("m_UnmaskMaterial", kPrivate)
            .Method<&Mask::Construct>(".ctor")
            .Method<&Mask::get_rectTransform>("get_rectTransform")
            .Method<&Mask::get_graphic>("get_graphic")
            .Method<&Mask::get_showMaskGraphic>("get_showMaskGraphic")
            .Method<&Mask::set_showMaskGraphic>("set_showMaskGraphic")
            .Method<&Mask::MaskEnabled>("MaskEnabled", kVirtual)
            .Method<&Mask::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled", kVirtual)
            .Method<&Mask::AcceptsRaycastAt>("AcceptsRaycastAt", kVirtual)
            .Method<&Mask::ModifyRenderMaterial>("ModifyRenderMaterial", kVirtual)
            .Method<&Mask::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Mask::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<IRaycastLocationFilter>())
            .Implementing(ManagedClassOf<IRenderMaterialModifier>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void Mask::Construct()
{
    m_ShowMaskGraphic = true;
}

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

// Looked up on first use and then kept; a failed lookup is tried again on the next call. The
// result can be null, so callers test it before use.
Graphic* Mask::get_graphic()
{
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

// The flag goes into the stencil settings, so a change shows only after the material is rebuilt.
// An equal value returns early and spares that rebuild.
void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (Object::op_Implicit(get_graphic()))
        get_graphic()->MarkMaterialDirtyVirtual();
}

bool Mask::MaskEnabled()
{
    return IsActiveVirtual() && Object::op_Implicit(get_graphic());
}

// Tests the component's own state and not MaskEnabled, so an active mask without a graphic still
// limits raycasts to its rectangle.
bool Mask::AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

// The new variant is an argument, so the caller's Add has finished before Remove runs here. If Add
// returns the variant already held, its new use is counted in before the old one is given up.
// Passing null just releases.
void Mask::Replace(Material*& held, Material* next)
{
    StencilMaterialCache::Remove(held);
    held = next;
}

Material* Mask::ModifyRenderMaterial(Material* baseMaterial)
{
    if (!MaskEnabled())
        return baseMaterial;
    Transform* own = get_transform();
    // Counts the working masks above this object up to the sorting root, leaving this one out: the
    // outermost mask gets 0, one nested directly in it gets 1.
    const int32_t depth = MaskUtility::StencilDepth(own, MaskUtility::FindSortingRoot(own));
    StencilSettings mask{}, unmask{};
    // With no bit left the graphic keeps its plain material and does not mask. Variants held from
    // an earlier rebuild stay held until the next replacement or OnDisable.
    if (!MaskStencil::ForMask(depth, m_ShowMaskGraphic, mask, unmask))
    {
        Debug::LogErrorMessageInContext(
            ManagedStringObject(KestromStringFromUTF8(
                "Mask nested too deeply: the stencil buffer has no bit left for it (eight masks at most)")),
            get_gameObject());
        return baseMaterial;
    }
    Replace(m_MaskMaterial,
            StencilMaterialCache::Add(baseMaterial, mask.stencilID, mask.operation, mask.compareFunction,
                                      mask.colorWriteMask, mask.readMask, mask.writeMask));
    CanvasRenderer* renderer = get_graphic()->get_canvasRenderer();
    if (depth > 0)
        renderer->set_hasPopInstruction(true);
    Replace(m_UnmaskMaterial,
            StencilMaterialCache::Add(baseMaterial, unmask.stencilID, unmask.operation, unmask.compareFunction,
                                      unmask.colorWriteMask, unmask.readMask, unmask.writeMask));
    // The count is set first so that index 0 exists when the material is stored there.
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIComponentBehaviour::OnEnable();
    if (Graphic* graphic = get_graphic(); Object::op_Implicit(graphic))
    {
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        graphic->MarkMaterialDirtyVirtual();
    }
    MaskUtility::NotifyStencilChanged(this);
}

// The rebuild marked here finds MaskEnabled false and returns the base material. The renderer's
// pop count drops to zero before the variants are released, so it no longer draws with a material
// the mask has given back.
void Mask::OnDisable()
{
    UIComponentBehaviour::OnDisable();
    if (Graphic* graphic = get_graphic(); Object::op_Implicit(graphic))
    {
        graphic->MarkMaterialDirtyVirtual();
        graphic->get_canvasRenderer()->set_hasPopInstruction(false);
        graphic->get_canvasRenderer()->set_popMaterialCount(0);
    }
    Replace(m_MaskMaterial, nullptr);
    Replace(m_UnmaskMaterial, nullptr);
    MaskUtility::NotifyStencilChanged(this);
}

namespace
{
// A static object hands over the callback; calling ManagedClass in it builds the definition.
const KestromImageRegistrar s_MaskRegistrar([] { Mask::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
