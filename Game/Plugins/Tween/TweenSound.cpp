// The sound families: a tween of an audio source's volume and pitch, a run that plays a clip once,
// and the follow step of volume and pitch. A source named in the table must be exactly an
// AudioSource; otherwise the target's own is taken.
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "StandIns/Kestrom/KestromException.h"

using namespace OrvixEngine;
using namespace TweenKeys;
using namespace TweenTable;

namespace
{
// Shown by PrepareSoundEnd when neither the table nor the object gives a source; a source key that
// holds null throws instead.
const char kNoSourceMessage[] = "Tween: a sound tween needs an AudioSource on its object or under soundsource.";
const char kNoSourceReturnMessage[] = "Tween: a sound return needs an AudioSource on its object or under soundsource.";
// The curve the sound launchers give a table without one.
const TweenCurve kSoundCurve = TweenCurve(21);
const char kUpdateNoSourceMessage[] =
    "Tween: following a sound needs an AudioSource on the object or under soundsource.";

// The object under the key, exactly of the class T (null passes here and fails where it is used).
template <class T> T* ReadExactly(ManagedHashtable* table, const char* key)
{
    // The class test is by identity, so an object of a class derived from T is refused like any
    // other mismatch.
    KestromObject* value = table->get_Item(key);
    if (value != nullptr && value->klass != ManagedClassOf<T>())
        ManagedRaiseUnboxFailure(value, ManagedClassOf<T>());
    return static_cast<T*>(value);
}

// The source named under soundsource, else the object's own (null when it has none).
AudioSource* ChooseSource(ManagedHashtable* table, GameObject* target)
{
    // A key that is present but holds null also gives null, so callers ask Has again: named but
    // null must throw, while not named and no component is a case each caller settles itself.
    if (Has(table, kSoundSource))
        return ReadExactly<AudioSource>(table, kSoundSource);
    AudioSource* own = target->GetComponent<AudioSource>();
    // The engine's truth test also fails for a destroyed component, whose pointer is not null; a
    // plain nullptr lets callers simply compare pointers.
    return OrvixEngine::Object::op_Implicit(own) ? own : nullptr;
}

template <class T> T* Required(T* value, const char* what)
{
    if (value == nullptr)
        KestromThrowCorlib("NullReferenceException", what);
    return value;
}

ManagedHashtable* SoundTable(float volume, float pitch, float time)
{
    return TweenEngine::PairsTable(
        {{kLoudness, ManagedBox(volume)}, {kPitchFactor, ManagedBox(pitch)}, {kDuration, ManagedBox(time)}});
}

// A cleaned table launched as a sound tween toward its end, with the launchers' curve when it has none.
void LaunchSound(GameObject* target, ManagedHashtable* table)
{
    if (!Has(table, kCurve))
        Write(table, kCurve, kSoundCurve);
    WriteText(table, kFamily, kSound);
    WriteText(table, kVariant, kEnd);
    TweenEngine::Launch(target, table);
}
} // namespace

// Fills pairValues with pairs of volume (x) and pitch (y): 0 is the start, 1 the end, and 2 the
// current step, which ApplySound writes.
void TweenEngine::PrepareSoundEnd()
{
    pairValues = ManagedArray<Vector2>::New(3);
    AudioSource* source = ChooseSource(arguments, get_gameObject());
    if (source == nullptr && !Has(arguments, kSoundSource))
    {
        LogError(kNoSourceMessage);
        Retire();
        return;
    }
    soundSource = source;
    Vector2* v = pairValues->Elements();
    Required(source, "The tween's sound source is null.");
    // The end begins as a copy of the start, so a value the table leaves out holds still: a source
    // at volume 0.8 and pitch 1 with only a loudness of 0.2 runs from (0.8, 1) to (0.2, 1).
    v[0] = v[1] = Vector2{source->get_volume(), source->get_pitch()};
    v[1].x = ReadOr<float>(arguments, kLoudness, v[1].x);
    v[1].y = ReadOr<float>(arguments, kPitchFactor, v[1].y);
}

// PrepareSoundEnd returns before assigning soundSource when it finds none, and that null is what
// this reports. The family test keeps other tweens, which need no source, from counting as
// abandoned.
bool TweenEngine::SoundStartAbandoned()
{
    return ManagedTextEquals(family, kSound) && soundSource == nullptr;
}

// Unlike the sound tween, this run adds a missing source instead of giving up. The pitch must
// reach the source before the duration is worked out, because the division reads it back from
// there: a 3 second clip at pitch 1.5 lasts 2 seconds.
void TweenEngine::PreparePlayClip()
{
    AudioSource* source = ChooseSource(arguments, get_gameObject());
    if (source == nullptr && !Has(arguments, kSoundSource))
    {
        source = get_gameObject()->AddComponent<AudioSource>();
        source->set_playOnAwake(false);
    }
    soundSource = source;
    Required(source, "The tween's sound source is null.");
    AudioClip* clip = ReadExactly<AudioClip>(arguments, kSoundClip);
    source->set_clip(clip);
    if (Has(arguments, kPitchFactor))
        source->set_pitch(Read<float>(arguments, kPitchFactor));
    if (Has(arguments, kLoudness))
        source->set_volume(Read<float>(arguments, kLoudness));
    // The clip's own time at the source's pitch; a pitch of 0 gives no end (the run then takes none).
    duration = Required(clip, "A play-clip tween needs a soundclip.")->get_length() / source->get_pitch();
}

void TweenEngine::PlayClipOnce()
{
    AudioSource* source = Required(soundSource, "A play-clip tween has no sound source.");
    source->PlayOneShot(source->get_clip());
}

void TweenEngine::ApplySound()
{
    if (pairValues == nullptr || curveFunction == nullptr)
        KestromThrowCorlib("NullReferenceException", "The sound tween was not set up.");
    AudioSource* source = Required(soundSource, "The sound tween has no source.");
    Vector2* v = pairValues->Elements();
    v[2] = Vector2{curveFunction(v[0].x, v[1].x, percentage), curveFunction(v[0].y, v[1].y, percentage)};
    source->set_volume(v[2].x);
    source->set_pitch(v[2].y);
    // A curve need not land exactly on its end value, so the last step writes the stored end pair
    // over the eased one. The test is exact: at 0.999 the eased values stay.
    if (percentage == 1.0f)
    {
        source->set_volume(v[1].x);
        source->set_pitch(v[1].y);
    }
}

// Takes one step per call and keeps no state between calls: the start is read from the source each
// time, so the caller repeats this every frame and may change the wanted values freely.
void TweenEngine::FollowSound(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    Required(target, "A follow function needs a game object.");
    // A given duration is scaled by lookTimeFactor to get the smoothing time; the default lookTime
    // is used as it stands.
    const float smoothTime =
        Has(table, kDuration) ? Read<float>(table, kDuration) * TweenDefaults::lookTimeFactor : TweenDefaults::lookTime;
    AudioSource* source = ChooseSource(table, target);
    if (source == nullptr && !Has(table, kSoundSource))
    {
        LogError(kUpdateNoSourceMessage);
        return;
    }
    Required(source, "The followed sound source is null.");
    const Vector2 start{source->get_volume(), source->get_pitch()};
    const Vector2 end{ReadOr<float>(table, kLoudness, start.x), ReadOr<float>(table, kPitchFactor, start.y)};
    const float frame = Time::get_deltaTime();
    source->set_volume(FollowAngleStep(start.x, end.x, smoothTime, frame));
    source->set_pitch(FollowAngleStep(start.y, end.y, smoothTime, frame));
}

void TweenEngine::FollowSound(GameObject* target, float volume, float pitch, float time)
{
    FollowSound(target, SoundTable(volume, pitch, time));
}

// Launchers

void TweenEngine::StartSoundToEnd(GameObject* target, ManagedHashtable* arguments)
{
    LaunchSound(target, CleanArguments(arguments));
}

void TweenEngine::StartSoundToEndFromValues(GameObject* target, float volume, float pitch, float time)
{
    StartSoundToEnd(target, SoundTable(volume, pitch, time));
}

// The table's values are where the sound starts, and the source's present ones are where it ends.
// The source jumps to the table's values at once, the old values take their place in the table,
// and an ordinary tween is launched: a source at volume 1 with a loudness of 0 drops to 0 and
// rises back to 1.
void TweenEngine::StartSoundReturn(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    AudioSource* source = ChooseSource(table, Required(target, "A tween needs a game object."));
    if (source == nullptr && !Has(table, kSoundSource))
    {
        LogError(kNoSourceReturnMessage);
        return;
    }
    Required(source, "The tween's sound source is null.");
    // Both are read before the setters below overwrite them, as they become the end of the run.
    const float volume = source->get_volume(), pitch = source->get_pitch();
    source->set_volume(ReadOr<float>(table, kLoudness, volume));
    source->set_pitch(ReadOr<float>(table, kPitchFactor, pitch));
    Write(table, kLoudness, volume);
    Write(table, kPitchFactor, pitch);
    LaunchSound(target, table);
}

void TweenEngine::StartSoundReturnFromValues(GameObject* target, float volume, float pitch, float time)
{
    StartSoundReturn(target, SoundTable(volume, pitch, time));
}

void TweenEngine::StartPlayClip(GameObject* target, ManagedHashtable* arguments)
{
    ManagedHashtable* table = CleanArguments(arguments);
    WriteText(table, kFamily, kPlayClip);
    Launch(target, table);
}

// Only the clip and the delay go into the table, so an existing source keeps its own volume and
// pitch.
void TweenEngine::StartPlayClipFromValues(GameObject* target, AudioClip* clip, float delay)
{
    StartPlayClip(target, PairsTable({{kSoundClip, clip}, {kStartDelay, ManagedBox(delay)}}));
}
