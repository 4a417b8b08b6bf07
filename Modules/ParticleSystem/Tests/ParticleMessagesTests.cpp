// "OnParticleCollision" and "OnParticleTrigger": who receives them after an update, how often,
// and that handlers cannot destroy objects at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/TestSupport/ParticleTestWorld.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Records the particle messages its game object receives.
class ParticleMessageRecorder : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(ParticleMessageRecorder)
public:
    ParticleMessageRecorder(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo ParticleMessageRecorder::s_TypeRecord;

namespace
{
// Shared by the whole file because the message callback is a plain function registered without
// user data. SetUp clears it, so no test sees another's events.
std::vector<std::string> s_Events;

// "<message> <receiver> <other or -> <destroy allowed 0/1>"
void Record(Object* receiver, int32_t messageID, MessageData& data)
{
    const MessageDescriptor& message = MessageDispatchTable::GetDescriptor(messageID);
    // Record is registered for the recorder type alone, so the receiver is always a component and
    // has a game object to name.
    const Orvix::Component* own = static_cast<Orvix::Component*>(receiver);
    // The payload is read only if its type says it is a game object. The trigger message carries
    // none and is recorded with "-".
    const GameObject* other = data.type == &GameObject::s_TypeRecord ? data.GetData<GameObject*>() : nullptr;
    // The last digit is 1 while bit 0 of the restriction flags is clear. The tests expect 0, so
    // the bit has to be set while a handler runs.
    s_Events.push_back(std::string(message.messageName) + " " + own->GetGameObject().GetName() + " " +
                       (other != nullptr ? other->GetName() : "-") + " " +
                       std::to_string((GetRestrictedOperationFlags() & 1u) == 0));
}

void RegisterRecorder()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        ParticleMessageRecorder::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "ParticleMessageRecorder", "",
        91421, sizeof(ParticleMessageRecorder), &ProduceObjectOfClass<ParticleMessageRecorder>, false);
    // Binds both messages to the same function; Record tells them apart by the message ID it is
    // given.
    desc.initCallback = []
    {
        for (const MessageDescriptor* message : {&kParticleCollisionMessage, &kParticleTriggerMessage})
            GetMessageDispatchTable().RegisterMessageCallback(ParticleMessageRecorder::GetClassTypeRecord(), *message,
                                                              &Record, nullptr);
    };
    GetObjectTypeRegistry()->RegisterType(desc);
}

class ParticleMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        // The world takes the registration function and has to come before the game objects:
        // Listen produces a recorder by its type, which must be registered by then.
        m_World = new ParticleTestWorld(ParticleTestWorld::kSystemsOnly, &RegisterRecorder);
        m_System = ParticleTestWorld::NewSystemOnGameObject();
        Listen(m_System->GetGameObject(), "Sparks");
        m_Wall = ParticleTestWorld::NewSystemOnGameObject();
        Listen(m_Wall->GetGameObject(), "Wall");
    }
    void TearDown() override
    {
        // Both systems go before the world they were created in.
        DestroyObjectImmediate(m_System, true);
        DestroyObjectImmediate(m_Wall, true);
        delete m_World;
    }
    static void Listen(GameObject& gameObject, const char* name)
    {
        gameObject.SetName(name);
        Object* recorder =
            Object::Produce(ParticleMessageRecorder::GetClassTypeRecord(),
                            ParticleMessageRecorder::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault);
        gameObject.AddComponentInternal(static_cast<Orvix::Component*>(recorder));
    }
    void AddEvent(int32_t colliderInstanceID, int32_t bodyInstanceID)
    {
        ParticleCollisionEvent event{};
        event.colliderInstanceID = colliderInstanceID;
        event.componentInstanceID = bodyInstanceID;
        m_System->GetParticleBuffer().collisionEvents.push_back(event);
    }

    ParticleTestWorld* m_World = nullptr;
    ParticleSystem* m_System = nullptr;
    // A second particle system serves as the wall, since the events need only the instance ID of a
    // component on another game object.
    ParticleSystem* m_Wall = nullptr;
};
} // namespace

TEST_F(ParticleMessagesTest, ACollisionReachesBothGameObjectsOncePerBody)
{
    const int32_t wall = m_Wall->GetInstanceID();
    AddEvent(wall, wall);
    // The same collider and body again, as when two particles hit one wall: each side still gets a
    // single message. The system's own object is told first, with the wall as the other, then the
    // wall with the system.
    AddEvent(wall, wall);
    // A collider ID of 0 names nothing to tell.
    AddEvent(0, m_System->GetInstanceID());
    m_System->MainThreadPostUpdate();
    EXPECT_EQ(s_Events,
              (std::vector<std::string>{"OnParticleCollision Sparks Wall 0", "OnParticleCollision Wall Sparks 0"}));
}

TEST_F(ParticleMessagesTest, TheTriggerMessageGoesOutOncePerUpdateWhileTheModuleIsOn)
{
    // With the trigger module off, an update sends nothing.
    m_System->MainThreadPostUpdate();
    EXPECT_TRUE(s_Events.empty());
    m_System->GetModules().trigger.enabled = true;
    // One particle index in the enter list. The update that sends the message also empties the
    // list, so the next one does not see this entry again.
    m_System->GetParticleBuffer().triggerEnter.push_back(0);
    m_System->MainThreadPostUpdate();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"OnParticleTrigger Sparks - 0"}));
    EXPECT_TRUE(m_System->GetParticleBuffer().triggerEnter.empty());
}
