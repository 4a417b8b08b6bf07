#pragma once
// Test classes and a fixture for the game object layer: a transform double with
// its TransformAccess, a component and a behaviour that record what happens to
// them, and a fresh object registry with the classes numbered, the message
// table built and the class callbacks run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourListNode.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"

// Records log messages (with the instance ID they name) and console output while alive.
class ObjectLogCapture
{
public:
    struct Entry
    {
        std::string message;
        LogType type;
        int32_t instanceID;
    };

    ObjectLogCapture();
    ~ObjectLogCapture();
    ObjectLogCapture(const ObjectLogCapture&) = delete;
    ObjectLogCapture& operator=(const ObjectLogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    const std::vector<std::string>& Console() const { return m_Console; }
    std::vector<std::string> Messages() const;
    size_t Count(const std::string& message) const;
    void Clear()
    {
        m_Entries.clear();
        m_Console.clear();
    }

private:
    static void Record(void* self, const LogRecord& record, LogType type, bool isMainThread);
    static bool CaptureConsole(int level, const char* format, va_list args);

    ConsoleHookFunc m_PreviousHook;
    std::vector<Entry> m_Entries;
    std::vector<std::string> m_Console;
};

// Everything the test classes report, in order.
std::vector<std::string>& TestEvents();

class TestTransform : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TestTransform)
public:
    TestTransform(MemoryLabel label, ObjectCreationMode mode);

    // Plain link, no activation (the real transform's parenting is not this layer's).
    void SetParent(TestTransform* parent);
    TestTransform* GetParent() const { return m_Parent; }

    TestTransform* m_Parent = nullptr;
    std::vector<TestTransform*> m_Children;
    float m_LocalPosition[3] = {0, 0, 0};
    int32_t m_SceneHandle = -1;
    // Off by default so that most tests see only their own components.
    static bool s_ReportAwake;

    void AwakeAfterLoad(int32_t mode) override;

protected:
    ~TestTransform() override;
};

class TestRectTransform : public TestTransform
{
    DECLARE_OBJECT_CLASS(TestRectTransform)
public:
    TestRectTransform(MemoryLabel label, ObjectCreationMode mode) : TestTransform(label, mode) {}
    float m_AnchoredPosition[2] = {0, 0};
};

class TestTransformAccess : public TransformAccess
{
public:
    const ObjectTypeInfo* GetTransformType() const override { return TestTransform::GetClassTypeRecord(); }
    const ObjectTypeInfo* GetRectTransformType() const override { return TestRectTransform::GetClassTypeRecord(); }
    Orvix::Component* GetParent(const Orvix::Component& transform) const override;
    int32_t GetChildCount(const Orvix::Component& transform) const override;
    Orvix::Component* GetChild(const Orvix::Component& transform, int32_t index) const override;
    void TakeOverHierarchyPlace(Orvix::Component& from, Orvix::Component& to, bool copyLocalState) override;
    void DetachFromHierarchy(Orvix::Component& transform) override;
    int32_t GetSceneHandle(const Orvix::Component& transform) const override;
    Orvix::Component* FindActiveTransformWithPath(const char* path) const override;
};

// Records awake, deactivation, destruction and messages under its label.
class TestComponent : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TestComponent)
public:
    TestComponent(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void WillDestroy() override;
    uint32_t GetSupportedMessages() override { return m_Supported; }
    void ApplyMessageMask(uint32_t mask) override;

    std::string m_Label = "c";
    uint32_t m_Supported = 0;
    std::function<void(TestComponent&)> m_OnDeactivate;
    std::function<void(TestComponent&)> m_OnAwake;
    std::function<void(TestComponent&)> m_OnPing;
    // Off by default; destruction order tests turn it on.
    static bool s_ReportDestruction;

protected:
    ~TestComponent() override;
};

// A second component class, for type searches and requirements.
class OtherTestComponent : public TestComponent
{
    DECLARE_OBJECT_CLASS(OtherTestComponent)
public:
    OtherTestComponent(MemoryLabel label, ObjectCreationMode mode) : TestComponent(label, mode) {}
};

// Joins the three update managers the way script behaviours do.
class TestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestBehaviour)
public:
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    std::string m_Label = "b";
    int32_t m_ExecutionOrder = 0;
    bool m_JoinsUpdate = true;
    bool m_JoinsFixedUpdate = false;
    bool m_JoinsLateUpdate = false;
    bool m_Quiet = false;
    int32_t m_UpdateCount = 0;
    std::function<void(TestBehaviour&)> m_OnUpdate;

    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;

protected:
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
};

class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the classes are numbered.
    virtual void RegisterExtraClasses() {}

public:
    // A game object with a test transform under `parent`; activated when asked.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, bool activate = true);
    static TestTransform* TransformOf(GameObject* gameObject);
    template <typename T> static T* AddNew(GameObject* gameObject, const char* label)
    {
        T* component = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        component->m_Label = label;
        gameObject->AddComponentInternal(component);
        return component;
    }
    template <typename T> static T* NewDetached()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    static bool IsAlive(int32_t instanceID);

protected:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
    TestTransformAccess m_TransformAccess;
    TransformAccess* m_PreviousTransformAccess = nullptr;
    ObjectLogCapture* m_Log = nullptr;
};

// Messages the test component handles natively (numbered per fixture).
extern MessageDescriptor* g_TestPingMessage;
extern MessageDescriptor* g_TestMaskedMessage;
