// The rect transform tests' fixture and listener component.
#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Transforms/RectTransformHooks.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

ObjectTypeInfo LayoutListener::s_TypeRecord;

static LayoutListener& Listener(Object* receiver)
{
    return *static_cast<LayoutListener*>(receiver);
}

static void OnTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    Listener(receiver).m_ChangedFlags.push_back(data.GetData<int32_t>());
}

static void OnDimensionsChanged(Object* receiver, int32_t, MessageData&)
{
    ++Listener(receiver).m_DimensionsChanged;
}

static void OnRemoved(Object* receiver, int32_t, MessageData&)
{
    ++Listener(receiver).m_Removed;
}

void RectTransformTest::SetUp()
{
    m_Scope = new ObjectRegistryTestScope();
    m_Messages = new MessageDescriptorListTestScope();
    MessageDescriptorList& messages = GetMessageDescriptorList();
    messages.push_back(&kTransformChangedMessage);
    messages.push_back(&kBeforeTransformParentChangedMessage);
    messages.push_back(&kTransformParentChangedMessage);
    messages.push_back(&kTransformChildrenChangedMessage);
    messages.push_back(&kRectTransformDimensionsChangeMessage);
    messages.push_back(&kRectTransformRemovedMessage);

    m_CreatedDispatchers = GetTransformChangeDispatch() == nullptr;
    CreateTransformChangeDispatch();
    CreateTransformHierarchyChangeDispatch();

    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterTransformClass();
    RegisterRectTransformClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        LayoutListener::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "LayoutListener", "", 90300,
        sizeof(LayoutListener), &ProduceObjectOfClass<LayoutListener>, false));
    RegisterExtraClasses();
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    registry->AssignRuntimeTypeIndices();

    MessageDispatchTable& table = GetMessageDispatchTable();
    table.Initialize(registry, Object::GetClassTypeRecord());
    const ObjectTypeInfo* listener = LayoutListener::GetClassTypeRecord();
    table.RegisterMessageCallback(listener, kTransformChangedMessage, &OnTransformChanged, nullptr);
    table.RegisterMessageCallback(listener, kRectTransformDimensionsChangeMessage, &OnDimensionsChanged, nullptr);
    table.RegisterMessageCallback(listener, kRectTransformRemovedMessage, &OnRemoved, nullptr);
    registry->CallInitializeCallbacks();
    table.BuildSupportBits();
    m_Log = new ObjectLogCapture();
}

void RectTransformTest::TearDown()
{
    delete m_Log;
    m_Log = nullptr;
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    GetMessageDispatchTable().Cleanup();
    delete m_Scope;
    m_Scope = nullptr;
    delete m_Messages;
    m_Messages = nullptr;
    GetRectTransformHooks() = RectTransformHooks();
    if (m_CreatedDispatchers)
    {
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
    }
}

GameObject* RectTransformTest::NewGameObject(const char* name, GameObject* parent, bool rect, bool activate)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    Transform* transform = rect ? Produce<UI::RectTransform>() : Produce<Transform>();
    transform->SetDefaultValues();
    gameObject->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(TransformOf(parent), Transform::kLocalPositionStays);
    if (activate)
        gameObject->Activate();
    return gameObject;
}

Transform* RectTransformTest::TransformOf(GameObject* gameObject)
{
    return dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
}

UI::RectTransform* RectTransformTest::RectOf(GameObject* gameObject)
{
    return dynamic_object_cast<UI::RectTransform>(gameObject->GetTransformComponent());
}

LayoutListener* RectTransformTest::AddListener(GameObject* gameObject)
{
    LayoutListener* listener = Produce<LayoutListener>();
    gameObject->AddComponentInternal(listener);
    return listener;
}

GameObject* NewRectParent(const char* name, float width, float height)
{
    GameObject* parent = RectTransformTest::NewRectGameObject(name);
    UI::RectTransform* rect = RectTransformTest::RectOf(parent);
    rect->SetPivot(Vector2f(0.0f, 0.0f));
    rect->SetSizeDelta(Vector2f(width, height));
    return parent;
}
