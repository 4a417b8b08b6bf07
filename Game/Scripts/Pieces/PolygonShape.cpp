// The polygon shape: outline sources, the build, rescaling to the piece's amount and its events.
#include "Game/Scripts/Pieces/PolygonShape.h"

#include <string>

#include "Game/Scripts/Amounts/FractionAmount.h"
#include "Game/Scripts/Common/GameException.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;

const char* const PolygonShape::kDefaultShapeName = "square";
const char* const PolygonShape::kDefaultEdgeStyle = "zigzag";

namespace
{
void LogLine(const std::string& text)
{
    OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8(text.c_str())->object);
}
} // namespace

KestromClass* PolygonShape::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PolygonShape>(GameImage(), "", "PolygonShape",
                                                                        ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&PolygonShape::scaleMode>("scaleMode")
                                       .Field<&PolygonShape::anchorKind>("anchorKind")
                                       .Field<&PolygonShape::source>("source")
                                       .Field<&PolygonShape::shapeName>("shapeName")
                                       .Field<&PolygonShape::collider>("collider")
                                       .Field<&PolygonShape::points>("points")
                                       .Field<&PolygonShape::normalizeArea>("normalizeArea")
                                       .Field<&PolygonShape::targetArea>("targetArea")
                                       .Field<&PolygonShape::worldUv>("worldUv")
                                       .Field<&PolygonShape::applyCollider>("applyCollider")
                                       .Field<&PolygonShape::decorated>("decorated")
                                       .Field<&PolygonShape::edgeSeed>("edgeSeed")
                                       .Field<&PolygonShape::edgeStyle>("edgeStyle")
                                       .Field<&PolygonShape::drawOutline>("drawOutline")
                                       .Field<&PolygonShape::outlineEdgePrefab>("outlineEdgePrefab")
                                       .Field<&PolygonShape::outlineCornerPrefab>("outlineCornerPrefab")
                                       .Field<&PolygonShape::Scaled>("Scaled", kKestromFieldPrivate)
                                       .Field<&PolygonShape::RatioSet>("RatioSet", kKestromFieldPrivate)
                                       .Field<&PolygonShape::mesh>("mesh", kKestromFieldPrivate)
                                       .Field<&PolygonShape::scale>("scale", kKestromFieldPrivate)
                                       .Field<&PolygonShape::hasRatio>("hasRatio", kKestromFieldPrivate)
                                       .Field<&PolygonShape::ratio>("ratio", kKestromFieldPrivate)
                                       .Field<&PolygonShape::locked>("locked", kKestromFieldPrivate)
                                       .Field<&PolygonShape::built>("built", kKestromFieldPrivate)
                                       .Field<&PolygonShape::outlineDrawer>("outlineDrawer", kKestromFieldPrivate)
                                       .Method<&PolygonShape::Construct>(".ctor")
                                       .Method<&PolygonShape::Start>("Start")
                                       .Method<&PolygonShape::Build>("Build")
                                       .Method<&PolygonShape::SetShapeName>("SetShapeName")
                                       .Method<&PolygonShape::SetPoints>("SetPoints")
                                       .Method<&PolygonShape::SetScale>("SetScale")
                                       .Method<&PolygonShape::SetRatio>("SetRatio")
                                       .Method<&PolygonShape::get_HasRatio>("get_HasRatio")
                                       .Method<&PolygonShape::get_Ratio>("get_Ratio")
                                       .Method<&PolygonShape::get_Mesh>("get_Mesh")
                                       .Method<&PolygonShape::add_Scaled>("add_Scaled")
                                       .Method<&PolygonShape::remove_Scaled>("remove_Scaled")
                                       .Method<&PolygonShape::add_RatioSet>("add_RatioSet")
                                       .Method<&PolygonShape::remove_RatioSet>("remove_RatioSet")
                                       .Method<&PolygonShape::ApplyCut>("ApplyCut")
                                       .Implementing(ManagedClassOf<ICutTarget>())
                                       .Done();
    return s_Class;
}

// Sets the defaults that differ from an empty object. mesh, built and locked are not written here,
// and EnsureMesh and Build rely on them starting out null and false.
void PolygonShape::Construct()
{
    source = ShapeSource::ByName;
    shapeName = KestromStringFromUTF8(kDefaultShapeName);
    normalizeArea = true;
    targetArea = FractionAmount::UnitScale;
    applyCollider = true;
    edgeStyle = KestromStringFromUTF8(kDefaultEdgeStyle);
    drawOutline = true;
    scale = 1.0;
    // Lies outside the range of a real share, and hasRatio tells whether SetRatio has replaced it.
    ratio = -1.0;
    outlineDrawer = OutlineDrawer::New();
}

void PolygonShape::Start()
{
    // Build makes the path that DrawOutline needs and does not draw by itself, so the order
    // matters. For a half set up by InitFromPath, Build returns at once and only the drawing is
    // repeated.
    Build();
    DrawOutline();
}

// The mesh builder is created once and then reused by each build, so objects that hold it, such as
// a PolygonLabelAnchor, stay attached to the current outline.
PolygonMesh* PolygonShape::EnsureMesh()
{
    if (mesh == nullptr)
        mesh = PolygonMesh::New(get_gameObject());
    return mesh;
}

void PolygonShape::DrawOutline()
{
    // A build that found no outline leaves a mesh without a path, so both are tested before
    // drawing.
    if (!drawOutline || mesh == nullptr || mesh->get_Path() == nullptr)
        return;
    outlineDrawer->Setup(get_gameObject(), outlineEdgePrefab, outlineCornerPrefab);
    outlineDrawer->Draw(*mesh->get_Path());
}

// Picks the outline by source, turns it into a path, and hands that to the mesh, which builds the
// visible mesh and the collider. It may run again after a change of source; only a locked shape
// keeps its first build.
void PolygonShape::Build()
{
    // InitFromPath sets both flags. Without this return, Start would replace a cut half's outline
    // with one from the shape's own settings.
    if (locked && built)
        return;
    built = true;
    EnsureMesh();
    Outline outline;
    bool found = false;
    if (source == ShapeSource::Collider)
    {
        // A missing collider and one without points are treated alike: found stays false and the
        // message below is logged.
        ManagedArray<Vector2>* colliderPoints =
            OrvixEngine::Object::op_Implicit(collider) ? collider->get_points() : nullptr;
        if (colliderPoints != nullptr && colliderPoints->Length() > 0)
        {
            outline.assign(colliderPoints->Elements(), colliderPoints->Elements() + colliderPoints->Length());
            found = true;
        }
    }
    else if (source == ShapeSource::ByName)
    {
        const std::string name = KestromStringToUTF8(shapeName);
        const Outline* record = ShapeCatalog::get_Instance().Get(name);
        // An unknown name raises instead of logging, and the throw must not return, because record
        // is dereferenced right after it.
        if (record == nullptr)
            GameException::Throw(("The shape catalogue has no shape named " + name).c_str());
        outline = *record;
        found = true;
    }
    else if (points != nullptr)
    {
        // The list's backing array can be longer than its contents, so the end comes from the
        // count and not from the array's length.
        outline.assign(points->_items->Elements(), points->_items->Elements() + points->get_Count());
        found = true;
    }
    // Nothing is raised and the mesh is left alone, so an outline from an earlier build stays in
    // use.
    if (!found)
    {
        LogLine("PolygonShape on " + KestromStringToUTF8(get_gameObject()->get_name()) + " has no outline to build");
        return;
    }
    // targetArea counts only when normalizeArea is set. The path may be a local, since Init makes
    // its own copy.
    const PolygonPath path = normalizeArea ? PolygonPath(outline, targetArea) : PolygonPath(outline);
    mesh->Init(&path, scaleMode, anchorKind, worldUv, applyCollider, collider, decorated, 1.0, edgeStyle, edgeSeed);
    // Init builds at amount 1 first, and the stored scale is applied afterwards, so a SetScale
    // made before the first build still takes effect. With scale 0.5 the mesh is built twice; with
    // scale 1 this call returns at once. It goes straight to the mesh, so Scaled is not raised.
    mesh->SetScale(scale);
}

void PolygonShape::SetShapeName(KestromString* name)
{
    // The source is switched along with the name, or Build would go on reading a collider or point
    // list. On a locked shape the name is stored but the outline stays.
    source = ShapeSource::ByName;
    shapeName = name;
    Build();
}

void PolygonShape::SetPoints(ManagedValueList<Vector2>* list)
{
    // The list is kept by reference, so a later Build reads whatever it holds then; changing it
    // does not rebuild the shape by itself.
    points = list;
    source = ShapeSource::Points;
    Build();
}

// Gives a cut half its outline, reached through ApplyCut, Split and PolygonMesh::Split. It goes
// around Build and its sources completely, and also draws, so the half is complete whether or not
// Start has run.
void PolygonShape::InitFromPath(const PolygonPath& path)
{
    // Set before anything else so that a later Start, SetShapeName or SetPoints cannot rebuild
    // over the half.
    locked = true;
    built = true;
    source = ShapeSource::FromPath;
    // Switched on whatever the setting was, so the half's collider, if it has one, takes the new
    // outline.
    applyCollider = true;
    EnsureMesh();
    // The amount is the path's own ratio, not 1 as in Build: a path with ratio 0.5 is resized with
    // 0.5, and the mesh takes 0.5 as its current scale.
    mesh->Init(&path, scaleMode, anchorKind, worldUv, applyCollider, collider, decorated, path.GetRatio(), edgeStyle,
               edgeSeed);
    DrawOutline();
}

// Remembers the scale, rescales the mesh, then tells listeners and redraws. Before a mesh exists
// only the number is kept, and Build applies it.
void PolygonShape::SetScale(double x)
{
    scale = x;
    if (mesh == nullptr)
        return;
    // Must come before the event: it rebuilds the collider, from which PiecePhysics::OnShapeScaled
    // computes the new mass.
    mesh->SetScale(x);
    // Read back from the path rather than taken from x, so listeners get the ratio the path really
    // holds. Raises if the mesh exists but was never given an outline.
    const double r = NotNull(mesh->get_Path())->GetRatio();
    // Raised even when x equals the old scale and the mesh skipped its rebuild, so handlers must
    // cope with calls that change nothing.
    if (Scaled != nullptr)
        RaiseShapeEvent(Scaled, this, ShapeScaledArgs::New(mesh->get_Path(), r, r, scaleMode, anchorKind));
    DrawOutline();
}

void PolygonShape::SetRatio(double x)
{
    // Unlike SetScale, this changes no geometry; it only records what share the piece stands for.
    if (mesh != nullptr && mesh->get_Path() != nullptr)
        mesh->SetPathRatio(x);
    else
        LogLine("PolygonShape: a ratio was set before the shape was built");
    // Stored before the event, so a handler that asks the shape for its ratio sees the new value.
    // This and the event happen even when there was no path to update.
    hasRatio = true;
    ratio = x;
    if (RatioSet != nullptr)
        RaiseShapeEvent(RatioSet, this, ShapeRatioArgs::New(x));
}

void PolygonShape::Split(GameObject* objectA, GameObject* objectB, Vector2 lineStart, Vector2 lineEnd)
{
    // The two objects receive the halves; this shape keeps its own mesh. A shape that was never
    // built raises here.
    NotNull(mesh)->Split(objectA, objectB, lineStart, lineEnd);
}

// The ICutTarget entry point: the loose coordinates are the start and end of the cut line, and are
// passed on unconverted, so they must be in the same space as the path's points.
void PolygonShape::ApplyCut(GameObject* pieceA, GameObject* pieceB, float startX, float startY, float endX, float endY)
{
    Split(pieceA, pieceB, Vector2{startX, startY}, Vector2{endX, endY});
}

// The handler field is changed through its address, and stays null until a handler is added, which
// is why SetScale tests it before raising.
void PolygonShape::add_Scaled(ShapeScaledHandler* handler)
{
    CombineShapeHandler(&Scaled, handler, ShapeScaledHandler::ManagedClass());
}

void PolygonShape::remove_Scaled(ShapeScaledHandler* handler)
{
    RemoveShapeHandler(&Scaled, handler, ShapeScaledHandler::ManagedClass());
}

void PolygonShape::add_RatioSet(ShapeRatioHandler* handler)
{
    CombineShapeHandler(&RatioSet, handler, ShapeRatioHandler::ManagedClass());
}

void PolygonShape::remove_RatioSet(ShapeRatioHandler* handler)
{
    RemoveShapeHandler(&RatioSet, handler, ShapeRatioHandler::ManagedClass());
}

namespace
{
const KestromImageRegistrar s_PolygonShapeRegistrar([] { PolygonShape::ManagedClass(); });
} // namespace
