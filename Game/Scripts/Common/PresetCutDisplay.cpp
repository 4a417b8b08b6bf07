// Preset cut lines: old lines found by name under the owner and destroyed, new ones copied from the
// prefab and laid along each cut in the owner's frame.
#include "Game/Scripts/Common/PresetCutDisplay.h"

#include <string>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Common/ValueLists.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;
using OrvixEngine::LineRenderer;
using OrvixEngine::Transform;
using OrvixEngine::Vector3;

// AddLine writes this name and Show searches for it, and that match is how old lines are found.
// Show looks for it as a substring, so a child called "PresetCutLine 2" is removed as well.
const char* const PresetCutDisplay::kLineName = "PresetCutLine";

KestromClass* PresetCutDisplay::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PresetCutDisplay>(GameImage(), "", "PresetCutDisplay", nullptr)
            .Field<&PresetCutDisplay::cuts>("cuts", kKestromFieldPrivate)
            .Field<&PresetCutDisplay::linePrefab>("linePrefab", kKestromFieldPrivate)
            .Field<&PresetCutDisplay::lines>("lines", kKestromFieldPrivate)
            .Method<&PresetCutDisplay::Construct>(".ctor")
            .Method<&PresetCutDisplay::Init>("Init")
            .Method<&PresetCutDisplay::Show>("Show")
            .Method<&PresetCutDisplay::AddLine>("AddLine")
            .Done();
    return s_Class;
}

PresetCutDisplay* PresetCutDisplay::New()
{
    // Allocation does not run Construct, which makes the list that Show and AddLine use without a
    // null check.
    auto* display = static_cast<PresetCutDisplay*>(KestromAllocateObject(ManagedClass()));
    display->Construct();
    return display;
}

void PresetCutDisplay::Construct()
{
    lines = ManagedList<GameObject>::New();
}

// Keeps references and draws nothing. The list is not copied, so changes made to it later appear
// at the next Show.
void PresetCutDisplay::Init(ManagedValueList<PresetCut>* newCuts, GameObject* prefab)
{
    cuts = newCuts;
    linePrefab = prefab;
}

void PresetCutDisplay::Show(GameObject* owner)
{
    Transform* node = owner->get_transform();
    const int32_t count = node->get_childCount();
    // The count is read once, so the indices hold only while Destroy leaves the children in place
    // during the loop.
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* child = node->GetChild(i)->get_gameObject();
        if (KestromStringToUTF8(child->get_name()).find(kLineName) != std::string::npos)
            OrvixEngine::Object::Destroy(child);
    }
    // This only forgets the references; the objects themselves were destroyed through the name
    // search above.
    lines->Clear();
    // A null list counts as empty: the old lines go and no new ones come.
    const int32_t cutCount = cuts != nullptr ? cuts->get_Count() : 0;
    for (int32_t i = 0; i < cutCount; ++i)
        AddLine(owner, ItemOf(cuts, i));
}

void PresetCutDisplay::AddLine(GameObject* owner, PresetCut cut)
{
    GameObject* line = OrvixEngine::Object::CloneObject(linePrefab);
    line->set_name(KestromStringFromUTF8(kLineName));
    LineRenderer* renderer = line->GetComponent<LineRenderer>();
    Transform* transform = line->get_transform();
    // The parent comes first, because the zero local position below is measured from it.
    transform->set_parent(owner->get_transform());
    transform->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
    // With the owner's rotation, the cut's x and y run along the owner's axes.
    transform->set_rotation(owner->get_transform()->get_rotation());
    NotNull(renderer)->set_positionCount(2);
    renderer->SetPosition(0, Vector3{cut.start.x, cut.start.y, 0.0f});
    renderer->SetPosition(1, Vector3{cut.end.x, cut.end.y, 0.0f});
    // Reached only with a renderer present. A copy that failed above is not in the list, but it
    // already has the name and the parent, so the next Show removes it.
    lines->Add(line);
}

namespace
{
const KestromImageRegistrar s_PresetCutDisplayRegistrar([] { PresetCutDisplay::ManagedClass(); });
} // namespace
