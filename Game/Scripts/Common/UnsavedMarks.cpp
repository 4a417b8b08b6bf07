/*
 * Adds the unsaved flags to one object, or to a game object and its descendants by recursion.
 */
#include "Game/Scripts/Common/UnsavedMarks.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace UnsavedMarks
{
void MarkUnsaved(OrvixEngine::Object* object)
{
    // Null or destroyed objects are skipped. Existing flags stay: 1 becomes 21, and marking again
    // changes nothing.
    if (OrvixEngine::Object::op_Implicit(object))
        object->set_hideFlags(object->get_hideFlags() | kUnsavedHideFlags);
}

void MarkUnsavedTree(OrvixEngine::GameObject* root)
{
    if (!OrvixEngine::Object::op_Implicit(root))
        return;
    MarkUnsaved(root);
    OrvixEngine::Transform* node = root->get_transform();
    const int32_t count = node->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        MarkUnsavedTree(node->GetChild(i)->get_gameObject());
}
} // namespace UnsavedMarks
