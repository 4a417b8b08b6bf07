// The rect transform tests' fixture and listener component.
#include "Runtime/Objects/Transforms/Tests/RectTransformTestSupport.h"

#include "Runtime/Objects/Transforms/RectTransformHooks.h"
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

void RectTransformTest::RegisterFixtureClasses()
{
    MessageDescriptorList& messages = GetMessageDescriptorList();
    messages.push_back(&kRectTransformDimensionsChangeMessage);
    messages.push_back(&kRectTransformRemovedMessage);
    RegisterRectTransformClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        LayoutListener::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "LayoutListener", "", 90300,
        sizeof(LayoutListener), &ProduceObjectOfClass<LayoutListener>, false));
}

void RectTransformTest::RegisterFixtureCallbacks(MessageDispatchTable& table)
{
    const ObjectTypeInfo* listener = LayoutListener::GetClassTypeRecord();
    table.RegisterMessageCallback(listener, kTransformChangedMessage, &OnTransformChanged, nullptr);
    table.RegisterMessageCallback(listener, kRectTransformDimensionsChangeMessage, &OnDimensionsChanged, nullptr);
    table.RegisterMessageCallback(listener, kRectTransformRemovedMessage, &OnRemoved, nullptr);
}

void RectTransformTest::TearDown()
{
    TransformTest::TearDown();
    GetRectTransformHooks() = RectTransformHooks();
}

GameObject* RectTransformTest::NewGameObject(const char* name, GameObject* parent, bool rect, bool activate)
{
    Transform* transform = rect ? Produce<UI::RectTransform>() : Produce<Transform>();
    return NewGameObjectWith(transform, name, parent, activate);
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
