// The canvas's reference resolution and match for the screen's aspect ratio.
#include "Game/Scripts/Screens/CanvasAdapter.h"

#include "Game/Scripts/Screens/CameraFraming.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"

using OrvixEngine::Mathf;
using OrvixEngine::Vector2;

namespace
{
const Vector2 kNarrowReference = {800.0f, 600.0f};
const Vector2 kWideReference = {600.0f, 800.0f};
} // namespace

CanvasAdapter::Measures CanvasAdapter::Measure(float width, float height)
{
    Measures measures;
    measures.aspect = width / height;
    measures.t = Mathf::InverseLerpClamped(CameraFraming::kWideAspect, CameraFraming::kNarrowAspect, measures.aspect);
    measures.reference = Vector2::LerpClamped(kNarrowReference, kWideReference, measures.t);
    return measures;
}

float CanvasAdapter::MatchFor(float aspect, bool wideMode, float current)
{
    if (wideMode)
        return aspect > 1.0f ? 0.8f * Mathf::InverseLerpClamped(1.0f, 2.0f, aspect) : current;
    if (aspect > CameraFraming::kWideAspect)
        return 0.75f * Mathf::InverseLerpClamped(CameraFraming::kWideAspect, 3.0f, aspect);
    return 0.0f;
}
