// The record of TweenEngine: its class-wide operations, named once each.
#include "Game/Plugins/Tween/TweenEngine.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* TweenEngine::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<TweenEngine> definition(GamePluginsImage(), "", "TweenEngine",
                                                       ManagedClassOf<MonoBehaviour>());
        definition.Method<&TweenEngine::MakeControlPoints>("MakeControlPoints")
            .Method<&TweenEngine::InterpolateRoute>("InterpolateRoute")
            .Method<&TweenEngine::RouteLength>("RouteLength")
            .Method<&TweenEngine::RouteLengthOfTransforms>("RouteLengthOfTransforms")
            .Method<&TweenEngine::LerpAngleShortest>("LerpAngleShortest")
            .Method<&TweenEngine::KickCurve>("KickCurve")
            .Method<&TweenEngine::ApproachFloat>("ApproachFloat")
            .Method<&TweenEngine::ApproachVector2>("ApproachVector2")
            .Method<&TweenEngine::ApproachVector3>("ApproachVector3")
            .Method<&TweenEngine::ApproachRect>("ApproachRect");
        definition.Method<&TweenEngine::CurveLinear>("CurveLinear")
            .Method<&TweenEngine::CurveSpring>("CurveSpring")
            .Method<&TweenEngine::CurveQuadIn>("CurveQuadIn")
            .Method<&TweenEngine::CurveQuadOut>("CurveQuadOut")
            .Method<&TweenEngine::CurveQuadInOut>("CurveQuadInOut")
            .Method<&TweenEngine::CurveCubicIn>("CurveCubicIn")
            .Method<&TweenEngine::CurveCubicOut>("CurveCubicOut")
            .Method<&TweenEngine::CurveCubicInOut>("CurveCubicInOut")
            .Method<&TweenEngine::CurveQuartIn>("CurveQuartIn")
            .Method<&TweenEngine::CurveQuartOut>("CurveQuartOut")
            .Method<&TweenEngine::CurveQuartInOut>("CurveQuartInOut")
            .Method<&TweenEngine::CurveQuintIn>("CurveQuintIn")
            .Method<&TweenEngine::CurveQuintOut>("CurveQuintOut")
            .Method<&TweenEngine::CurveQuintInOut>("CurveQuintInOut")
            .Method<&TweenEngine::CurveSineIn>("CurveSineIn")
            .Method<&TweenEngine::CurveSineOut>("CurveSineOut")
            .Method<&TweenEngine::CurveSineInOut>("CurveSineInOut")
            .Method<&TweenEngine::CurveExpoIn>("CurveExpoIn")
            .Method<&TweenEngine::CurveExpoOut>("CurveExpoOut")
            .Method<&TweenEngine::CurveExpoInOut>("CurveExpoInOut")
            .Method<&TweenEngine::CurveCircIn>("CurveCircIn")
            .Method<&TweenEngine::CurveCircOut>("CurveCircOut")
            .Method<&TweenEngine::CurveCircInOut>("CurveCircInOut")
            .Method<&TweenEngine::CurveBounceOut>("CurveBounceOut")
            .Method<&TweenEngine::CurveBounceIn>("CurveBounceIn")
            .Method<&TweenEngine::CurveBounceInOut>("CurveBounceInOut")
            .Method<&TweenEngine::CurveBackIn>("CurveBackIn")
            .Method<&TweenEngine::CurveBackOut>("CurveBackOut")
            .Method<&TweenEngine::CurveBackInOut>("CurveBackInOut")
            .Method<&TweenEngine::CurveElasticIn>("CurveElasticIn")
            .Method<&TweenEngine::CurveElasticOut>("CurveElasticOut")
            .Method<&TweenEngine::CurveElasticInOut>("CurveElasticInOut");
        return definition.Done();
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_Registrar(
    []
    {
        TweenEngine::ManagedClass();
        TweenEngine::RouteCurve::ManagedClass();
    });
} // namespace
