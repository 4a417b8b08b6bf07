#pragma once
// RectMask2D: clips the maskable graphics below it to its rectangle without a stencil buffer.
// Once per canvas update it intersects its canvas-space rectangle with those of the active rect
// masks enclosing it, hands the result to its clip targets when it changed (or a target came or
// went), and has the moved ones cull themselves. As a raycast filter it refuses points outside.
#include <cstdint>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"

namespace OrvixEngine::UI
{
// A rect transform's rectangle in a canvas's space, with its corner arrays kept between calls.
struct CanvasRectCalculator : KestromObject
{
    ManagedArray<Vector3>* m_WorldCorners;
    ManagedArray<Vector3>* m_CanvasCorners;

    static KestromClass* ManagedClass();
    static CanvasRectCalculator* New();
    // The empty rectangle without a canvas; a rotated rectangle gives the span of two corners.
    Rect GetCanvasRect(RectTransform* t, Canvas* c);
};

struct RectMask2D : EventSystems::UIComponentBehaviour
{
    CanvasRectCalculator* m_CanvasRectCalculator;
    RectTransform* m_RectTransform;
    IndexedCollection<IClipTarget*>* m_ClipTargets;
    bool m_ClippersDirty;
    ManagedList<RectMask2D>* m_EnclosingMasks;
    Rect m_LastClipRect;
    bool m_LastClipRectValid;
    bool m_ForceClip;

    static KestromClass* ManagedClass();
    void Construct();

    // In the space of the outermost canvas above the mask.
    Rect get_canvasRect();
    RectTransform* get_rectTransform();
    // Only after a target came or went, or the rectangle changed, is it pushed again: the flag that
    // forces the push clears with it (kept set, every pass would push to every target for good).
    void PerformClipping();
    void UpdateClipping() { PerformClipping(); }
    bool AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera);
    void AddClipTarget(KestromObject* target);
    // The target is given the empty, invalid rectangle first.
    void RemoveClipTarget(KestromObject* target);

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged();
    void OnCanvasHierarchyChanged();
};

struct ClipRectUtility
{
    static KestromClass* ManagedClass();
    // The intersection of the masks' canvas rectangles, valid when its width and height are above 0;
    // the zero rectangle otherwise, and for no masks.
    static Rect ComputeClipRect(ManagedList<RectMask2D>* masks, bool* validRect);
    // The same over plain rectangles.
    static Rect ComputeClipRectOf(const Rect* rects, int32_t count, bool* validRect);
    // Touching rectangles give a zero-width (or zero-height) rectangle on the shared edge; apart,
    // the zero rectangle.
    static Rect IntersectRects(Rect a, Rect b);
};
} // namespace OrvixEngine::UI
