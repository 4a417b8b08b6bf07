// The GUI element base, its manager and the drawing of a layer's elements.
#include "Runtime/Graphics/GUI/GUIElement.h"

#include <algorithm>

#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Keeps the enabled elements as instance IDs and draws them back to front for one camera. Enabling
// and disabling only queue operations on the shared manager; RenderGUIElements applies the queue
// first and then works on a sorted copy. IDs are resolved again at each use, so an element
// destroyed in between is skipped. The manager exists only between its create and destroy
// functions, and the functions here that use it accept null.
ObjectTypeInfo GUIElement::s_TypeRecord;

namespace
{
GUIElementManager* s_Manager = nullptr;
} // namespace

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void GUIElement::RegisterWithManager()
{
    // Without a manager the request is dropped, not kept for later.
    if (s_Manager != nullptr)
        s_Manager->QueueAdd(GetInstanceID());
}

void GUIElement::UnregisterFromManager()
{
    if (s_Manager != nullptr)
        s_Manager->QueueRemove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& screenRect)
{
    // Computed afresh, so it follows the current transform. A zero or negative size contains no
    // point: x = 10 and width = -5 would need 10 <= px < 5.
    const Rectf r = GetScreenRect(screenRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

void GUIElementManager::ApplyPending()
{
    for (const Pending& pending : m_Pending)
    {
        // Order decides the outcome: add then remove leaves the ID out, remove then add leaves it
        // in. Repeated adds and removes of absent IDs change nothing.
        if (pending.add)
            m_Elements.insert(pending.instanceID);
        else
            m_Elements.erase(pending.instanceID);
    }
    m_Pending.clear();
}

GUIElementManager* GetGUIElementManager()
{
    return s_Manager;
}

void CreateGUIElementManager()
{
    if (s_Manager == nullptr)
        s_Manager = new GUIElementManager();
}

void DestroyGUIElementManager()
{
    delete s_Manager;
    // Reset so that later registrations are skipped instead of reaching freed memory.
    s_Manager = nullptr;
}

namespace
{
float LocalZ(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransformComponent()) : nullptr;
    // Local z, so a parent's depth does not affect the order.
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool LayerInMask(const GUIElement& element, uint32_t mask)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    // The range check must precede the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    return gameObject != nullptr && gameObject->GetLayer() < 32 && (mask & (1u << gameObject->GetLayer())) != 0;
}
} // namespace

GUIElement* ResolveGUIElement(int32_t instanceID)
{
    return dynamic_object_cast<GUIElement>(Object::IDToPointer(instanceID));
}

void RenderGUIElements(GUILayer&, uint32_t cullingMask, uint32_t channels, const Rectf& screenRect)
{
    if (s_Manager == nullptr)
        return;
    s_Manager->ApplyPending();
    if (s_Manager->GetElementIDs().empty())
        return;
    struct Entry
    {
        GUIElement* element;
        float z;
    };
    std::vector<Entry> entries;
    entries.reserve(s_Manager->GetElementIDs().size());
    // The set walks in ascending instance ID and the sort is stable: equal z draws in ID order.
    for (int32_t id : s_Manager->GetElementIDs())
        if (GUIElement* element = ResolveGUIElement(id))
            entries.push_back(Entry{element, LocalZ(*element)});
    // Lower z comes first, so that higher elements paint over it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    for (const Entry& entry : entries)
        if (LayerInMask(*entry.element, cullingMask))
            entry.element->Render(screenRect, channels);
}

void RegisterGUIElementClass()
{
    // There is no producer function because the class has pure virtual methods.
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(GUIElement::s_TypeRecord, Behaviour::GetClassTypeRecord(), "GUIElement", "",
                                  kClassIDGUIElement, sizeof(GUIElement), nullptr, true));
}

static ClassRegistrar s_GUIElementRegistrar(&RegisterGUIElementClass);
