/*
 * Marks runtime-made objects as unsaved by adding hide flags, either to one object or down a whole
 * transform tree, and exposes both operations to managed code by name.
 */
#include "Game/Scripts/Pieces/HelperObjects.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// MarkUnsavedTree has two overloads, so the cast to this type picks the one with the recursive
// argument for registration.
typedef void (*TreeMark)(OrvixEngine::GameObject*, bool);
} // namespace

KestromClass* HelperObjects::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<HelperObjects>(GameImage(), "", "HelperObjects", nullptr)
            .Method<&HelperObjects::MarkUnsaved>("MarkUnsaved")
            .Method<static_cast<TreeMark>(&HelperObjects::MarkUnsavedTree)>("MarkUnsavedTree")
            .Done();
    return s_Class;
}

void HelperObjects::MarkUnsaved(OrvixEngine::Object* object)
{
    // The flags are ORed in, so existing ones survive and marking twice is harmless: 1 becomes 1 |
    // 20 = 21.
    if (OrvixEngine::Object::op_Implicit(object))
        object->set_hideFlags(object->get_hideFlags() | kUnsavedHideFlags);
}

void HelperObjects::MarkUnsavedTree(OrvixEngine::GameObject* root, bool recursive)
{
    if (!OrvixEngine::Object::op_Implicit(root))
        return;
    MarkUnsaved(root);
    if (!recursive)
        return;
    OrvixEngine::Transform* node = root->get_transform();
    // Marking changes flags only, so the child count can be read once before the loop.
    const int32_t count = node->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        MarkUnsavedTree(node->GetChild(i)->get_gameObject(), true);
}

namespace
{
const KestromImageRegistrar s_HelperObjectsRegistrar([] { HelperObjects::ManagedClass(); });
} // namespace
