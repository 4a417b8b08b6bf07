// The test components' transfers and registrations, compiled once for every test file that uses the
// scene fixture.
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"

// Connects the scene fixture's test components to the object system. The Transfer methods pass
// straight to the component base, so none of the components' own fields are serialized. One
// function registers the recorder and joint types. The other hooks a single shared callback to
// seven physics messages, and that callback turns what arrives into an entry on the receiving
// recorder, where tests read it back.
template <class TransferFunction> void TestBoxCollider::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(TestBoxCollider)

template <class TransferFunction> void TestMessageRecorder::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(TestMessageRecorder)

template <class TransferFunction> void TestJoint::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(TestJoint)

void RegisterTestReportClasses()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        TestMessageRecorder::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TestMessageRecorder", "", 90771,
        sizeof(TestMessageRecorder), &ProduceObjectOfClass<TestMessageRecorder>, false));
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(TestJoint::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TestJoint", "",
                                  90772, sizeof(TestJoint), &ProduceObjectOfClass<TestJoint>, false));
}

void RegisterTestRecorderMessages()
{
    struct Named
    {
        MessageDescriptor* message;
        const char* name;
    };
    // Rows hold the addresses of the global descriptors, so the loop below registers the shared
    // objects themselves and not copies of them.
    static const Named messages[] = {
        {&kTriggerEnterMessage, "OnTriggerEnter"},   {&kTriggerExitMessage, "OnTriggerExit"},
        {&kTriggerStayMessage, "OnTriggerStay"},     {&kCollisionEnterMessage, "OnCollisionEnter"},
        {&kCollisionExitMessage, "OnCollisionExit"}, {&kCollisionStayMessage, "OnCollisionStay"},
        {&kJointBreakMessage, "OnJointBreak"},
    };
    for (const Named& named : messages)
        GetMessageDispatchTable().RegisterMessageCallback(
            TestMessageRecorder::GetClassTypeRecord(), *named.message,
            [](Object* receiver, int32_t messageID, MessageData& data)
            {
                // The lambda captures nothing, so the name is looked up by message ID. The
                // defaults mark what a message did not carry: a flipped of -1 means it was no
                // collision.
                TestMessageRecorder::Entry entry{GetMessageDescriptorList()[messageID]->messageName, nullptr, -1, 0.0f};
                // Type tags are compared by address. Whatever is neither a collision nor a float
                // is read as an object pointer, so a message with another payload needs its own
                // branch before the last one.
                if (data.type == &PseudoTypes::Collision)
                    entry.flipped = data.GetData<const CollisionEvent*>()->flipped;
                else if (data.type == &PseudoTypes::Float)
                    entry.value = data.GetData<float>();
                else
                    entry.argument = data.GetData<Object*>();
                static_cast<TestMessageRecorder*>(receiver)->entries.push_back(entry);
            },
            named.message->parameterType);
}
