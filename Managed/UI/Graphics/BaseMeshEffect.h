#pragma once
// BaseMeshEffect: the base of components that rewrite the mesh of the graphic on their own game
// object after it was generated. Switching an effect on or off (or animating it) marks the
// graphic's vertices dirty, so its next rebuild runs with or without the effect.
#include "Managed/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
struct BaseMeshEffect : EventSystems::UIComponentBehaviour
{
    Graphic* m_Graphic;

    static KestromClass* ManagedClass();
    void Construct() {}

    // Virtual, in slot order. The graphic of the object, looked up again while the cached one is
    // gone; may be null.
    Graphic* get_graphic();
    void OnEnable();
    void OnDisable();
    void OnDidApplyAnimationProperties();
    // The mesh through a vertex helper of its own, written back; the helper is disposed even
    // when the change throws.
    void ModifyMeshOf(Mesh* mesh);
    // Abstract: the subclass's change.
    void ModifyMesh(VertexHelper*) {}

protected:
    void MarkGraphicVerticesDirty();
};
} // namespace OrvixEngine::UI
