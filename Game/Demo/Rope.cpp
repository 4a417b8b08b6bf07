/*
 * Keeps a two-point line stretched between two scene objects. Start looks up both ends and the
 * line renderer and sets the line's look, which stays fixed; Update copies the ends' positions
 * into the line each frame. Update checks all three references first, as the ends can be destroyed
 * while the rope lives.
 */
#include "Game/Demo/Rope.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
const float kRopeWidth = 0.3f;
const Color kRopeStart{0.9f, 0.9f, 0.9f, 1.0f};
const Color kRopeEnd{0.6f, 0.45f, 0.3f, 1.0f};
} // namespace

KestromClass* Rope::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Rope>(DemoImage(), "", "Rope", ManagedClassOf<MonoBehaviour>())
            .Field<&Rope::m_From>("m_From", kKestromFieldPrivate)
            .Field<&Rope::m_To>("m_To", kKestromFieldPrivate)
            .Field<&Rope::m_Line>("m_Line", kKestromFieldPrivate)
            .Method<&Rope::Start>("Start")
            .Method<&Rope::Update>("Update")
            .Done();
    return s_Class;
}

void Rope::Start()
{
    m_From = GameObject::Find(KestromStringFromUTF8("Disc"));
    m_To = GameObject::Find(KestromStringFromUTF8("Tap Disc"));
    m_Line = GetComponent<LineRenderer>();
    // Without a line renderer there is nothing to style, and Update stops at the same test.
    if (!Object::op_Implicit(m_Line))
        return;
    m_Line->set_startWidth(kRopeWidth);
    m_Line->set_endWidth(kRopeWidth);
    m_Line->set_startColor(kRopeStart);
    m_Line->set_endColor(kRopeEnd);
}

void Rope::Update()
{
    if (!Object::op_Implicit(m_Line))
        return;
    if (!Object::op_Implicit(m_From) || !Object::op_Implicit(m_To))
    {
        // No points means nothing is drawn; returning alone would leave the last line on screen.
        m_Line->set_positionCount(0);
        return;
    }
    // The count comes first, since SetPosition needs its index to lie within it.
    m_Line->set_positionCount(2);
    m_Line->SetPosition(0, m_From->get_transform()->get_position());
    m_Line->SetPosition(1, m_To->get_transform()->get_position());
}

namespace
{
const KestromImageRegistrar s_RopeRegistrar([] { Rope::ManagedClass(); });
} // namespace
