#pragma once
// BuildSettings (class ID 141, manager slot 10): the scenes of the build in
// build order, the build's identity and engine version, the feature switches
// chosen at build time and the class and script hashes. Data built by an
// engine older than "5.0.0a1" ends the player.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Types/ClassTypeKey.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings)
public:
    typedef std::pair<ClassTypeKey, Hash128> ClassHash;
    typedef std::pair<Hash128, Hash128> ScriptHash;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    // Builds the level file names "level0", "level1", ... for the scenes.
    void AwakeAfterLoad(int32_t mode) override;
    DECLARE_OBJECT_SERIALIZE()

    // Empty for an index outside the scenes.
    core::string GetLevelFileName(int32_t index) const;
    // The build index of a scene by bare name, partial or full path (letter
    // case ignored), or -1.
    int32_t GetSceneIndex(const core::string& name) const;

    dynamic_array<core::string> scenes;
    dynamic_array<core::string> levelFileNames;
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID;
    // Sorted by type record, then hash, after every read.
    dynamic_array<ClassHash> runtimeClassHashes;
    dynamic_array<ScriptHash> scriptHashes;
    bool enableDynamicBatching;
    bool isEmbedded;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    core::string m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;

protected:
    ~BuildSettings() override;

private:
    template <class TransferFunction> void TransferVersionAndToken(TransferFunction& transfer);
    void CheckVersion() const;
    void SortRuntimeClassHashes();
};

// The manager in slot 10 of the manager table; null before it is loaded.
BuildSettings* GetBuildSettings();

void RegisterBuildSettingsClass();
