// The audio listener: registration with the audio manager, the kit's listener attributes, the
// script filters of its game object, and the extension properties.
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCall.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/ModuleSlot.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

namespace
{
// Passed with the kit calls made through AUDIO_KIT_CALL below, as the name of the calling source.
const char* const kListenerFile = "Modules/Audio/Public/AudioListener";

// Null when the component has no game object, so callers must test the result before reading a
// position.
Transform* TransformOf(const Orvix::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    // The threshold keeps a direction of almost no length, as a transform scaled to zero can give,
    // from being divided by nearly zero; the caller gets a zero vector instead.
    return Magnitude(v) > 0.00001f ? Normalize(v) : Vector3f::zero;
}

FMOD_VECTOR ToKit(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

// The filter of a script behaviour of the component list, fetched or made through the audio module.
AudioCustomFilter* ScriptFilterOf(Orvix::Component* component)
{
    // The wrapper check must come before the cast below, since the component list holds components
    // of many classes.
    if (component == nullptr || !component->IsScriptInstanceWrapper())
        return nullptr;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
    // Asking for the DSP comes first: it makes the filter if there is none yet, so the getter
    // below has something to return.
    if (behaviour->GetOrCreateAudioFilterDSP() == nullptr)
        return nullptr;
    return behaviour->GetAudioCustomFilter();
}
} // namespace

ObjectTypeInfo AudioBehaviour::s_TypeRecord;
// Filled in through RegisterAudioListenerClass at the end of this file; AudioBehaviour's record
// above is filled the same way.
ObjectTypeInfo AudioListener::s_TypeRecord;

// The node is given its owner here, which is how the manager gets from a list entry back to the
// listener.
AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_ListenerNode(this), m_ExtensionProperties(kMemDynamicArray)
{
    // Until the first UpdateAttributes, readers of the matrix get world space unchanged rather
    // than unset values.
    m_WorldToLocal.SetIdentity();
}

void AudioListener::SetDefaultValues()
{
    m_ExtensionProperties.clear();
}

// The listener stores nothing of its own. Position, velocity, matrix and extension properties are
// run-time state and are not part of the saved data.
template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::RegisterWithManager()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    // Starting from the present position makes the velocity computed by UpdateAttributes below
    // zero; otherwise the first update would report a jump from a stale position.
    if (Transform* transform = TransformOf(*this))
        m_LastPosition = transform->GetPosition();
    // Taking the node out first lets a repeated registration move the listener to the end of the
    // list, where GetActiveListener looks.
    m_ListenerNode.RemoveFromList();
    m_ListenerNode.InsertBefore(&manager->GetListeners());
    ApplyFilters();
    UpdateAttributes();
}

void AudioListener::UnregisterFromManager()
{
    m_ListenerNode.RemoveFromList();
}

void AudioListener::DecideVelocityUpdateMode()
{
    // The choice is made once and then kept, so the parent search does not run on every update. A
    // Rigidbody added afterwards does not change it.
    if (m_VelocityUpdateMode != kVelocityUpdateUndecided)
        return;
    const ObjectTypeInfo* rigidbody = FindTypeByClassID(kClassIDRigidbody);
    GameObject* gameObject = GetGameObjectPtr();
    const bool physical =
        rigidbody != nullptr && gameObject != nullptr && FindComponentInParents(*gameObject, rigidbody) != nullptr;
    m_VelocityUpdateMode = physical ? kVelocityUpdateFixed : kVelocityUpdateDynamic;
}

// Update and FixedUpdate both run for a registered listener, but the mode lets just one of them
// measure. If both did, each would overwrite m_LastPosition and the other would divide a partial
// movement by its own step length.
void AudioListener::Update()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateDynamic)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityUpdateFixed)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManager();
    // Without a time manager the factor is 0, so the velocity is zero. With a step of 0.02 s the
    // factor is 50, and a move of 0.5 units gives 25 units per second.
    const float inverseDelta = time != nullptr ? time->GetActiveChannel().inverseDeltaTime : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = GetAudioManager();
    // The matrix and velocity above are refreshed even when there is no sound system, so their
    // getters stay current.
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
    {
        const FMOD_VECTOR pos = ToKit(position), vel = ToKit(m_Velocity), fwd = ToKit(forward), upward = ToKit(up);
        AUDIO_KIT_CALL(kListenerFile, manager->GetFMODSystem()->set3DListenerAttributes(0, &pos, &vel, &fwd, &upward));
    }
    // Stored last, because the velocity above needs the position of the previous call.
    m_LastPosition = position;
}

// Puts the script filters on the FX_IgnoreVol group. FX_UseVol is its child, so sounds of both
// groups pass through them. ResetSoundSystem calls this again, because closing the system releases
// the filters and the group.
void AudioListener::ApplyFilters()
{
    GameObject* gameObject = GetGameObjectPtr();
    AudioManager* manager = GetAudioManager();
    if (gameObject == nullptr || manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        AudioCustomFilter* filter = ScriptFilterOf(gameObject->GetComponentAt(i));
        if (filter == nullptr || filter->GetDSP() == nullptr)
            continue;
        FMOD::DSP* dsp = filter->GetDSP();
        void* userData = nullptr;
        // The DSP's user data points back to its AudioCustomFilter, which records whether a source
        // or a listener owns it.
        dsp->getUserData(&userData);
        AudioCustomFilter* customFilter = static_cast<AudioCustomFilter*>(userData);
        if (customFilter != nullptr && customFilter->GetOwningSource() != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in "
                                "filters like lowpass are instantiated separately, the custom script DSP filter "
                                "components may only be used by either the AudioSource or AudioListener at a time. "
                                "In this case it was attached to the AudioListener first, so it remains connected "
                                "to this.",
                                GetInstanceID());
            // A filter owned by a source stays where it is: a DSP sits at one place in the graph,
            // so moving it here would silence it there.
            continue;
        }
        if (customFilter != nullptr)
            customFilter->SetOwningListener(this);
        // Taken out of any earlier place before it is added, so applying the filters twice does
        // not leave it connected twice.
        AUDIO_KIT_CALL(kListenerFile, dsp->remove());
        AUDIO_KIT_CALL(kListenerFile, GetAudioManager()->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}

void AudioListener::ReleaseFilterDSPs()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Orvix::Component* component = gameObject->GetComponentAt(i);
        if (component == nullptr || !component->IsScriptInstanceWrapper())
            continue;
        // Goes straight to the existing filter and not through ScriptFilterOf, which would make a
        // DSP just to have it released.
        if (AudioCustomFilter* filter = static_cast<MonoBehaviour*>(component)->GetAudioCustomFilter())
            filter->ReleaseDSP();
    }
}

int32_t AudioListener::ReadExtensionName(int32_t index) const
{
    // The negative test must precede the conversion to size_t, which would turn -1 into a huge
    // index.
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].extensionName : 0;
}

int32_t AudioListener::ReadExtensionPropertyName(int32_t index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].propertyName : 0;
}

float AudioListener::ReadExtensionPropertyValue(int32_t index) const
{
    return index >= 0 && index < GetNumExtensionProperties() ? m_ExtensionProperties[size_t(index)].value : 0.0f;
}

void AudioListener::ClearExtensionProperties(int32_t extensionName)
{
    // Removes by moving the last entry into the gap, so order is not kept. Walking backwards means
    // the moved entry was already checked: clearing 7 from names 7, 3, 7 drops the last, keeps 3,
    // then moves 3 into the first place.
    for (size_t i = m_ExtensionProperties.size(); i-- > 0;)
        if (m_ExtensionProperties[i].extensionName == extensionName)
        {
            m_ExtensionProperties[i] = m_ExtensionProperties.back();
            m_ExtensionProperties.pop_back();
        }
}

// Registered without a factory function, unlike AudioListener below, which passes one.
void RegisterAudioBehaviourClass()
{
    GetObjectTypeRegistry()->RegisterType(
        MakeClassRegistrationDesc(AudioBehaviour::s_TypeRecord, Behaviour::GetClassTypeRecord(), "AudioBehaviour", "",
                                  kClassIDAudioBehaviour, sizeof(AudioBehaviour), nullptr, true));
}

void RegisterAudioListenerClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        AudioListener::s_TypeRecord, AudioBehaviour::GetClassTypeRecord(), "AudioListener", "", kClassIDAudioListener,
        sizeof(AudioListener), &ProduceObjectOfClass<AudioListener>, false));
}

// Statics of one source file are constructed in the order they are defined, so the base class's
// registrar comes before that of the derived class.
static ClassRegistrar s_AudioBehaviourRegistrar(&RegisterAudioBehaviourClass);
static ClassRegistrar s_AudioListenerRegistrar(&RegisterAudioListenerClass);
