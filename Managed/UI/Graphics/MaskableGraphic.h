#pragma once
// MaskableGraphic: a Graphic that takes part in clipping. It registers with the nearest enabled
// RectMask2D above it (never across a canvas that sorts itself apart), which hands it a clip
// rectangle in canvas space every canvas update; it culls itself when its rectangle lies wholly
// outside. Under stencil masks it draws with a variant of its material that tests their bits.
#include <cstdint>

#include "Managed/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
struct RectMask2D;

// A graphic a rect mask clips. The member functions only declare the interface.
struct IClipTarget : KestromObject
{
    static KestromClass* ManagedClass();
    GameObject* get_gameObject() { return nullptr; }
    void RefreshClipping() {}
    RectTransform* get_rectTransform() { return nullptr; }
    void CullAgainst(Rect, bool) {}
    void ApplyClipRect(Rect, bool) {}
};

struct IMaskRecipient : KestromObject
{
    static KestromClass* ManagedClass();
    void RefreshMasking() {}
};

struct MaskableGraphic : Graphic
{
    bool m_ShouldRecalculateStencil;
    Material* m_MaskMaterial;
    RectMask2D* m_ParentClipMask;
    bool m_Maskable;
    bool m_IncludeForMasking;
    Events::OrvixEvent<bool>* m_OnCullChanged;
    bool m_ShouldRecalculate;
    int32_t m_StencilValue;
    ManagedArray<Vector3>* m_Corners;

    static KestromClass* ManagedClass();
    void Construct();

    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);
    Events::OrvixEvent<bool>* get_onCullChanged() { return m_OnCullChanged; }
    void set_onCullChanged(Events::OrvixEvent<bool>* value) { m_OnCullChanged = value; }

    // Virtual, in slot order.
    // Under enabled masks (and with no active mask of its own) the stencil-testing variant.
    Material* ModifyRenderMaterial(Material* baseMaterial);
    // Culled when the rectangle is invalid or misses the graphic's rectangle in root-canvas space.
    void CullAgainst(Rect clipRect, bool validRect);
    void ApplyClipRect(Rect clipRect, bool validRect);
    void RefreshClipping() { FindClipParent(); }
    void RefreshMasking();

    GameObject* ClipTargetGameObject() { return get_gameObject(); }
    RectTransform* ClipTargetRectTransform() { return get_rectTransform(); }
    // The rect mask it is registered with, or null.
    RectMask2D* ParentClipMask() { return m_ParentClipMask; }

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged();
    void OnCanvasHierarchyChanged();

private:
    Rect RootCanvasRect();
    void SetCull(bool cull);
    void FindClipParent();
    void RefreshAfterHierarchyChange();
};

// The clipping side of the mask notifications.
struct MaskUtility
{
    static KestromClass* ManagedClass();
    // Every clip target below the component, but for those on its own game object, looks for its
    // rect mask again.
    static void NotifyClipChanged(Component* mask);
    static bool IsAncestorOrSelf(Transform* ancestor, Transform* transform);
    // The nearest enabled rect mask above the target (not on its own object), or null when a canvas
    // that sorts itself apart lies between.
    static RectMask2D* FindClipMask(MaskableGraphic* target);
    // The active masks bounding a clipper's rectangle, outermost first, the clipper last.
    static void CollectRectMasksForClip(RectMask2D* clipper, ManagedList<RectMask2D>* masks);
    // Every mask recipient below the component, but for those on its own game object, works out
    // its stencil value again.
    static void NotifyStencilChanged(Component* mask);
    // The nearest canvas above that sorts itself apart, else the outermost one; null without one.
    static Transform* FindSortingRoot(Transform* start);
    // The ancestors (up to and including stop) holding an enabled mask with an active graphic.
    static int32_t StencilDepth(Transform* transform, Transform* stop);
};
} // namespace OrvixEngine::UI
