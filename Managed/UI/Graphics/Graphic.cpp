/*
 * Draws a UI element by turning its rect, colour, material and texture into a mesh and material on
 * the CanvasRenderer beside it. Changes don't draw at once: the Mark methods set a flag and queue
 * the graphic, and RebuildForStage later refreshes what is flagged. Mesh generation shares a
 * static worker mesh, vertex helper and modifier list, so graphics must be generated one after
 * another. Enabling, disabling and moving in the hierarchy keep the graphic registered with the
 * canvas it finds above it. Overridable steps are called through ManagedVirtualOf, so managed
 * subclasses can replace them.
 */
#include "Managed/UI/Graphics/Graphic.h"

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
const uint32_t kPrivate = 0x1;
const uint32_t kVirtual = kKestromMethodVirtual;
const uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;
// Hidden and never saved.
const int32_t kWorkerMeshHideFlags = 61;

// Handles of the managed static fields, null until Graphic::ManagedClass has run; every accessor
// of a static therefore calls ManagedClass first.
KestromField* s_DefaultMaterial = nullptr;
KestromField* s_WhiteTexture = nullptr;
KestromField* s_WorkerMesh = nullptr;
KestromField* s_SharedVertexHelper = nullptr;
KestromField* s_ModifierList = nullptr;

// A callback list without listeners is null, which is the normal state.
void InvokeCallbacks(Events::OrvixAction<>* callbacks)
{
    if (callbacks != nullptr)
        callbacks->Invoke();
}

// Combining yields a delegate that has to be stored back, hence the reference to the field.
void Combine(Events::OrvixAction<>*& callbacks, Events::OrvixAction<>* action)
{
    callbacks = static_cast<Events::OrvixAction<>*>(KestromDelegateCombine(callbacks, action));
}

void Remove(Events::OrvixAction<>*& callbacks, Events::OrvixAction<>* action)
{
    callbacks = static_cast<Events::OrvixAction<>*>(KestromDelegateRemove(callbacks, action));
}
} // namespace

// The two methods share a name. The Mesh overload serves the legacy path of RefreshGeometry, the
// VertexHelper overload the other path.
KestromClass* IMeshModifier::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IMeshModifier>(UIImage(), "OrvixEngine.UI", "IMeshModifier", nullptr,
                                              kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&IMeshModifier::ModifyMeshOf>("ModifyMesh", kAbstract)
            .Method<&IMeshModifier::ModifyMesh>("ModifyMesh", kAbstract)
            .Done();
    return s_Class;
}

KestromClass* IRenderMaterialModifier::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IRenderMaterialModifier>(UIImage(), "OrvixEngine.UI", "IRenderMaterialModifier", nullptr,
                                                        kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&IRenderMaterialModifier::ModifyRenderMaterial>("ModifyRenderMaterial", kAbstract)
            .Done();
    return s_Class;
}

// Builds the managed class once and returns the same one afterwards. Overriding() refers to the
// Method just before it, so the two must stay together when entries are moved. The two typedefs
// pick the FadeColorTo overloads, whose name alone would be ambiguous.
KestromClass* Graphic::ManagedClass()
{
    typedef void (Graphic::*FadeFour)(Color, float, bool, bool);
    typedef void (Graphic::*FadeFive)(Color, float, bool, bool, bool);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Graphic> definition(UIImage(), "OrvixEngine.UI", "Graphic",
                                                   ManagedClassOf<EventSystems::UIComponentBehaviour>(),
                                                   kKestromClassAbstract);
        definition.Field<&Graphic::m_Material>("m_Material")
            .Field<&Graphic::m_Color>("m_Color")
            .Field<&Graphic::m_ReceivesRaycasts>("m_ReceivesRaycasts")
            .Field<&Graphic::m_RectTransform>("m_RectTransform", kPrivate)
            .Field<&Graphic::m_CanvasRenderer>("m_CanvasRenderer", kPrivate)
            .Field<&Graphic::m_Canvas>("m_Canvas", kPrivate)
            .Field<&Graphic::m_VerticesDirty>("m_VerticesDirty", kPrivate)
            .Field<&Graphic::m_MaterialDirty>("m_MaterialDirty", kPrivate)
            .Field<&Graphic::m_OnLayoutDirty>("m_OnLayoutDirty", kPrivate)
            .Field<&Graphic::m_OnVerticesDirty>("m_OnVerticesDirty", kPrivate)
            .Field<&Graphic::m_OnMaterialDirty>("m_OnMaterialDirty", kPrivate)
            .Field<&Graphic::m_ColorTweenRunner>("m_ColorTweenRunner", kPrivate)
            .Field<&Graphic::m_LegacyMeshPath>("legacyMeshPath", kPrivate)
            .Method<&Graphic::Construct>(".ctor")
            .Method<&Graphic::get_color>("get_color", kVirtual)
            .Method<&Graphic::set_color>("set_color", kVirtual)
            .Method<&Graphic::get_receivesRaycasts>("get_receivesRaycasts", kVirtual)
            .Method<&Graphic::set_receivesRaycasts>("set_receivesRaycasts", kVirtual)
            .Method<&Graphic::MarkAllDirty>("MarkAllDirty", kVirtual)
            .Method<&Graphic::MarkLayoutDirty>("MarkLayoutDirty", kVirtual)
            .Method<&Graphic::MarkVerticesDirty>("MarkVerticesDirty", kVirtual)
            .Method<&Graphic::MarkMaterialDirty>("MarkMaterialDirty", kVirtual)
            .Method<&Graphic::get_defaultMaterial>("get_defaultMaterial", kVirtual)
            .Method<&Graphic::get_material>("get_material", kVirtual)
            .Method<&Graphic::set_material>("set_material", kVirtual)
            .Method<&Graphic::get_renderMaterial>("get_renderMaterial", kVirtual)
            .Method<&Graphic::get_mainTexture>("get_mainTexture", kVirtual)
            .Method<&Graphic::RebuildForStage>("RebuildForStage", kVirtual)
            .Method<&Graphic::OnLayoutRebuilt>("OnLayoutRebuilt", kVirtual)
            .Method<&Graphic::OnGraphicRebuilt>("OnGraphicRebuilt", kVirtual)
            .Method<&Graphic::RefreshMaterial>("RefreshMaterial", kVirtual)
            .Method<&Graphic::RefreshGeometry>("RefreshGeometry", kVirtual)
            .Method<&Graphic::OnPopulateMeshOf>("OnPopulateMesh", kVirtual)
            .Method<&Graphic::OnPopulateMesh>("OnPopulateMesh", kVirtual)
            .Method<&Graphic::ApplyNativeSize>("ApplyNativeSize", kVirtual)
            .Method<&Graphic::PassesRaycastFilters>("PassesRaycastFilters", kVirtual)
            .Method<static_cast<FadeFour>(&Graphic::FadeColorTo)>("FadeColorTo", kVirtual)
            .Method<static_cast<FadeFive>(&Graphic::FadeColorTo)>("FadeColorTo", kVirtual)
            .Method<&Graphic::FadeAlphaTo>("FadeAlphaTo", kVirtual)
            .Method<&Graphic::get_legacyMeshPath>("get_legacyMeshPath")
            .Method<&Graphic::set_legacyMeshPath>("set_legacyMeshPath")
            .Method<&Graphic::get_depth>("get_depth")
            .Method<&Graphic::get_rectTransform>("get_rectTransform")
            .Method<&Graphic::get_canvas>("get_canvas")
            .Method<&Graphic::get_canvasRenderer>("get_canvasRenderer")
            .Method<&Graphic::get_sharedDefaultMaterial>("get_sharedDefaultMaterial")
            .Method<&Graphic::get_workerMesh>("get_workerMesh")
            .Method<&Graphic::ElementTransform>("ElementTransform")
            .Method<&Graphic::IsDestroyed>("IsDestroyed")
            .Method<&Graphic::AddLayoutDirtyListener>("AddLayoutDirtyListener")
            .Method<&Graphic::RemoveLayoutDirtyListener>("RemoveLayoutDirtyListener")
            .Method<&Graphic::AddVerticesDirtyListener>("AddVerticesDirtyListener")
            .Method<&Graphic::RemoveVerticesDirtyListener>("RemoveVerticesDirtyListener")
            .Method<&Graphic::AddMaterialDirtyListener>("AddMaterialDirtyListener")
            .Method<&Graphic::RemoveMaterialDirtyListener>("RemoveMaterialDirtyListener")
            .Method<&Graphic::GetPixelSnappedRect>("GetPixelSnappedRect")
            .Method<&Graphic::SnapPointToPixels>("SnapPointToPixels")
            .Method<&Graphic::BlackWithAlpha>("BlackWithAlpha")
            .Method<&Graphic::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&Graphic::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&Graphic::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&Graphic::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&Graphic::OnTransformParentChanged>("OnTransformParentChanged", kVirtual)
            .Overriding()
            .Method<&Graphic::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Method<&Graphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<ICanvasRebuildable>())
            // A graphic draws through the canvas renderer beside it: adding one brings the other.
            .Attribute(RequiredComponentsAttribute::New(TypeOf<CanvasRenderer>()));
        // The static fields are added while the definition is still open, before Done().
        s_DefaultMaterial = AddManagedStaticField<Material*>(definition.Class(), "s_DefaultMaterial");
        s_WhiteTexture = AddManagedStaticField<Texture*>(definition.Class(), "s_WhiteTexture");
        s_WorkerMesh = AddManagedStaticField<Mesh*>(definition.Class(), "s_WorkerMesh");
        s_SharedVertexHelper = AddManagedStaticField<VertexHelper*>(definition.Class(), "s_SharedVertexHelper");
        s_ModifierList = AddManagedStaticField<ManagedList<Component>*>(definition.Class(), "s_ModifierList");
        return definition.Done();
    }();
    return s_Class;
}

// The starting state of a new graphic: white, hit by raycasts and on the legacy mesh path. The
// tween runner is kept if there is one already, but its host is set to this graphic in either
// case.
void Graphic::Construct()
{
    m_Color = Color::GetWhite();
    m_ReceivesRaycasts = true;
    if (m_ColorTweenRunner == nullptr)
        m_ColorTweenRunner = CoroutineTween::TweenCoroutineRunner<CoroutineTween::ColorTween>::New();
    m_ColorTweenRunner->SetCoroutineHost(this);
    m_LegacyMeshPath = true;
}

void Graphic::set_color(Color value)
{
    // The colour is written into the vertices by OnPopulateMesh, so a change needs new geometry
    // and leaves the material alone.
    if (PropertySetUtility::SetColor(&m_Color, value))
        MarkVerticesDirtyVirtual();
}

// Each part goes through its virtual, so a subclass that overrides one of them is also reached
// from here.
void Graphic::MarkAllDirty()
{
    MarkLayoutDirtyVirtual();
    MarkVerticesDirtyVirtual();
    MarkMaterialDirtyVirtual();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActiveVirtual())
        return;
    // Layout has no flag of its own in the graphic: the queue takes the rect transform, and
    // RebuildForStage plays no part in it.
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
    InvokeCallbacks(m_OnLayoutDirty);
}

void Graphic::MarkVerticesDirty()
{
    if (!IsActiveVirtual())
        return;
    // An inactive graphic gets no flag and no place in the queue; OnEnable marks everything when
    // it comes back. The flag has to be set as well as the registration made, since
    // RebuildForStage does nothing for a queued graphic without flags.
    m_VerticesDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
    InvokeCallbacks(m_OnVerticesDirty);
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActiveVirtual())
        return;
    m_MaterialDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(this);
    InvokeCallbacks(m_OnMaterialDirty);
}

Material* Graphic::get_material()
{
    // A destroyed material counts as none, so the graphic falls back to the default instead of
    // drawing with a dead object.
    return Object::op_Implicit(m_Material) ? m_Material : ManagedVirtualOf<&Graphic::get_defaultMaterial>(this);
}

void Graphic::set_material(Material* value)
{
    // Setting the same material again queues no rebuild.
    if (Object::op_Equality(m_Material, value))
        return;
    m_Material = value;
    MarkMaterialDirtyVirtual();
}

// Runs the material through the modifiers on this game object in list order, each taking the
// result of the one before: with two, the second gets what the first returned. Without modifiers
// the plain material comes back.
Material* Graphic::get_renderMaterial()
{
    ManagedList<Component>* modifiers = GetComponentsOf(get_gameObject(), ManagedClassOf<IRenderMaterialModifier>());
    Material* current = MaterialVirtual();
    for (int32_t i = 0; i < modifiers->Count(); ++i)
        current = ManagedVirtualOf<&IRenderMaterialModifier::ModifyRenderMaterial>((*modifiers)[i], current);
    // The list is borrowed from GetComponentsOf and handed back here; it must not be used
    // afterwards.
    ReleaseComponents(modifiers);
    return current;
}

// The default for graphics without a picture; a subclass that has one overrides this, and
// RefreshMaterial asks through the virtual.
Texture* Graphic::get_mainTexture()
{
    return WhiteTexture();
}

void Graphic::RebuildForStage(CanvasUpdateStage stage)
{
    // A culled graphic returns with its flags still set, so the pending work isn't lost and is
    // done by a later rebuild once it is no longer culled. Other stages are ignored.
    if (get_canvasRenderer()->get_cull() || stage != CanvasUpdateStage::BeforeRender)
        return;
    if (m_VerticesDirty)
    {
        ManagedVirtualOf<&Graphic::RefreshGeometry>(this);
        // Cleared after the refresh, so one that throws leaves the flag set. A mark made during
        // the refresh is cleared along with it.
        m_VerticesDirty = false;
    }
    if (m_MaterialDirty)
    {
        ManagedVirtualOf<&Graphic::RefreshMaterial>(this);
        m_MaterialDirty = false;
    }
}

void Graphic::RefreshMaterial()
{
    if (!IsActiveVirtual())
        return;
    CanvasRenderer* renderer = get_canvasRenderer();
    // The slot count is set first, so that slot 0 exists when the material goes in.
    renderer->set_materialCount(1);
    renderer->SetMaterial(ManagedVirtualOf<&Graphic::get_renderMaterial>(this), 0);
    renderer->SetTexture(MainTextureVirtual());
}

// Generates the mesh, lets the modifiers on the game object change it and gives it to the
// renderer. On the legacy path each modifier works on the mesh itself; on the other path all share
// one helper and the mesh is filled once at the end. Modifiers run even when nothing was
// populated, and then get an empty mesh or helper.
void Graphic::RefreshGeometry()
{
    RectTransform* rectTransform = get_rectTransform();
    // Without a rect transform the size is -1 by -1, which leads to a cleared mesh below. A size
    // of 0 still populates.
    const Rect rect = Object::op_Implicit(rectTransform) ? rectTransform->get_rect() : Rect{0.0f, 0.0f, -1.0f, -1.0f};
    // A negative or NaN size fails both tests.
    const bool populate = rect.m_Width >= 0.0f && rect.m_Height >= 0.0f;
    Mesh* mesh = get_workerMesh();
    // Generation is sequential (one shared helper): one shared list serves every graphic's query.
    ManagedList<Component>* modifiers = SharedModifierList();
    get_gameObject()->GetComponentsInternal(TypeOf<IMeshModifier>(), false, false, true, false, modifiers);
    if (m_LegacyMeshPath)
    {
        if (populate)
            ManagedVirtualOf<&Graphic::OnPopulateMeshOf>(this, mesh);
        else
            mesh->Clear();
        for (int32_t i = 0; i < modifiers->Count(); ++i)
            ManagedVirtualOf<&IMeshModifier::ModifyMeshOf>((*modifiers)[i], mesh);
    }
    else
    {
        VertexHelper* helper = SharedVertexHelper();
        if (populate)
            ManagedVirtualOf<&Graphic::OnPopulateMesh>(this, helper);
        else
            helper->Clear();
        for (int32_t i = 0; i < modifiers->Count(); ++i)
            ManagedVirtualOf<&IMeshModifier::ModifyMesh>((*modifiers)[i], helper);
        helper->FillMesh(mesh);
    }
    // The list lives in a static, so components left in it would stay referenced after the
    // rebuild.
    modifiers->Clear();
    // The worker mesh is overwritten by the next graphic's refresh, so its content belongs to this
    // graphic only up to then.
    get_canvasRenderer()->SetMesh(mesh);
}

// Brings the legacy path back to the helper overload: a subclass that overrides just
// OnPopulateMesh works on both paths.
void Graphic::OnPopulateMeshOf(Mesh* mesh)
{
    VertexHelper* helper = SharedVertexHelper();
    ManagedVirtualOf<&Graphic::OnPopulateMesh>(this, helper);
    helper->FillMesh(mesh);
}

// Two triangles over the snapped rect with the whole texture across it. A rect at (-50, -25) of
// 100 x 50 gives corners from (-50, -25) to (50, 25).
void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    const Rect r = GetPixelSnappedRect();
    const float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    const Color32 color = Color::OperatorToColor32(ColorVirtual());
    // The helper is shared, so it may still hold the vertices of the graphic generated before.
    vh->Clear();
    vh->AddVert(Vector3{x0, y0, 0.0f}, color, Vector2{0.0f, 0.0f});
    vh->AddVert(Vector3{x0, y1, 0.0f}, color, Vector2{0.0f, 1.0f});
    vh->AddVert(Vector3{x1, y1, 0.0f}, color, Vector2{1.0f, 1.0f});
    vh->AddVert(Vector3{x1, y0, 0.0f}, color, Vector2{1.0f, 0.0f});
    // The corners run clockwise from the lower left, and both triangles keep that direction,
    // sharing the diagonal from 0 to 2.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

RectTransform* Graphic::get_rectTransform()
{
    // A plain reference test: a destroyed transform is not fetched again.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

// Searches again when the cached canvas is missing or destroyed. The result may still be null when
// no usable canvas lies above.
Canvas* Graphic::get_canvas()
{
    if (!Object::op_Implicit(m_Canvas))
        FindCanvas();
    return m_Canvas;
}

// Never returns null: a missing renderer throws. A caller that can do without one has to look for
// it first, as OnDisable does.
CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (!Object::op_Implicit(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    if (m_CanvasRenderer == nullptr)
        KestromThrowCorlib("NullReferenceException", "A graphic needs a CanvasRenderer on its game object.");
    return m_CanvasRenderer;
}

Material* Graphic::get_sharedDefaultMaterial()
{
    ManagedClass();
    Material*& material = ManagedStatic<Material*>(s_DefaultMaterial);
    if (!Object::op_Implicit(material))
        material = Canvas::GetDefaultCanvasMaterial();
    return material;
}

// One mesh for all graphics, made on first use and again if it was destroyed, for which the test
// has to be Object's and not a plain null check.
Mesh* Graphic::get_workerMesh()
{
    ManagedClass();
    Mesh*& mesh = ManagedStatic<Mesh*>(s_WorkerMesh);
    if (!Object::op_Implicit(mesh))
    {
        mesh = Mesh::New();
        mesh->set_name(KestromStringFromUTF8("UI Worker Mesh"));
        mesh->set_hideFlags(kWorkerMeshHideFlags);
    }
    return mesh;
}

// One helper for all graphics, handed out with whatever its last user left in it; the code that
// fills it has to clear it first.
VertexHelper* Graphic::SharedVertexHelper()
{
    ManagedClass();
    VertexHelper*& helper = ManagedStatic<VertexHelper*>(s_SharedVertexHelper);
    if (helper == nullptr)
        helper = VertexHelper::New();
    return helper;
}

ManagedList<Component>* Graphic::SharedModifierList()
{
    ManagedClass();
    ManagedList<Component>*& list = ManagedStatic<ManagedList<Component>*>(s_ModifierList);
    if (list == nullptr)
        list = ManagedList<Component>::New();
    return list;
}

Texture* Graphic::WhiteTexture()
{
    ManagedClass();
    Texture*& texture = ManagedStatic<Texture*>(s_WhiteTexture);
    if (!Object::op_Implicit(texture))
        texture = Texture2D::get_whiteTexture();
    return texture;
}

// Drops the shared objects without destroying them. Each accessor makes or fetches its object
// again at the next call, so this may run between uses but not in the middle of a mesh generation.
void Graphic::ResetStatics()
{
    ManagedClass();
    ManagedStatic<Material*>(s_DefaultMaterial) = nullptr;
    ManagedStatic<Texture*>(s_WhiteTexture) = nullptr;
    ManagedStatic<Mesh*>(s_WorkerMesh) = nullptr;
    ManagedStatic<VertexHelper*>(s_SharedVertexHelper) = nullptr;
    ManagedStatic<ManagedList<Component>*>(s_ModifierList) = nullptr;
}

// The three pairs below change one callback list each. Listeners run at the end of the matching
// Mark method, and only while the graphic is active.
void Graphic::AddLayoutDirtyListener(Events::OrvixAction<>* action)
{
    Combine(m_OnLayoutDirty, action);
}
void Graphic::RemoveLayoutDirtyListener(Events::OrvixAction<>* action)
{
    Remove(m_OnLayoutDirty, action);
}
void Graphic::AddVerticesDirtyListener(Events::OrvixAction<>* action)
{
    Combine(m_OnVerticesDirty, action);
}
void Graphic::RemoveVerticesDirtyListener(Events::OrvixAction<>* action)
{
    Remove(m_OnVerticesDirty, action);
}
void Graphic::AddMaterialDirtyListener(Events::OrvixAction<>* action)
{
    Combine(m_OnMaterialDirty, action);
}
void Graphic::RemoveMaterialDirtyListener(Events::OrvixAction<>* action)
{
    Remove(m_OnMaterialDirty, action);
}

// Takes the first canvas in the list that is active and enabled. When there are canvases but none
// qualifies, m_Canvas keeps its old value, so a caller that must not see the old canvas sets it to
// null beforehand.
void Graphic::FindCanvas()
{
    ManagedList<Component>* canvases = GetComponentsInParentsOf(get_gameObject(), ManagedClassOf<Canvas>());
    if (canvases->Count() == 0)
        m_Canvas = nullptr;
    for (int32_t i = 0; i < canvases->Count(); ++i)
    {
        auto* canvas = static_cast<Canvas*>((*canvases)[i]);
        if (canvas->get_isActiveAndEnabled())
        {
            m_Canvas = canvas;
            break;
        }
    }
    ReleaseComponents(canvases);
}

void Graphic::OnEnable()
{
    FindCanvas();
    // The canvas is looked up first because the registration is made under it.
    CanvasGraphicRegistry::RegisterGraphic(get_canvas(), this);
    WhiteTexture();
    MarkAllDirtyVirtual();
}

void Graphic::OnDisable()
{
    // Mirrors OnEnable, and also leaves the rebuild queue so that no rebuild reaches a disabled
    // graphic.
    CanvasGraphicRegistry::UnregisterGraphic(get_canvas(), this);
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    // The renderer may already be gone while the object is torn down, and get_canvasRenderer would
    // throw then, so its presence is tested first.
    if (Object::op_Implicit(m_CanvasRenderer) || Object::op_Implicit(GetComponent<CanvasRenderer>()))
        get_canvasRenderer()->Clear();
    // Goes straight to the queue, since MarkLayoutDirty does nothing for an inactive graphic; the
    // layout around it still has to close the gap.
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkVerticesDirtyVirtual();
    // During a layout rebuild it is the layout itself that resizes rects; marking layout again
    // from here would queue more of it for each change it makes.
    if (!CanvasRebuildRegistry::IsRebuildingLayout())
        MarkLayoutDirtyVirtual();
}

// Runs while the old parent is still in place, so get_canvas still leads to the canvas to leave,
// and the layout the graphic is leaving gets its rebuild.
void Graphic::OnBeforeTransformParentChanged()
{
    CanvasGraphicRegistry::UnregisterGraphic(get_canvas(), this);
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    // Emptied even for an inactive graphic, so that a canvas of the old parent isn't kept;
    // OnEnable finds the new one later.
    m_Canvas = nullptr;
    if (!IsActiveVirtual())
        return;
    FindCanvas();
    CanvasGraphicRegistry::RegisterGraphic(get_canvas(), this);
    MarkAllDirtyVirtual();
}

void Graphic::OnCanvasHierarchyChanged()
{
    // Kept for two uses: to see whether the canvas really changed, and to unregister from it after
    // m_Canvas has been replaced.
    Canvas* previous = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActiveVirtual())
        return;
    FindCanvas();
    // The same canvas again means the registration still holds and nothing has to be done.
    if (m_Canvas == previous)
        return;
    CanvasGraphicRegistry::UnregisterGraphic(previous, this);
    if (IsActiveVirtual())
        CanvasGraphicRegistry::RegisterGraphic(get_canvas(), this);
}

// The wrappers from here on dispatch by the managed class of the object. Calling get_color or
// MarkVerticesDirty directly would run Graphic's own version and pass over a subclass's override.
Color Graphic::ColorVirtual()
{
    return ManagedVirtualOf<&Graphic::get_color>(this);
}
Material* Graphic::MaterialVirtual()
{
    return ManagedVirtualOf<&Graphic::get_material>(this);
}
Texture* Graphic::MainTextureVirtual()
{
    return ManagedVirtualOf<&Graphic::get_mainTexture>(this);
}
void Graphic::MarkAllDirtyVirtual()
{
    ManagedVirtualOf<&Graphic::MarkAllDirty>(this);
}
void Graphic::MarkVerticesDirtyVirtual()
{
    ManagedVirtualOf<&Graphic::MarkVerticesDirty>(this);
}
void Graphic::MarkMaterialDirtyVirtual()
{
    ManagedVirtualOf<&Graphic::MarkMaterialDirty>(this);
}
void Graphic::MarkLayoutDirtyVirtual()
{
    ManagedVirtualOf<&Graphic::MarkLayoutDirty>(this);
}

namespace
{
// Has the two interfaces and the graphic class built for the image; a repeated call just returns
// the class already made.
const KestromImageRegistrar s_GraphicRegistrar(
    []
    {
        IMeshModifier::ManagedClass();
        IRenderMaterialModifier::ManagedClass();
        Graphic::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
