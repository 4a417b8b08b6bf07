// Graphic's services for other components: the raycast filter walk up the hierarchy, pixel
// snapping on pixel-perfect canvases, and colour and alpha cross-fades of the canvas renderer.
#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/RaycastLocationFilterCall.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"

namespace OrvixEngine::UI
{
// Asks the filters from this graphic's own object up through its parents, and the first refusal
// settles the answer. An inactive or disabled graphic is refused before a filter is asked.
bool Graphic::PassesRaycastFilters(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    bool ignoreParentGroups = false;
    bool continueUp = true;
    for (Transform* t = get_transform(); Object::op_Implicit(t) && continueUp; t = t->get_parent())
    {
        // The list goes back through ReleaseComponents on both ways out of this level, the refusal
        // and the normal end. A new early return has to do the same.
        ManagedList<Component>* components = GetComponentsOf(t->get_gameObject(), ManagedClassOf<Component>());
        for (int32_t i = 0; i < components->Count(); ++i)
        {
            Component* c = (*components)[i];
            // A canvas that sorts itself ends the walk after this level's components.
            if (c->klass == ManagedClassOf<Canvas>() && static_cast<Canvas*>(c)->get_overrideSorting())
                continueUp = false;
            if (!ManagedIsInstanceOf(c, ManagedClassOf<IRaycastLocationFilter>()))
                continue;
            if (c->klass == ManagedClassOf<CanvasGroup>())
            {
                // Once a group has asked to ignore its parents, groups met later in the walk are
                // skipped, while other kinds of filter are still asked. The group that sets the
                // flag is itself tested below, because the flag is read before it is updated.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = static_cast<CanvasGroup*>(c)->get_ignoreParentGroups();
            }
            if (!AcceptsRaycastAt(c, screenPoint, eventCamera))
            {
                ReleaseComponents(components);
                return false;
            }
        }
        ReleaseComponents(components);
    }
    return true;
}

bool Graphic::PixelSnapping()
{
    // The canvas is tested first because the later conditions call into it. A world-space canvas
    // or a scale factor of zero counts as not snapping, even with pixelPerfect set.
    Canvas* canvas = get_canvas();
    return Object::op_Implicit(canvas) && canvas->get_renderMode() != RenderMode::WorldSpace &&
           canvas->get_scaleFactor() != 0.0f && canvas->get_pixelPerfect();
}

Rect Graphic::GetPixelSnappedRect()
{
    if (!PixelSnapping())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), get_canvas());
}

Vector2 Graphic::SnapPointToPixels(Vector2 point)
{
    if (!PixelSnapping())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), get_canvas());
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    FadeColorTo(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    // The renderer is looked up on first use and kept in the field for later fades.
    if (!Object::op_Implicit(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    if (!Object::op_Implicit(m_CanvasRenderer) || (!useRGB && !useAlpha))
        return;
    // All four channels are compared, even when only some are to fade. If the renderer is already
    // at the target, a running tween is stopped so that it cannot carry the colour away again.
    const Color current = m_CanvasRenderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
    {
        m_ColorTweenRunner->CancelTween();
        return;
    }
    CoroutineTween::ColorTween tween{};
    tween.m_Duration = duration;
    // Starting from the renderer's present colour lets a fade that interrupts another go on
    // without a jump.
    tween.m_StartColor = m_CanvasRenderer->GetColor();
    tween.m_TargetColor = targetColor;
    tween.AddChangeListener(ManagedDelegateTo<Events::OrvixAction<Color>, &CanvasRenderer::SetColor>(m_CanvasRenderer));
    // Both flags being false was ruled out above, so the last case means alpha alone.
    tween.m_TweenMode = useRGB && useAlpha ? CoroutineTween::ColorTweenMode::AllChannels
                        : useRGB           ? CoroutineTween::ColorTweenMode::ColourOnly
                                           : CoroutineTween::ColorTweenMode::AlphaOnly;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    m_ColorTweenRunner->PlayTween(tween);
}

void Graphic::FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)
{
    FadeColorTo(BlackWithAlpha(alpha), duration, ignoreTimeScale, true, false);
}
} // namespace OrvixEngine::UI
