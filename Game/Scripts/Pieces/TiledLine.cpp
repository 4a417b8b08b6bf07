/*
 * Places the two ends of a line renderer and works out from their distance how often the texture
 * repeats. Apply does all the work; Start runs it once, so a later change to the ends or the
 * segment length shows after another Apply.
 */
#include "Game/Scripts/Pieces/TiledLine.h"

#include <cmath>
#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

const char* const TiledLine::kMaterialSuffix = " (tiled)";

KestromClass* TiledLine::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TiledLine>(GameImage(), "", "TiledLine", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&TiledLine::line>("line")
            .Field<&TiledLine::start>("start")
            .Field<&TiledLine::end>("end")
            .Field<&TiledLine::segmentLength>("segmentLength")
            .Method<&TiledLine::Construct>(".ctor")
            .Method<&TiledLine::Start>("Start")
            .Method<&TiledLine::Apply>("Apply")
            .Done();
    return s_Class;
}

float TiledLine::TileCount(float distance, float length)
{
    // Truncation drops a partial segment: with a length of 0.75, a distance of 2 gives 2.67 and so
    // 2 repeats.
    const float n = std::trunc(distance / length);
    return n < 2.0f ? 1.0f : n;
}

void TiledLine::Apply()
{
    // Depth is left out, so ends that differ in z alone count as distance 0 and get one repeat.
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    line->SetPosition(0, start);
    line->SetPosition(1, end);
    OrvixEngine::Material* shared = line->get_sharedMaterial();
    if (!OrvixEngine::Object::op_Implicit(shared))
        return;
    OrvixEngine::Material* copy = OrvixEngine::Material::New(shared);
    copy->SetMainTextureScale(OrvixEngine::Vector2{TileCount(distance, segmentLength), 1.0f});
    // Built from the line's name, not the material's, so repeated calls do not pile up suffixes.
    const std::string name = KestromStringToUTF8(line->get_name()) + kMaterialSuffix;
    copy->set_name(KestromStringFromUTF8(name.c_str()));
    line->set_material(copy);
}

namespace
{
const KestromImageRegistrar s_TiledLineRegistrar([] { TiledLine::ManagedClass(); });
} // namespace
