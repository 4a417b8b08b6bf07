// Preset cut equality by the engine's vector equality, and the nearest point of the cut.
#include "Game/Scripts/Common/PresetCut.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* PresetCut::ManagedClass()
{
    // A serializable value type, as levels store it.
    static KestromClass* s_Class =
        ManagedClassDefinition<PresetCut>(GameImage(), "", "PresetCut", nullptr, kKestromClassValueType, 0x102109)
            .Field<&PresetCut::start>("start")
            .Field<&PresetCut::end>("end")
            .Method<&PresetCut::ClosestPoint>("ClosestPoint")
            .Done();
    return s_Class;
}

bool PresetCut::Equals(const PresetCut& a, const PresetCut& b)
{
    return Vector2::OperatorEqual(a.start, b.start) && Vector2::OperatorEqual(a.end, b.end);
}

Vector2 PresetCut::ClosestPoint(Vector2 point) const
{
    return PolygonMath::ClosestPointOnSegment(start, end, point, true);
}

namespace
{
const KestromImageRegistrar s_PresetCutRegistrar([] { PresetCut::ManagedClass(); });
} // namespace
