#include "Tools/DemoDataBuilder/DemoShowcase.h"

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoCanvasParts.h"

namespace DemoAuthoring
{
namespace
{
// In the global managers' assets, past the package's control scripts.
const int64_t kShowcaseScriptLocalID = 96;
// The package's classes the showcase adds at run time beyond those the scene stores: listed, so
// that their behaviours name a script and the dropdown's copy of its list template keeps them.
// The list's scroll view and bar are the layout showcase's scripts, listed with it.
const PackageScript kShowcasePackageScripts[] = {
    {"InputField", 97}, {"Dropdown", 98}, {"DropdownListItem", 99}, {"Mask", 102}};
// First scene objects: the game object, its transform and the behaviour.
const int64_t kShowcaseObjectLocalID = 7990;
} // namespace

void AddShowcaseScriptAsset(DemoFile& file)
{
    AddDemoScriptAsset(file, "ControlsShowcase", kShowcaseScriptLocalID);
    AddPackageScriptAssets(file, kShowcasePackageScripts);
}

void ListShowcaseScript(MonoManager& manager, int32_t assetsFile)
{
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kShowcaseScriptLocalID));
    ListPackageScripts(manager, assetsFile, kShowcasePackageScripts);
}

void AddControlsShowcase(DemoFile& file)
{
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kShowcaseScriptLocalID);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Controls Showcase", Vector3f::zero, Vector3f::one, *behaviour, transform);
    AddMadeObjects(file, {{behaviour, kShowcaseObjectLocalID + 2},
                          {transform, kShowcaseObjectLocalID + 1},
                          {gameObject, kShowcaseObjectLocalID}});
}
} // namespace DemoAuthoring
