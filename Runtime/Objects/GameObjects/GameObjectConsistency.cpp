// Repair of inconsistent loaded game objects: duplicate and unloadable
// components, broken back references, and the single-transform rule.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistry.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Repairs a game object's component list after loading, in passes that build on one another.
// Duplicate entries go first, then entries whose objects are unavailable, so that the later passes
// work on a reduced list. Type indices are then rebuilt from the components, because transform
// lookups during the last pass depend on them. After the back references are settled, surplus
// transforms are merged into one, or a new one is made if none is left.
static int32_t InstanceIDOf(const Orvix::Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}

static const char* ClassNameOf(const ComponentPair& pair)
{
    if (pair.component != nullptr)
        return pair.component->GetTypeRecord()->className;
    // With no component to ask, the stored type index still names the class; a negative index or
    // an unknown type gives "null".
    const ObjectTypeInfo* type = pair.typeIndex >= 0 ? GetTypeByRuntimeTypeIndex(uint32_t(pair.typeIndex)) : nullptr;
    return type != nullptr ? type->className : "null";
}

// Compares instance IDs and keeps the first entry of each. Null components count as ID 0, so
// several of them shrink to one.
void GameObject::RemoveDuplicateComponents()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t id = InstanceIDOf(m_Component[i].component);
        size_t j = i + 1;
        while (j < m_Component.size())
        {
            if (InstanceIDOf(m_Component[j].component) != id)
            {
                ++j;
                continue;
            }
            core::string message =
                FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                             GetTypeRecord()->className, GetName(), ClassNameOf(m_Component[i]));
            ErrorStringObject(message.c_str(), GetInstanceID());
            // The next entry slides into position j, so j stays put. With IDs 5, 7, 5, 5 both
            // erasures happen at index 2 and leave 5, 7.
            m_Component.erase(m_Component.begin() + j);
        }
    }
}

void GameObject::RemoveUnavailableComponents()
{
    size_t i = 0;
    while (i < m_Component.size())
    {
        if (IsObjectAvailable(InstanceIDOf(m_Component[i].component)))
        {
            ++i;
            continue;
        }
        ErrorStringObject("Component could not be loaded when loading game object. Cleaning up!", GetInstanceID());
        // Index i now names the following entry and is therefore not advanced.
        m_Component.erase(m_Component.begin() + i);
    }
}

void GameObject::RefreshComponentTypeIndices()
{
    for (ComponentPair& pair : m_Component)
        pair.typeIndex = pair.component != nullptr ? int32_t(pair.component->GetTypeRecord()->runtimeTypeIndex) : -1;
}

void GameObject::RepairComponentBackReferences()
{
    size_t i = 0;
    while (i < m_Component.size())
    {
        Orvix::Component* component = m_Component[i].component;
        if (component == nullptr || component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        // No other owner claims the component, so this list's claim is accepted and the link
        // restored.
        if (component->GetGameObjectPtr() == nullptr)
        {
            core::string message = FormatString("Component (%s) has a broken GameObject reference. Fixing!",
                                                component->GetTypeRecord()->className);
            ErrorStringObject(message.c_str(), GetInstanceID());
            component->SetGameObjectInternal(this);
            ++i;
            continue;
        }
        // It belongs to another game object: hide it and drop it from this list.
        component->SetHideFlags(61);
        core::string message =
            FormatString("Failed to load component (%s)! Removing it!", component->GetTypeRecord()->className);
        ErrorStringObject(message.c_str(), GetInstanceID());
        // The component's link to its real owner is left alone; just this list's entry goes.
        m_Component.erase(m_Component.begin() + i);
    }
}

void GameObject::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    RemoveDuplicateComponents();
    RemoveUnavailableComponents();
    RefreshComponentTypeIndices();
    RepairComponentBackReferences();
    // True means that more than one transform was found. For a persistent object the search
    // stopped at the second one without merging, hence the two different messages below.
    if (!EnsureSingleTransform())
        return;
    if (IsPersistent())
        ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                          GetInstanceID());
    else
        ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", GetInstanceID());
}

// Removes and frees the transform at fromIndex after passing its hierarchy place to the other one.
// The object is deactivated for the exchange and activated again afterwards if it was active
// before.
void GameObject::MergeTransformInto(int32_t fromIndex, Orvix::Component* into, bool copyLocalState)
{
    Orvix::Component* from = m_Component[fromIndex].component;
    const bool wasActive = IsActive();
    if (wasActive)
        Deactivate(kNormalDeactivate);
    GetTransformAccess()->TakeOverHierarchyPlace(*from, *into, copyLocalState);
    // The index is looked up again because deactivation can change the list, which would make
    // fromIndex stale.
    RemoveComponentAtIndex(GetComponentIndex(from));
    DestroyAndFreeObject(from);
    if (wasActive)
        Activate();
}

// Makes a transform for a game object that lost its own, attached first and
// awoken at once like a component added without rule checks.
static void CreateMissingTransform(GameObject& gameObject, const ObjectTypeInfo* transformType)
{
    Object* object =
        Object::Produce(Orvix::Component::GetClassTypeRecord(), transformType, 0, kMemBaseObject, kCreateObjectDefault);
    Orvix::Component* transform = static_cast<Orvix::Component*>(object);
    if (transform == nullptr)
        return;
    GameObject::ComponentList& list = gameObject.GetComponentListInternal();
    // The list is filled by hand instead of through InsertComponentFirst, which would awaken the
    // transform before its default values are set below.
    list.insert(list.begin(), ComponentPair{int32_t(transform->GetRuntimeTypeIndex()), transform});
    transform->SetGameObjectInternal(&gameObject);
    transform->SetHideFlags(gameObject.GetHideFlags());
    gameObject.UpdateMessageMask();
    transform->SetDefaultValues();
    transform->ResetFromContext();
    transform->AwakeAfterLoad(kAwakeCloned);
}

// Leaves one transform in slot 0 for a non-persistent object. Between different classes a rect
// transform already kept stays; otherwise the later transform replaces the kept one, and that
// choice then stands for the rest of the list.
bool GameObject::EnsureSingleTransform()
{
    TransformAccess* access = GetTransformAccess();
    if (access == nullptr || access->GetTransformType() == nullptr)
        return false;
    const ObjectTypeInfo* transformType = access->GetTransformType();
    const ObjectTypeInfo* rectType = access->GetRectTransformType();
    auto isRect = [rectType](const Orvix::Component* c) { return rectType != nullptr && c->IsDerivedFrom(rectType); };

    Orvix::Component* kept = nullptr;
    bool rectDecided = false;
    int32_t found = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Orvix::Component* component = m_Component[i].component;
        if (component == nullptr || !component->IsDerivedFrom(transformType))
            continue;
        ++found;
        if (kept == nullptr)
        {
            kept = component;
            continue;
        }
        // Merging could lose what a prefab's other objects refer to.
        if (IsPersistent())
            return true;
        // Local state is copied just when the two classes differ and no replacement has been
        // decided; otherwise the kept transform retains its own.
        if (component->GetTypeRecord() == kept->GetTypeRecord() || rectDecided)
            MergeTransformInto(int32_t(i), kept, false);
        else if (isRect(kept))
            MergeTransformInto(int32_t(i), kept, true);
        else
        {
            // The roles swap here: the earlier transform is merged into the later one, so its
            // index is the one to remove.
            MergeTransformInto(GetComponentIndex(kept), component, true);
            kept = component;
            rectDecided = true;
        }
        // Either merge removed one entry at or before i.
        --i;
    }

    if (kept == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        CreateMissingTransform(*this, transformType);
        return false;
    }
    const int32_t keptIndex = GetComponentIndex(kept);
    if (keptIndex > 0)
    {
        // Copied by value because the erase shifts the entries. A list A, B, T with T kept becomes
        // T, A, B.
        const ComponentPair pair = m_Component[keptIndex];
        m_Component.erase(m_Component.begin() + keptIndex);
        m_Component.insert(m_Component.begin(), pair);
    }
    return found > 1;
}
