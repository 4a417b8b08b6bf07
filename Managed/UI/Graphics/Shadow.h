#pragma once
// Shadow: draws one copy of its graphic behind it, moved by the effect distance and drawn in the
// effect colour (its alpha scaled by each vertex's own when the graphic's alpha is used).
#include "Managed/UI/Graphics/BaseMeshEffect.h"

namespace OrvixEngine::UI
{
struct Shadow : BaseMeshEffect
{
    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;

    // Each component of the distance is held within this.
    static constexpr float kMaxEffectDistance = 600.0f;

    static KestromClass* ManagedClass();
    void Construct();

    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    // The vertices of [start, end) become their moved, recoloured copies; the originals follow at
    // the list's end, so the copy draws first (underneath).
    void ShadowPass(ManagedValueList<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y);
    void ApplyShadow(ManagedValueList<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y)
    {
        ShadowPass(verts, color, start, end, x, y);
    }
    void ModifyMesh(VertexHelper* vh);

    // The helper's triangle stream, in the one list every rebuild shares (rebuilds run one at a
    // time), with room for this many vertices per streamed one.
    static ManagedValueList<UIVertex>* ReadStream(VertexHelper* vh, int32_t copies);
    // The helper holds the stream instead; the shared list is emptied.
    static void WriteStream(VertexHelper* vh, ManagedValueList<UIVertex>* stream);
    // Forgets the shared list, for a runtime that starts again.
    static void ResetStatics();
    // Raises the list's capacity to at least this, once.
    static void ReserveStream(ManagedValueList<UIVertex>* verts, int32_t capacity);
};
} // namespace OrvixEngine::UI
