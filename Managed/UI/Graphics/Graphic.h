#pragma once
// Graphic: the base of every visible UI element. Changes only set a dirty flag and queue the
// graphic with CanvasRebuildRegistry; its render stage turns the graphic into one mesh (through
// the overridable OnPopulateMesh and the object's IMeshModifiers), one material (through its
// IRenderMaterialModifiers) and one texture on the object's CanvasRenderer. All graphics share one
// VertexHelper and one worker Mesh, which the renderer copies: generation is strictly sequential.
// Hit filtering, pixel snapping and colour fades are in GraphicServices.cpp.
#include <cstdint>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/Tweens.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TweenRunner.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"

namespace OrvixEngine::UI
{
// A component that rewrites a graphic's geometry before the renderer receives it.
struct IMeshModifier : KestromObject
{
    static KestromClass* ManagedClass();
    // Obsolete: use ModifyMesh(VertexHelper). Called by the legacy mesh path only.
    void ModifyMeshOf(Mesh*) {}
    void ModifyMesh(VertexHelper*) {}
};

// A component that replaces the material a graphic draws with.
struct IRenderMaterialModifier : KestromObject
{
    static KestromClass* ManagedClass();
    Material* ModifyRenderMaterial(Material* baseMaterial) { return baseMaterial; }
};

struct Graphic : EventSystems::UIComponentBehaviour
{
    Material* m_Material;
    Color m_Color;
    bool m_ReceivesRaycasts;
    RectTransform* m_RectTransform;
    CanvasRenderer* m_CanvasRenderer;
    Canvas* m_Canvas;
    bool m_VerticesDirty;
    bool m_MaterialDirty;
    Events::OrvixAction<>* m_OnLayoutDirty;
    Events::OrvixAction<>* m_OnVerticesDirty;
    Events::OrvixAction<>* m_OnMaterialDirty;
    CoroutineTween::TweenCoroutineRunner<CoroutineTween::ColorTween>* m_ColorTweenRunner;
    bool m_LegacyMeshPath;

    static KestromClass* ManagedClass();
    void Construct();

    // Virtual, in slot order.
    Color get_color() { return m_Color; }
    // Only a change (in any component) marks the vertices dirty.
    void set_color(Color value);
    bool get_receivesRaycasts() { return m_ReceivesRaycasts; }
    void set_receivesRaycasts(bool value) { m_ReceivesRaycasts = value; }
    void MarkAllDirty();
    void MarkLayoutDirty();
    void MarkVerticesDirty();
    void MarkMaterialDirty();
    Material* get_defaultMaterial() { return get_sharedDefaultMaterial(); }
    // The assigned material while it is alive, else the default one.
    Material* get_material();
    void set_material(Material* value);
    Material* get_renderMaterial();
    Texture* get_mainTexture();
    // Only BeforeRender works, and not while the renderer is culled: the flags then stay set.
    void RebuildForStage(CanvasUpdateStage stage);
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    void RefreshMaterial();
    void RefreshGeometry();
    // Obsolete: fills the shared helper through OnPopulateMesh(VertexHelper) and writes it into the
    // mesh. The legacy mesh path's population.
    void OnPopulateMeshOf(Mesh* mesh);
    void OnPopulateMesh(VertexHelper* vh);
    void ApplyNativeSize() {}
    bool PassesRaycastFilters(Vector2 screenPoint, Camera* eventCamera);
    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale);

    bool get_legacyMeshPath() { return m_LegacyMeshPath; }
    void set_legacyMeshPath(bool value) { m_LegacyMeshPath = value; }
    // -1 while the renderer's canvas does not draw it.
    int32_t get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();
    static Material* get_sharedDefaultMaterial();
    static Mesh* get_workerMesh();
    static VertexHelper* SharedVertexHelper();
    static Texture* WhiteTexture();
    static ManagedList<Component>* SharedModifierList();
    // Forgets the shared mesh, helper, material and texture, for a runtime that starts again.
    static void ResetStatics();
    Transform* ElementTransform() { return get_transform(); }
    bool IsDestroyed() { return UIComponentBehaviour::IsDestroyed(); }

    void AddLayoutDirtyListener(Events::OrvixAction<>* action);
    void RemoveLayoutDirtyListener(Events::OrvixAction<>* action);
    void AddVerticesDirtyListener(Events::OrvixAction<>* action);
    void RemoveVerticesDirtyListener(Events::OrvixAction<>* action);
    void AddMaterialDirtyListener(Events::OrvixAction<>* action);
    void RemoveMaterialDirtyListener(Events::OrvixAction<>* action);

    Rect GetPixelSnappedRect();
    Vector2 SnapPointToPixels(Vector2 point);
    static Color BlackWithAlpha(float alpha) { return Color{0.0f, 0.0f, 0.0f, alpha}; }

    // The base's hooks.
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnBeforeTransformParentChanged();
    void OnTransformParentChanged();
    void OnDidApplyAnimationProperties() { MarkAllDirtyVirtual(); }
    void OnCanvasHierarchyChanged();

    // Through the class's overrides.
    Color ColorVirtual();
    Material* MaterialVirtual();
    Texture* MainTextureVirtual();
    void MarkAllDirtyVirtual();
    void MarkVerticesDirtyVirtual();
    void MarkMaterialDirtyVirtual();
    void MarkLayoutDirtyVirtual();
    bool IsActiveVirtual() { return UIComponentBehaviour::IsActiveVirtual(); }

protected:
    void FindCanvas();
    bool PixelSnapping();
};
} // namespace OrvixEngine::UI
