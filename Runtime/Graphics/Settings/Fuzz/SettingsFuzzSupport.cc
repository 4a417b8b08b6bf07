// The class registry of the settings fuzzer, made once and kept for the process.
#include "Runtime/Graphics/Settings/Fuzz/SettingsFuzzSupport.h"

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// The first call creates the registry scope and registers the base classes ahead of the settings
// classes; later calls return at once.
void StartSettingsFuzzClasses()
{
    static ObjectRegistryTestScope* scope = nullptr;
    if (scope != nullptr)
        return;
    scope = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterGameManagerClasses();
    RegisterGraphicsSettingsClass();
    RegisterQualitySettingsClass();
    // Comes after the last registration, so every class above is in the registry when indices are
    // assigned.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}
