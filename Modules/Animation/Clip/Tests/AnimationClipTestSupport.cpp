// The clip test world.
#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"

#include "Modules/Animation/Legacy/Animation.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Builds the world that clip tests run in and tears it down again, and supplies factories for
// clips and curves. SetUp hands the world two callbacks from here: one registers the classes, the
// other hooks the motion messages on game objects. A delivered motion message becomes a line of
// text in a static list that outlives the fixture, so SetUp empties it. The curve factories return
// plain values that a test puts into a clip's curve lists.
ObjectTypeInfo AnimatedTestComponent::s_TypeRecord;
ObjectTypeInfo AnimatedTestRenderer::s_TypeRecord;

template <class V> void AnimatedTestComponent::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Visible, "m_Visible");
    // The bool before this takes a single byte, so the stream is padded here before the floats of
    // m_Offset follow.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Target, "m_Target");
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatedTestComponent)

namespace
{
// Only a type record: it is registered with a null factory, so tests can use its address as a
// curve's type but cannot produce an object from it.
ObjectTypeInfo s_AnimatorStandIn;

void OnMotionMessage(Object* receiver, int32_t messageID, MessageData&)
{
    // The message ID is an index into the descriptor list. A game object named "animator" that
    // hears of a change adds "animator OnDidModifyMotion".
    AnimationClipTest::MotionMessages().push_back(std::string(receiver->GetName()) + " " +
                                                  GetMessageDescriptorList()[size_t(messageID)]->messageName);
}

void RegisterClipClasses()
{
    // Base classes come before the records that name them as parent: Behaviour before the two
    // records placed under it, Renderer before AnimatedTestRenderer. Keep that order when adding a
    // class.
    RegisterNamedObjectClass();
    RegisterBehaviourClass();
    RegisterMotionClass();
    RegisterAnimationClipClass();
    RegisterAnimationClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        s_AnimatorStandIn, Behaviour::GetClassTypeRecord(), "Animator", "", kClassIDAnimator, 64, nullptr, true));
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        AnimatedTestComponent::s_TypeRecord, Behaviour::GetClassTypeRecord(), "AnimatedTestComponent", "", 90200,
        sizeof(AnimatedTestComponent), &ProduceObjectOfClass<AnimatedTestComponent>, false));
    RegisterMaterialClass();
    RegisterRendererClass();
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        AnimatedTestRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "AnimatedTestRenderer", "", 90201,
        sizeof(AnimatedTestRenderer), &ProduceObjectOfClass<AnimatedTestRenderer>, false));
}

void RegisterMotionCallbacks()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    for (MessageDescriptor* message : {&kDidModifyMotionMessage, &kDidDeleteMotionMessage})
        table.RegisterMessageCallback(GameObject::GetClassTypeRecord(), *message, &OnMotionMessage, nullptr);
}
} // namespace

std::vector<std::string>& AnimationClipTest::MotionMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void AnimationClipTest::SetUp()
{
    m_PropertyNames = std::make_unique<PropertyNameRegistryTestScope>();
    m_World = std::make_unique<GameObjectWorld>(
        std::initializer_list<MessageDescriptor*>{&kDidModifyMotionMessage, &kDidDeleteMotionMessage,
                                                  &kBecameVisibleMessage, &kBecameInvisibleMessage,
                                                  &kLayersChangedMessage},
        &RegisterMotionCallbacks, &RegisterClipClasses);
    m_Log = std::make_unique<LogCapture>();
    // Emptied last, so neither an earlier test nor the building of the world leaves entries
    // behind.
    MotionMessages().clear();
}

void AnimationClipTest::TearDown()
{
    // The reverse of SetUp, so what was built later never outlives what was there before it.
    // Anything logged while the world goes down is no longer captured.
    m_Log.reset();
    m_World.reset();
    m_PropertyNames.reset();
}

size_t AnimationClipTest::LogCount(const std::string& message) const
{
    size_t count = 0;
    // The whole text has to match; a message that merely contains the wanted one is not counted.
    for (const std::string& logged : m_Log->Messages())
        count += logged == message ? 1 : 0;
    return count;
}

AnimationClip* AnimationClipTest::NewClip(const char* name)
{
    AnimationClip* clip = NewObject<AnimationClip>();
    clip->SetName(name);
    return clip;
}

const ObjectTypeInfo* AnimationClipTest::AnimatorType()
{
    return &s_AnimatorStandIn;
}

QuaternionCurve MakeRotationCurve(const char* path, std::initializer_list<float> times)
{
    QuaternionCurve record;
    record.path = path;
    for (float time : times)
    {
        AnimationCurveQuat::Keyframe key;
        key.time = time;
        // An identity rotation with zero slopes at each key leaves the times as the only thing
        // that differs between curves.
        key.value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        key.inSlope = key.outSlope = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
        record.curve.AddKey(key);
    }
    return record;
}

AnimationCurve MakeFloatCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
    {
        AnimationCurve::Keyframe key;
        key.time = time;
        key.value = value;
        key.inSlope = key.outSlope = 0.0f;
        curve.AddKey(key);
    }
    return curve;
}

FloatCurve MakeFloatCurveRecord(const char* attribute, const char* path, const ObjectTypeInfo* type,
                                std::initializer_list<std::pair<float, float>> keys)
{
    FloatCurve record;
    record.curve = MakeFloatCurve(keys);
    record.attribute = attribute;
    record.path = path;
    // The range test passes null here because it depends on key times alone; tests that ask about
    // human motion pass AnimatorType().
    record.classID.type = type;
    return record;
}
