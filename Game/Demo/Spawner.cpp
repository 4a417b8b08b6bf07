/*
 * Clones a scene object in two ways: a pair at start, and a row of any length on request. Start
 * keeps both clones in fields, and Update later retires one of them by count. The demo's shared
 * script image is also defined here, which the other components' ManagedClass functions use.
 */
#include "Game/Demo/Spawner.h"

#include <string>

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const int32_t kDropAtUpdate = 60;
const float kDropDelay = 0.5f;
const float kCloneOffset = 1.5f;
// The row SpawnMore fills: centred under the disc, below the ground strip.
const float kRowHeight = -3.2f;
const float kRowSpacing = 1.5f;
} // namespace

KestromImage* DemoImage()
{
    return KestromDefineImage(kDemoImage);
}

KestromClass* Spawner::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Spawner>(DemoImage(), "", "Spawner", ManagedClassOf<MonoBehaviour>())
            .Field<&Spawner::m_Kept>("m_Kept", kKestromFieldPrivate)
            .Field<&Spawner::m_Dropped>("m_Dropped", kKestromFieldPrivate)
            .Field<&Spawner::m_Updates>("m_Updates", kKestromFieldPrivate)
            .Method<&Spawner::Start>("Start")
            .Method<&Spawner::Update>("Update")
            .Method<&Spawner::SpawnMore>("SpawnMore")
            .Done();
    return s_Class;
}

void Spawner::Start()
{
    GameObject* disc = GameObject::Find(KestromStringFromUTF8("Disc"));
    if (!Object::op_Implicit(disc))
        return;
    // Both positions are absolute, at x = -1.5 and 1.5, not offsets from where the disc stands.
    m_Dropped = Object::CloneObjectAt(disc, Vector3{-kCloneOffset, 0.0f, 0.0f}, Quaternion::Identity());
    m_Kept = Object::CloneObjectAt(disc, Vector3{kCloneOffset, 0.0f, 0.0f}, Quaternion::Identity());
}

void Spawner::Update()
{
    // The increment stands on the left of the test, so updates are counted even when there is no
    // clone to drop.
    if (++m_Updates != kDropAtUpdate || !Object::op_Implicit(m_Dropped))
        return;
    // Takes the clone out of the scene at once, while the object itself lives on until the delay
    // has passed.
    m_Dropped->SetActive(false);
    Object::Destroy(m_Dropped, kDropDelay);
}

void Spawner::SpawnMore(int32_t count)
{
    GameObject* disc = GameObject::Find(KestromStringFromUTF8("Disc"));
    if (!Object::op_Implicit(disc))
        return;
    // Centres the row on x = 0: for 3 clones it starts at -1.5 and goes on to 0 and 1.5; a single
    // one lands at 0. A count of zero makes no clones but still logs its line.
    const float first = -0.5f * kRowSpacing * float(count - 1);
    for (int32_t i = 0; i < count; ++i)
        Object::CloneObjectAt(disc, Vector3{first + kRowSpacing * float(i), kRowHeight, 0.0f}, Quaternion::Identity());
    const std::string line = "Spawner: " + std::to_string(count) + " more discs";
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}

namespace
{
const KestromImageRegistrar s_SpawnerRegistrar([] { Spawner::ManagedClass(); });
} // namespace
