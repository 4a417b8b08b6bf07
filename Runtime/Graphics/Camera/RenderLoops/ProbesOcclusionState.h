#pragma once
// The probe occlusion of the object being drawn (the shadow-mask lights' baked occlusion),
// written only when it moved by more than a hundred-thousandth.
#include "Runtime/Graphics/Camera/RenderLoops/PerObjectValueTarget.h"

class ProbesOcclusionState
{
public:
    // Starts the batcher's block at (0, 0, 0, 0).
    explicit ProbesOcclusionState(PerObjectValueBatcher& batcher);

    void Set(const Vector4f& occlusion);
    const Vector4f& GetLastOcclusion() const { return m_Last; }

private:
    PerObjectValueBatcher& m_Batcher;
    Vector4f m_Last = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
};
