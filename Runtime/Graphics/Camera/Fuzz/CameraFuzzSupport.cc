// Registry set-up and camera production for the camera fuzzer and its seeds.
#include "Runtime/Graphics/Camera/Fuzz/CameraFuzzSupport.h"

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds an object registry holding the classes a camera needs, and makes and destroys cameras in
// it. The registry sits in a file-wide pointer, so only one scope may exist at a time, and cameras
// must be destroyed before their scope ends.
ObjectRegistryTestScope* g_CameraRegistry = nullptr;

Vector2f FuzzScreenSize()
{
    return Vector2f(64.0f, 48.0f);
}
} // namespace

CameraFuzzScope::CameraFuzzScope()
{
    g_CameraRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterBehaviourClass();
    RegisterGameObjectClass();
    RegisterCameraClass();
    // Runs after the last registration, so that the indices cover every class registered above.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    CameraHooks hooks;
    hooks.screenSize = &FuzzScreenSize;
    SetCameraHooks(hooks);
}

CameraFuzzScope::~CameraFuzzScope()
{
    // Default hooks replace the fuzz screen size before the registry goes.
    SetCameraHooks(CameraHooks());
    delete g_CameraRegistry;
    g_CameraRegistry = nullptr;
}

Camera* CameraFuzzScope::NewCamera()
{
    // The cast holds because the object is produced from the camera's own type record.
    return static_cast<Camera*>(ProduceFuzzObject(Camera::GetClassTypeRecord()));
}

void CameraFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}
