/*
 * Plays a random clip when a piece starts, and stops it when an absorbing piece hits it or Quiet
 * is called. Construct makes the clip list and the player, Awake joins them to the object's audio
 * source, and Start plays, so the three must run in that order. Start also sets the label's scale,
 * which Hit and Quiet clear again. A second, simpler type uses the same player set-up on an object
 * that destroys itself after a delay.
 */
#include "Game/Scripts/Pieces/SoundingPiece.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Pieces/AbsorbingPiece.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;

const char* const SoundingPiece::kEffectChildName = "Effect";

namespace
{
// Hands the player the owner's clip list itself, not a copy, together with the audio source on the
// owner's object. The player is marked resolved whether or not a source was found.
void GiveSource(SoundPlayer* player, ManagedList<OrvixEngine::AudioClip>* clips, OrvixEngine::Component* owner)
{
    player->clips = clips;
    player->source = owner->get_gameObject()->GetComponent<OrvixEngine::AudioSource>();
    player->resolved = true;
}
} // namespace

KestromClass* SoundingPiece::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SoundingPiece>(GameImage(), "", "SoundingPiece", ManagedClassOf<MergingPiece>())
            .Field<&SoundingPiece::sounds>("sounds")
            .Field<&SoundingPiece::sound>("sound", kKestromFieldPrivate)
            .Field<&SoundingPiece::effectChild>("effectChild", kKestromFieldPrivate)
            .Field<&SoundingPiece::removeChildOnHit>("removeChildOnHit")
            .Field<&SoundingPiece::labelScale>("labelScale")
            .Field<&SoundingPiece::piece>("piece", kKestromFieldPrivate)
            .Method<&SoundingPiece::Construct>(".ctor")
            .Method<&SoundingPiece::Awake>("Awake")
            .Method<&SoundingPiece::Start>("Start")
            .Method<&SoundingPiece::OnCollisionEnter2D>("OnCollisionEnter2D")
            .Method<&SoundingPiece::Quiet>("Quiet")
            .Done();
    return s_Class;
}

void SoundingPiece::Construct()
{
    // The base part is set up first; the lines after it add this type's own objects and defaults.
    PiecePhysics::Construct();
    sounds = ManagedList<OrvixEngine::AudioClip>::New();
    sound = SoundPlayer::New();
    removeChildOnHit = true;
    labelScale = 0.7f;
}

void SoundingPiece::Awake()
{
    OrvixEngine::Transform* child = get_transform()->Find(KestromStringFromUTF8(kEffectChildName));
    // The effect child is optional: without one the pointer stays null, and Hit and Quiet skip it.
    effectChild = child != nullptr ? child->get_gameObject() : nullptr;
    GiveSource(sound, sounds, this);
    // Looked up once and kept. It is null on an object without a FractionPiece, so each use of the
    // label is guarded.
    piece = get_gameObject()->GetComponent<FractionPiece>();
}

void SoundingPiece::Start()
{
    Prepare();
    sound->PlayRandomClip();
    if (piece != nullptr)
        piece->SetLabelScale(labelScale);
}

void SoundingPiece::OnCollisionEnter2D(OrvixEngine::Collision2D* collision)
{
    // Read before the base class handles the collision, so that Hit does not depend on the state
    // of the collision record afterwards.
    GameObject* other = collision->get_gameObject();
    MergingPiece::OnCollisionEnter2D(collision);
    Hit(other);
}

void SoundingPiece::Hit(GameObject* other)
{
    // The object may be gone after the base handling, so it is tested before its components are
    // asked for. With removeChildOnHit off, the hit leaves the sound and the label alone too, not
    // just the child.
    if (!OrvixEngine::Object::op_Implicit(other) || other->GetComponent<AbsorbingPiece>() == nullptr ||
        !removeChildOnHit)
        return;
    if (OrvixEngine::Object::op_Implicit(effectChild))
        OrvixEngine::Object::Destroy(effectChild);
    sound->Stop();
    if (piece != nullptr)
        piece->ClearLabelScale();
}

// Unlike Hit, this ignores removeChildOnHit and only deactivates the effect child, so the child
// still exists and can be shown again.
void SoundingPiece::Quiet()
{
    if (OrvixEngine::Object::op_Implicit(effectChild))
        effectChild->SetActive(false);
    sound->Stop();
    if (piece != nullptr)
        piece->ClearLabelScale();
}

KestromClass* TimedSoundObject::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TimedSoundObject>(GameImage(), "", "TimedSoundObject",
                                                 ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&TimedSoundObject::sounds>("sounds")
            .Field<&TimedSoundObject::sound>("sound", kKestromFieldPrivate)
            .Method<&TimedSoundObject::Construct>(".ctor")
            .Method<&TimedSoundObject::Awake>("Awake")
            .Method<&TimedSoundObject::Start>("Start")
            .Done();
    return s_Class;
}

void TimedSoundObject::Construct()
{
    sounds = ManagedList<OrvixEngine::AudioClip>::New();
    sound = SoundPlayer::New();
}

void TimedSoundObject::Awake()
{
    // Needs the list and player made in Construct, and must come before Start, which plays through
    // the source set here.
    GiveSource(sound, sounds, this);
}

void TimedSoundObject::Start()
{
    sound->PlayRandomClip();
    // Stays 0 without an animator, so the object then goes after one second. With a current state
    // of 2.5 seconds it goes after 3.5.
    float length = 0.0f;
    // The length is that of the state running on layer 0 at this moment; states entered later do
    // not prolong the object's life.
    if (auto* animator = get_gameObject()->GetComponent<OrvixEngine::Animator>())
        length = animator->GetCurrentAnimatorStateInfo(0).m_Length;
    OrvixEngine::Object::Destroy(get_gameObject(), length + 1.0f);
}

namespace
{
const KestromImageRegistrar s_SoundingPieceRegistrar(
    []
    {
        SoundingPiece::ManagedClass();
        TimedSoundObject::ManagedClass();
    });
} // namespace
