/*
 * Counts its own updates and at one of them plays two sounds through a single audio source, taking
 * the second sound from a neighbouring source.
 */
#include "Game/Demo/Jingle.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
const int32_t kRingAtUpdate = 30;
} // namespace

KestromClass* Jingle::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Jingle>(DemoImage(), "", "Jingle", ManagedClassOf<MonoBehaviour>())
            .Field<&Jingle::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Jingle::Update>("Update")
            .Done();
    return s_Class;
}

void Jingle::Update()
{
    if (++m_Updates != kRingAtUpdate)
        return;
    ManagedArray<AudioSource*>* sources = GetComponentsArray<AudioSource>();
    // Both indices below need to exist; with fewer sources this stays silent, and the count has
    // then passed its mark.
    if (sources->Length() < 2)
        return;
    AudioSource* chime = sources->Elements()[0];
    AudioSource* tick = sources->Elements()[1];
    chime->Play();
    // Only the second source's clip is borrowed, so that source itself is not started.
    chime->PlayOneShot(tick->get_clip());
}

namespace
{
const KestromImageRegistrar s_JingleRegistrar([] { Jingle::ManagedClass(); });
} // namespace
