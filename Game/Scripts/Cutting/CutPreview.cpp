// The cut preview: its objects, colours, line points, material and tiling.
#include "Game/Scripts/Cutting/CutPreview.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/CutGuide.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Color;
using OrvixEngine::GameObject;
using OrvixEngine::Material;
using OrvixEngine::Transform;

const char* const CutPreview::kLineName = "CutLine";
const char* const CutPreview::kStartMarkerName = "CutStartMarker";
const char* const CutPreview::kEndMarkerName = "CutEndMarker";

namespace
{
const OrvixEngine::Vector3 kMarkerScale{0.5f, 0.5f, 0.25f};

// Hide can run before the first Show has made any object, so each of the three may still be null
// here.
void SetActiveIfThere(GameObject* object, bool active)
{
    if (OrvixEngine::Object::op_Implicit(object))
        object->SetActive(active);
}

void AttachTo(GameObject* child, GameObject* owner)
{
    child->get_transform()->SetParent(owner->get_transform());
}
} // namespace

KestromClass* LineMaterials::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LineMaterials>(GameImage(), "", "LineMaterials",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&LineMaterials::materials>("materials")
                                       .Done();
    return s_Class;
}

// The names given here are how the runtime knows the members, so renaming a C++ member leaves its
// string to be considered separately. The constructor is registered as well, which gives objects
// made by managed code the same colours as those from New.
KestromClass* CutPreview::ManagedClass()
{
    const uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class = ManagedClassDefinition<CutPreview>(GameImage(), "", "CutPreview", nullptr)
                                       .Field<&CutPreview::invalidColor>("invalidColor")
                                       .Field<&CutPreview::validColor>("validColor")
                                       .Field<&CutPreview::initialised>("initialised", kPrivate)
                                       .Field<&CutPreview::owner>("owner", kPrivate)
                                       .Field<&CutPreview::linePrefab>("linePrefab", kPrivate)
                                       .Field<&CutPreview::startMarkerPrefab>("startMarkerPrefab", kPrivate)
                                       .Field<&CutPreview::endMarkerPrefab>("endMarkerPrefab", kPrivate)
                                       .Field<&CutPreview::line>("line", kPrivate)
                                       .Field<&CutPreview::lineRenderer>("lineRenderer", kPrivate)
                                       .Field<&CutPreview::startMarker>("startMarker", kPrivate)
                                       .Field<&CutPreview::startMarkerRenderer>("startMarkerRenderer", kPrivate)
                                       .Field<&CutPreview::endMarker>("endMarker", kPrivate)
                                       .Field<&CutPreview::invalidMaterial>("invalidMaterial", kPrivate)
                                       .Field<&CutPreview::validMaterial>("validMaterial", kPrivate)
                                       .Method<&CutPreview::Construct>(".ctor")
                                       .Method<&CutPreview::Init>("Init")
                                       .Method<&CutPreview::Show>("Show")
                                       .Method<&CutPreview::Hide>("Hide")
                                       .Method<&CutPreview::EnsureObjects>("EnsureObjects")
                                       .Method<&CutPreview::UpdateLine>("UpdateLine")
                                       .Done();
    return s_Class;
}

CutPreview* CutPreview::New()
{
    // Allocation does not run the constructor, so Construct has to follow before the object is
    // handed out; otherwise the colours would be unset.
    auto* preview = static_cast<CutPreview*>(KestromAllocateObject(ManagedClass()));
    preview->Construct();
    return preview;
}

// Sets the two colours only. The other methods count on initialised being false and the object
// references null in a newly allocated preview.
void CutPreview::Construct()
{
    invalidColor = Color{0, 0, 0, 1};
    validColor = Color{1, 1, 1, 1};
}

// Only stores its arguments; the line and markers are made by the first Show. Calling it again
// does not replace objects that already exist, because EnsureObjects makes only those that are
// null.
void CutPreview::Init(GameObject* owner_, GameObject* linePrefab_, GameObject* startMarkerPrefab_,
                      GameObject* endMarkerPrefab_)
{
    owner = owner_;
    linePrefab = linePrefab_;
    startMarkerPrefab = startMarkerPrefab_;
    endMarkerPrefab = endMarkerPrefab_;
    initialised = true;
}

void CutPreview::Show(int32_t status, Vector2 start, Vector2 end)
{
    // Before Init there is no owner to attach to and no prefab to copy, so the call does nothing.
    if (!initialised)
        return;
    // Has to come before the lines below, which use the markers, the line and their renderers
    // without a check.
    EnsureObjects();
    startMarker->SetActive(true);
    line->SetActive(true);
    // Both end states are written on each call, so a drag that goes from complete back to partial
    // hides the marker again.
    endMarker->SetActive(status == CutStatus::Complete);
    // The colours are read afresh each time, so a change to either public field shows at the next
    // call.
    const Color colour = status == CutStatus::Complete ? validColor : invalidColor;
    startMarkerRenderer->set_color(colour);
    lineRenderer->set_startColor(colour);
    lineRenderer->set_endColor(colour);
    UpdateLine(status, start, end);
}

void CutPreview::Hide()
{
    // Unlike Show, this creates nothing; objects that exist are switched off and kept for the next
    // drag.
    if (!initialised)
        return;
    SetActiveIfThere(line, false);
    SetActiveIfThere(startMarker, false);
    SetActiveIfThere(endMarker, false);
}

// Looks under the owner before copying, so a piece that already carries these objects does not get
// a second set. The prefab is needed only when nothing is found.
GameObject* CutPreview::ChildOrCopy(const char* name, GameObject* prefab)
{
    Transform* found = owner->get_transform()->Find(KestromStringFromUTF8(name));
    if (found != nullptr)
        return found->get_gameObject();
    GameObject* copy = OrvixEngine::Object::CloneObject(NotNull(prefab));
    // The copy takes the name searched for above; under the prefab's own name a later preview on
    // this piece would not find it and would add another.
    copy->set_name(KestromStringFromUTF8(name));
    return copy;
}

// Fills in whatever is still null. The three blocks are independent, and once all the references
// are set a call costs three comparisons, which lets Show run it each time.
void CutPreview::EnsureObjects()
{
    if (line == nullptr)
    {
        line = ChildOrCopy(kLineName, linePrefab);
        lineRenderer = NotNull(line->GetComponent<OrvixEngine::LineRenderer>());
        Transform* node = lineRenderer->get_transform();
        // A fresh copy is not yet under the owner, while a found one already is. Zero local
        // position, together with the owner's rotation set below, lines the node up with the
        // owner, whose local coordinates the points are given in.
        node->SetParent(owner->get_transform());
        node->set_localPosition(OrvixEngine::Vector3{0, 0, 0});
        lineRenderer->set_startColor(invalidColor);
        lineRenderer->set_endColor(invalidColor);
        // The line object must carry a LineMaterials with at least two entries. Both are fetched
        // once here and kept, so UpdateLine can switch between them without another component
        // lookup.
        ManagedList<Material>* materials = NotNull(NotNull(line->GetComponent<LineMaterials>())->materials);
        invalidMaterial = (*materials)[0];
        validMaterial = (*materials)[1];
        node->set_rotation(owner->get_transform()->get_rotation());
    }
    if (startMarker == nullptr)
    {
        startMarker = ChildOrCopy(kStartMarkerName, startMarkerPrefab);
        startMarkerRenderer = NotNull(startMarker->GetComponent<OrvixEngine::SpriteRenderer>());
        AttachTo(startMarker, owner);
        // Set after the parent, so the scale is relative to the owner and is the same for a found
        // marker as for a new copy.
        startMarker->get_transform()->set_localScale(kMarkerScale);
        startMarkerRenderer->set_color(invalidColor);
    }
    if (endMarker == nullptr)
    {
        endMarker = ChildOrCopy(kEndMarkerName, endMarkerPrefab);
        AttachTo(endMarker, owner);
        endMarker->get_transform()->set_localScale(kMarkerScale);
    }
}

int32_t CutPreview::TilesFor(Vector2 start, Vector2 end)
{
    // From (0,0) to (3,4) the length is 5, which gives 10 tiles. A length of 0.2 gives 0.4, which
    // rounds to 0 and is raised to 1 below, so the texture scale never reaches zero, even for a
    // drag that has not moved.
    const int32_t tiles = OrvixEngine::Mathf::RoundToInteger(2.0f * Subtract(end, start).GetMagnitude());
    return tiles <= 1 ? 1 : tiles;
}

// Expects EnsureObjects to have run, as it does in Show. The end marker is positioned for a
// partial cut too, although Show has it switched off then.
void CutPreview::UpdateLine(int32_t status, Vector2 start, Vector2 end)
{
    startMarker->get_transform()->set_localPosition(OrvixEngine::Vector3{start.x, start.y, 0});
    endMarker->get_transform()->set_localPosition(OrvixEngine::Vector3{end.x, end.y, 0});
    const int32_t tiles = TilesFor(start, end);
    // Sets the size before the points are written, so that slots 0 and 1 both exist.
    lineRenderer->set_positionCount(2);
    lineRenderer->SetPosition(0, OrvixEngine::Vector3{start.x, start.y, 0});
    lineRenderer->SetPosition(1, OrvixEngine::Vector3{end.x, end.y, 0});
    Material* desired = status == CutStatus::Complete ? validMaterial : invalidMaterial;
    ManagedArray<Material*>* current = lineRenderer->get_materials();
    // Element 0 is read just below, so a missing or empty array is raised here as a managed
    // exception.
    if (current == nullptr || current->Length() == 0)
        KestromThrowCorlib("IndexOutOfRangeException", "Index was outside the bounds of the array.");
    // A new array is allocated only when the first material is not the wanted one. The replacement
    // has a single element, so any further materials on the renderer are dropped.
    if (current->Elements()[0] != desired)
    {
        ManagedArray<Material*>* replaced = ManagedArray<Material*>::New(1);
        replaced->Elements()[0] = desired;
        lineRenderer->set_materials(replaced);
    }
    // Comes after the swap so that the tiling goes to the material now on the line, not to the one
    // just replaced. Only x carries the repeats, and y stays at 1.
    NotNull(lineRenderer->get_material())->SetMainTextureScale(Vector2{float(tiles), 1.0f});
}

namespace
{
const KestromImageRegistrar s_CutPreviewRegistrar(
    []
    {
        // EnsureObjects asks the line for its LineMaterials component, so that class is registered
        // along with the preview.
        LineMaterials::ManagedClass();
        CutPreview::ManagedClass();
    });
} // namespace
