// Object utilities over game objects, tags and transforms.
#include "Runtime/Player/Loading/ObjectUtilities.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Answers questions about live objects by walking the engine's lists and hierarchies. Tag names go
// through the tag manager, tagged objects come from a list of active game objects, and components
// and paths come from the transform tree. The camera lookup is built on the tag search, and the
// path functions on the object-to-transform lookup, which takes a game object or a component.
// Found objects are handed out as raw pointers with no reference taken here, and result arrays are
// appended to, not cleared.
enum : uint32_t
{
    kMainCameraTag = 5,
};

GameObject* GameObjectOf(Object* object)
{
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        return gameObject;
    if (Orvix::Component* component = dynamic_object_cast<Orvix::Component>(object))
        return component->GetGameObjectPtr();
    return nullptr;
}
} // namespace

ScriptTagLookup LookUpTagForScript(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return ScriptTagLookup{-1, ScriptTagLookup::kNameNullOrEmpty, core::string("Tag: tag name is null or empty.")};
    const TagManager* tags = GetTagManager();
    // A missing tag manager and an unknown name both give -1, so both end as kNotDefined.
    const int32_t tag = tags != nullptr ? tags->StringToTag(core::string(name)) : -1;
    if (tag == -1)
        return ScriptTagLookup{-1, ScriptTagLookup::kNotDefined, FormatString("Tag: %s is not defined.", name)};
    return ScriptTagLookup{tag, ScriptTagLookup::kFound, core::string()};
}

void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return;
    ActiveGameObjectNode& head = lists->GetHead(ActiveGameObjectLists::kTaggedList);
    // The list is circular and its head is only a marker, so the walk ends when it comes back to
    // the head; an empty list gives no iterations.
    for (ActiveGameObjectNode* node = head.GetNext(); node != &head; node = node->GetNext())
    {
        if (node->GetOwner()->GetTag() == tag)
            result.push_back(node->GetOwner());
    }
}

Orvix::Component* FindMainCamera()
{
    const ObjectTypeInfo* cameraType = FindTypeByName("Camera");
    if (cameraType == nullptr)
        return nullptr;
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        // One camera component is looked at per game object; if it is disabled, the search goes on
        // with the next tagged object.
        Orvix::Component* camera = gameObject->FindComponentOfType(cameraType);
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, const ObjectTypeInfo* type,
                             dynamic_array<Orvix::Component*>& result)
{
    // This test covers the object's own components only. The children below are visited even when
    // it fails, and each one is tested for itself.
    if (includeInactive || gameObject.IsActive())
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Orvix::Component* component = gameObject.GetComponentAt(i);
            if (component != nullptr && component->IsDerivedFrom(type))
                result.push_back(component);
        }
    }
    // Without a transform there is no way down to children, so the recursion ends here.
    Transform* transform = dynamic_object_cast<Transform>(gameObject.GetTransformComponent());
    if (transform == nullptr)
        return;
    for (uint32_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            GetComponentsInChildren(*child, includeInactive, type, result);
    }
}

core::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return core::string("null");
    // A script behaviour's class text is its script class's full name, which
    // the scripting bridge will supply; until then every object shows its native class.
    return FormatString("%s (OrvixEngine.%s)", object->GetName(), object->GetTypeRecord()->className);
}

Transform* GetTransformOfObject(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
}

core::string GetSceneHierarchyPath(Object* object)
{
    core::string path;
    // Walks from the object up to its root, so names are put in front: "Leaf", then "Child/Leaf",
    // then "Root/Child/Leaf". An object without a transform gives no iterations and an empty path.
    for (Transform* transform = GetTransformOfObject(object); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        const core::string name(gameObject != nullptr ? gameObject->GetName() : "");
        // No slash is added while the path is still empty, which keeps the last name free of a
        // trailing one.
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

core::string GetSceneHierarchyPathText(Object* object)
{
    const core::string path = GetSceneHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}
