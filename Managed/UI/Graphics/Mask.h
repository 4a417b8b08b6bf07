#pragma once
// Mask: draws its object's graphic into the stencil buffer (in colour or not) and restores the
// buffer after its children through the renderer's pop material, so the maskable graphics below
// draw only inside it. Nested masks take one stencil bit each (MaskStencil.h), eight at most.
#include <cstdint>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Managed/UI/Graphics/Graphic.h"

namespace OrvixEngine::UI
{
struct Mask : EventSystems::UIComponentBehaviour
{
    RectTransform* m_RectTransform;
    bool m_ShowMaskGraphic;
    Graphic* m_Graphic;
    Material* m_MaskMaterial;
    Material* m_UnmaskMaterial;

    static KestromClass* ManagedClass();
    void Construct();

    RectTransform* get_rectTransform();
    Graphic* get_graphic();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    // Virtual, in slot order.
    bool MaskEnabled();
    void OnSiblingGraphicEnabledDisabled() {}
    // Inside the mask's rectangle, or anywhere while the mask is off.
    bool AcceptsRaycastAt(Vector2 screenPoint, Camera* eventCamera);
    // The stencil-writing variant of the graphic's material; its pop material restores the buffer.
    Material* ModifyRenderMaterial(Material* baseMaterial);

    void OnEnable();
    void OnDisable();

private:
    // Trades the held variant for the new one (taken before the old is given back).
    static void Replace(Material*& held, Material* next);
};
} // namespace OrvixEngine::UI
