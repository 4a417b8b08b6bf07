#include "Tools/DemoDataBuilder/DemoShowcase.h"

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
namespace
{
// In the global managers' assets, past the package's control scripts.
const int64_t kShowcaseScriptLocalID = 96;
// First scene objects: the game object, its transform and the behaviour.
const int64_t kShowcaseObjectLocalID = 7990;
} // namespace

void AddShowcaseScriptAsset(DemoFile& file)
{
    AddDemoScriptAsset(file, "ControlsShowcase", kShowcaseScriptLocalID);
}

void ListShowcaseScript(MonoManager& manager, int32_t assetsFile)
{
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kShowcaseScriptLocalID));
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
