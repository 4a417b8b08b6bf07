#pragma once
// The first scene's UI event system: an "EventSystem" object with the event system and the
// standalone input module, a 2D physics raycaster on the main camera and an event trigger on the
// notched square whose click hides it. The scripts are the UI package's, in the global managers'
// assets; stored fields need a StoredFieldSession.
#include <cstdint>

class GameObject;
class MonoBehaviour;
class MonoManager;

namespace DemoAuthoring
{
class DemoFile;

// The UI package's scripts the scenes use, in the global managers' assets.
void AddEventSystemScriptAssets(DemoFile& file);
void ListEventSystemScripts(MonoManager& manager, int32_t assetsFile);

// A behaviour of the UI package's script at that local ID of the global managers' assets.
MonoBehaviour* MakePackageBehaviour(DemoFile& file, int64_t scriptLocalID);
// Joins the camera's components before the camera's game object is written.
void AddCameraRaycaster(DemoFile& file, GameObject& camera);
// The square's trigger, listed with the square and written once its stored entry names the square.
MonoBehaviour* MakeSquareTrigger(DemoFile& file);
int64_t SquareTriggerLocalID();
bool DescribeSquareTrigger(DemoFile& file, MonoBehaviour& trigger);
void AddEventSystemObject(DemoFile& file);
} // namespace DemoAuthoring
