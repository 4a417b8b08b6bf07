#pragma once
// The demo bundle: "<bundle>/Info.plist" and "<bundle>/Data/" with the boot configuration, the global managers and
// their assets, the first level with its shared assets, the resources file and the built-in resources, written with the
// engine's own serialized-file writer. The same bytes every run.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Needs the classes registered and numbered and the manager type table filled. False (with the
// reason printed) when a file could not be written. withStressScene adds the busy scene "stress" as
// the build list's second scene, and its sorting layers to the tag manager; withShadowsScene adds the
// lit test scene "shadows" after them; without either the bundle is the first scene's alone.
bool WriteDemoBundle(const std::string& bundleFolder, bool withStressScene = false, bool withShadowsScene = false);

// The first scene's path in the demo build settings.
extern const char kDemoFirstScenePath[];

// Another game's bundle over the same engine files (Info.plist, boot configuration, global managers,
// built-in resources, the managed folder) with the caller's build list, scripts and resources.
struct GameBundleDescription
{
    std::string identifier;
    std::string displayName;
    // The build list; the caller writes "levelN" for scene N.
    std::vector<std::string> scenes;
    // The game's assembly, listed after the engine's, and the script classes of it the scripting
    // manager lists; their MonoScript assets go to the global managers' assets from local ID 2.
    const char* gameImage = nullptr;
    std::vector<std::string> scriptClasses;
    // Scripts of the UI package the game's files use, by class name in "OrvixEngine.UI" or by full
    // name ("OrvixEngine.EventSystems.EventSystem"); with any, the UI images join the assemblies.
    // Their assets follow at GameUIScriptLocalID.
    std::vector<std::string> uiScriptClasses;
    // The resources scripts load by path: lower-case path and the asset's local ID in "resources.assets".
    std::vector<std::pair<std::string, int64_t>> resources;
    // Writes the game's own files (its levels, their shared assets and "resources.assets") into the
    // data folder while the files' references are answered, after "Managed/" (stored fields need it).
    std::function<bool(const std::string& dataFolder)> writeGameFiles;
    // Whether behaviours hear the pointer through the mouse messages.
    bool usesOnMouseEvents = false;
    // The sorting layers after "Default" (drawn after it, in this order): name and unique ID.
    std::vector<std::pair<std::string, uint32_t>> sortingLayers;
    // The user tags the game's scripts look objects up by, in this order.
    std::vector<std::string> tags;
};

// Needs what WriteDemoBundle needs. False (with the reason printed) when a file could not be written.
bool WriteGameBundle(const std::string& bundleFolder, const GameBundleDescription& description);
// A game's script asset as the global managers' assets hold it: the local ID of script i.
inline int64_t GameScriptLocalID(size_t index)
{
    return int64_t(index) + 2;
}
inline int64_t GameUIScriptLocalID(size_t index)
{
    return int64_t(index) + 500;
}
