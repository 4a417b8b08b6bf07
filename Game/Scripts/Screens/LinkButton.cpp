/*
 * Holds two unrelated behaviours. The first decides at Start whether its button is visible and
 * passes a click to the gate, with the opening of the address as the action to run. The second
 * reacts to collisions: a touching object with a MergingPiece component is replaced by a copy of
 * the prefab.
 */
#include "Game/Scripts/Screens/LinkButton.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/StaticFlags.h"
#include "Game/Scripts/Pieces/MergingPiece.h"
#include "Game/Scripts/Screens/PopupManager.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// Null until LinkButton::ManagedClass has run, which adds the static field to the class.
KestromField* s_LinkOpenField = nullptr;
} // namespace

KestromClass* LinkButton::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<LinkButton>(GameImage(), "", "LinkButton", ManagedClassOf<MonoBehaviour>())
                .Method<&LinkButton::Start>("Start")
                .Method<&LinkButton::OnClick>("OnClick")
                .Method<&LinkButton::Open>("Open")
                .Done();
        s_LinkOpenField = AddManagedStaticField<HostCallback*>(klass, "s_Open");
        return klass;
    }();
    return s_Class;
}

void LinkButton::Start()
{
    // Decided once, at Start; a switch that changes later doesn't show or hide the button.
    get_gameObject()->SetActive(StaticFlags::IsOn(2) && !StaticFlags::IsOn(3));
}

void LinkButton::OnClick()
{
    AskGateThenRun<LinkButton, &LinkButton::Open>(s_LinkOpenField);
}

// Static, as it needs nothing from the button that was clicked.
void LinkButton::Open()
{
    Application::OpenURL(GameText::Of(kAddress));
}

KestromClass* ContactSpawner::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ContactSpawner>(GameImage(), "", "ContactSpawner", ManagedClassOf<MonoBehaviour>())
            .Field<&ContactSpawner::prefab>("prefab")
            .Method<&ContactSpawner::OnCollisionEnter2D>("OnCollisionEnter2D")
            .Done();
    return s_Class;
}

void ContactSpawner::OnCollisionEnter2D(Collision2D* collision)
{
    GameObject* other = collision->get_gameObject();
    // The object itself is tested before its component is looked up; anything without a
    // MergingPiece is left alone.
    if (!OrvixEngine::Object::op_Implicit(other) ||
        !OrvixEngine::Object::op_Implicit(other->GetComponent<MergingPiece>()))
        return;
    // The copy is made before the piece is destroyed, since it takes the piece's position. It gets
    // the identity rotation, not the piece's own.
    OrvixEngine::Object::CloneObjectAt(prefab, other->get_transform()->get_position(), Quaternion::Identity());
    OrvixEngine::Object::Destroy(other);
}

namespace
{
// One registrar declares both classes; the returned pointers can be dropped, as each ManagedClass
// keeps its own.
const KestromImageRegistrar s_LinkButtonRegistrar(
    []
    {
        LinkButton::ManagedClass();
        ContactSpawner::ManagedClass();
    });
} // namespace
