// The build settings: scene lookups, level file names, the version gate and
// the serialized form. The connect-service token stored in the data is a
// secret nothing in the player uses: it is read into a scratch buffer that is
// wiped at once, never kept in memory and never written back.
#include "Runtime/Player/Settings/BuildSettings.h"

#include <algorithm>
#include <cstdio>
#include <string.h>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringCompare.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Platform/PlayerExit.h"
#include "Runtime/Player/Settings/ScenePaths.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Carries the scene list and build options from the stored data to the code that asks for them.
// Reading goes through Transfer, which checks the engine version midway and sorts the class hashes
// as soon as they are in. AwakeAfterLoad then derives the level file names from the scenes, so
// GetLevelFileName has nothing to return before it has run. Scene lookups work on the scene list
// directly and do not need that step.
const char kMinimumVersion[] = "5.0.0a1";

// The length test comes first because the comparison covers just a.size() characters; without it
// "Main" would match "MainMenu".
bool EqualIgnoringCase(const core::string& a, const core::string& b)
{
    return a.size() == b.size() && CompareCaseInsensitiveN(a.c_str(), b.c_str(), a.size()) == 0;
}

// Compares type record addresses, then the two hash halves, which gives std::sort a strict weak
// order. The addresses are turned into integers because < on unrelated pointers has no specified
// result. They can differ between runs, so the order holds for the current process.
bool ClassHashLess(const BuildSettings::ClassHash& a, const BuildSettings::ClassHash& b)
{
    const uintptr_t typeA = reinterpret_cast<uintptr_t>(a.first.type);
    const uintptr_t typeB = reinterpret_cast<uintptr_t>(b.first.type);
    if (typeA != typeB)
        return typeA < typeB;
    if (a.second.u64[0] != b.second.u64[0])
        return a.second.u64[0] < b.second.u64[0];
    return a.second.u64[1] < b.second.u64[1];
}
} // namespace

ObjectTypeInfo BuildSettings::s_TypeRecord;

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), scenes(label), levelFileNames(label), preloadedPlugins(label),
      enabledVRDevices(label), buildTags(label), runtimeClassHashes(label), scriptHashes(label),
      enableDynamicBatching(true), isEmbedded(false), hasShadows(true), hasSoftShadows(true),
      hasLocalLightShadows(true), isDebugBuild(true), usesOnMouseEvents(true), hasClusterRendering(false),
      m_Version("1.6.0", label), m_GraphicsAPIs(kMemDynamicArray)
{
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Resizing to the scene count also drops names left from a longer list. The longest possible
    // name, "level" with an eleven-character number and the terminator, takes 17 of the 32 bytes.
    levelFileNames.resize(scenes.size());
    char name[32];
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        std::snprintf(name, sizeof(name), "level%d", static_cast<int>(i));
        levelFileNames[i] = name;
    }
}

core::string BuildSettings::GetLevelFileName(int32_t index) const
{
    // The sign is tested before the casts, which would turn -1 into a huge index. Both lists are
    // checked because the names lag behind the scenes until AwakeAfterLoad. With three scenes, 2
    // gives "level2" and 3 gives an empty string.
    if (index < 0 || static_cast<size_t>(index) >= scenes.size() || static_cast<size_t>(index) >= levelFileNames.size())
        return core::string();
    return levelFileNames[index];
}

// A slash decides how the name is read: without one it is compared with bare scene names, with one
// against paths. Among scenes sharing a bare name the lowest build index wins.
int32_t BuildSettings::GetSceneIndex(const core::string& name) const
{
    const int32_t count = static_cast<int32_t>(scenes.size());
    if (std::strchr(name.c_str(), '/') == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            if (EqualIgnoringCase(GetSceneNameFromPath(scenes[i]), name))
                return i;
        return -1;
    }
    // Full paths are tried over the whole list before the shortened ones, so an exact path beats
    // an earlier scene that matches only in its stripped form.
    for (int32_t i = 0; i < count; ++i)
        if (EqualIgnoringCase(scenes[i], name))
            return i;
    for (int32_t i = 0; i < count; ++i)
        if (EqualIgnoringCase(StripAssetsFolderAndExtension(scenes[i]), name))
            return i;
    return -1;
}

// A version equal to the minimum passes; only an older one logs the error and exits with code 1.
void BuildSettings::CheckVersion() const
{
    const EngineVersion stored(m_Version.c_str());
    const EngineVersion minimum(kMinimumVersion);
    if (stored < minimum)
    {
        ErrorString("Incompatible build settings.");
        ExitPlayer(1);
    }
}

void BuildSettings::SortRuntimeClassHashes()
{
    std::sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), &ClassHashLess);
}

template <class TransferFunction> void BuildSettings::TransferVersionAndToken(TransferFunction& transfer)
{
    transfer.Transfer(m_Version, "m_Version");
    // The token stays in the format; the player keeps none and writes it empty.
    core::string token(kMemTempAlloc);
    transfer.Transfer(token, "m_AuthToken");
    // A plain memset on a buffer about to be freed may be optimised away; explicit_bzero is not.
    if (token.size() > 0)
        explicit_bzero(token.data(), token.size());
    if constexpr (TransferFunction::IsReading())
        CheckVersion();
}

// The order of these calls is the stored layout and differs from the member order in the class.
// levelFileNames is left out because it is derived from scenes.
template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(enabledVRDevices, "enabledVRDevices");
    transfer.Transfer(buildTags, "buildTags");
    transfer.Transfer(buildGUID, "buildGUID");
    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    // Pads after the eight one-byte flags, so that the version string starts on an aligned
    // position.
    transfer.Align();
    TransferVersionAndToken(transfer);
    // The array of pairs is stored under the type name of a map. The sort must follow at once on
    // reading, as the order in the data says nothing about the type addresses of this process.
    transfer.TransferWithTypeString(runtimeClassHashes, "runtimeClassHashes", "map");
    if constexpr (TransferFunction::IsReading())
        SortRuntimeClassHashes();
    transfer.TransferWithTypeString(scriptHashes, "scriptHashes", "map");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings* GetBuildSettings()
{
    // The cast is unchecked: it relies on the slot holding a BuildSettings.
    return static_cast<BuildSettings*>(GetManagerFromTable(kBuildSettingsSlot));
}

void RegisterBuildSettingsClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        BuildSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "BuildSettings", "",
        kClassIDBuildSettings, sizeof(BuildSettings), &ProduceObjectOfClass<BuildSettings>, false, true));
}

static ClassRegistrar s_BuildSettingsRegistrar(&RegisterBuildSettingsClass);
