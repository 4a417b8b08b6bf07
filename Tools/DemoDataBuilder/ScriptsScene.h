#pragma once
// The scene of the demo's scripts, "scripts": an orthographic camera, the first scene's ground strip
// and disc, drawn with the built-in "Unlit/Color", and game objects running the "Spawner",
// "Clock", "Orbit" and "TouchLogger" scripts; a piece the "Cutter" gives a mesh made at run time, a
// tinted material and a texture; a "Tap Disc" that goes when tapped ("Tappable"), tied to the disc by
// a "Rope" line; a "Trigger" whose stored listener has the spawner make three more discs, and a
// "Grower" tweening its disc's scale from 1 to 2; an overlay canvas whose "Panel" script gives its
// renderer a quad; a "Jingle" ringing the chime and a tick, a "Snapshot" storing the 90th frame and
// a "Flasher" sprite playing the "Blink" controller, whose script sets its "Flash" trigger. It is the
// last scene of the build list. The script assets live in the global managers' assets file, listed
// by the scripting manager; their classes are in "Assembly-Demo.dll".
#include <string>

// The scene's path in the build settings; "-scene scripts" finds it by its name.
extern const char kDemoScriptsScenePath[];

// The level file at the path, named by its build index; false (said why) when it could not be written.
// The scripts' stored fields need a StoredFieldSession (the caller's).
bool WriteScriptsScene(const std::string& path, int buildIndex);

class MonoManager;
namespace DemoAuthoring
{
class DemoFile;
}

// The scene's interaction scripts ("Cutter", "Rope", "Tappable", ...): their assets for the global
// managers' assets file, and their references in the scripting manager's list.
void AddInteractionScriptAssets(DemoAuthoring::DemoFile& file);
void ListInteractionScripts(MonoManager& manager, int32_t assetsFile);
