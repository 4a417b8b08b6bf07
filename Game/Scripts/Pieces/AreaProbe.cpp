/*
 * Turns the object's collider into a fixed rectangle and answers whether something with a matching
 * name overlaps it. Awake hides the sprite and works out the two corners; IsOccupied hands those
 * corners to the physics query and tests the names of what it finds. The corners are taken once,
 * so Awake must run before the first question, and a later move of the object does not shift the
 * area.
 */
#include "Game/Scripts/Pieces/AreaProbe.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

const char* const AreaProbe::kPieceText = "piece";
const char* const AreaProbe::kBlockText = "block";

KestromClass* AreaProbe::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<AreaProbe>(GameImage(), "", "AreaProbe", ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&AreaProbe::area>("area", kKestromFieldPrivate)
            .Field<&AreaProbe::areaMin>("areaMin", kKestromFieldPrivate)
            .Field<&AreaProbe::areaMax>("areaMax", kKestromFieldPrivate)
            .Method<&AreaProbe::Awake>("Awake")
            .Method<&AreaProbe::IsOccupied>("IsOccupied")
            .Done();
    return s_Class;
}

void AreaProbe::Awake()
{
    // Zero alpha makes the sprite invisible while its object and collider stay active.
    if (auto* sprite = get_gameObject()->GetComponent<OrvixEngine::SpriteRenderer>())
        sprite->set_color(OrvixEngine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    if (auto* collider = get_gameObject()->GetComponent<OrvixEngine::Collider2D>())
        area = collider->get_bounds();
    const OrvixEngine::Vector3 c = area.m_Center, e = area.m_Extents;
    // Centre (2, 1) with extents (0.5, 1) gives the corners (1.5, 0) and (2.5, 2).
    areaMin = OrvixEngine::Vector2{c.x - e.x, c.y - e.y};
    areaMax = OrvixEngine::Vector2{c.x + e.x, c.y + e.y};
}

bool AreaProbe::IsOccupied()
{
    ManagedArray<OrvixEngine::Collider2D*>* found = OrvixEngine::Physics2D::OverlapAreaAll(areaMin, areaMax);
    // A null result counts as no overlap.
    for (uint64_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        // Lowering the name makes the match ignore case, so "BigPiece" counts as a piece.
        const std::string name =
            KestromStringToUTF8(ManagedToLowerInvariant(found->Elements()[i]->get_gameObject()->get_name()));
        if (name.find(kPieceText) != std::string::npos || name.find(kBlockText) != std::string::npos)
            return true;
    }
    return false;
}

namespace
{
const KestromImageRegistrar s_AreaProbeRegistrar([] { AreaProbe::ManagedClass(); });
} // namespace
