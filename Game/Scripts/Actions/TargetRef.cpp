/*
 * A reference is turned into a list of game objects by trying its sources in a fixed order: the
 * object set directly, then the name in the loaded scenes, then the name as a key of the event's
 * arguments. The first source that applies decides the result. Finding nothing gives an empty
 * list, while a reference with nothing set throws.
 */
#include "Game/Scripts/Actions/TargetRef.h"

#include <algorithm>

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;

// The header's extern declaration gives this constant external linkage, so other sources can use
// the same text.
const char* const kEmptyTargetMessage = "TargetRef: neither a target nor a name is set";

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;

bool BeginsWith(const KestromString* text, const KestromString* prefix)
{
    // The length test must come first, as it keeps the comparison inside the text. The match is by
    // exact characters: "Box" matches "Box" and "Box12" but not "box1" or "BigBox".
    return text != nullptr && prefix->length <= text->length &&
           std::equal(prefix->chars, prefix->chars + prefix->length, text->chars);
}
} // namespace

KestromClass* TargetRef::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TargetRef>(GameImage(), "", "TargetRef", nullptr, 0, kSerializableClass)
            .Field<&TargetRef::target>("target")
            .Field<&TargetRef::name>("name")
            .Field<&TargetRef::findAll>("findAll")
            .Method<&TargetRef::Construct>(".ctor")
            .Method<&TargetRef::ConstructEmpty>(".ctor")
            .Method<&TargetRef::Resolve>("Resolve")
            .Method<&TargetRef::FindAllByPrefix>("FindAllByPrefix")
            .Done();
    return s_Class;
}

TargetRef* TargetRef::New(GameObject* object, KestromString* text, bool all)
{
    auto* made = static_cast<TargetRef*>(KestromAllocateObject(ManagedClass()));
    made->Construct(object, text, all);
    return made;
}

void TargetRef::Construct(GameObject* object, KestromString* text, bool all)
{
    target = object;
    name = text;
    findAll = all;
}

ManagedList<GameObject>* TargetRef::Resolve(EventArgs* parameters)
{
    // Tested through the engine's conversion, not as a bare pointer; when it fails, the name is
    // used instead.
    const bool hasTarget = OrvixEngine::Object::op_Implicit(target);
    if (!hasTarget && name == nullptr)
        KestromThrowCorlib("Exception", kEmptyTargetMessage);
    if (hasTarget)
    {
        auto* one = ManagedList<GameObject>::New();
        one->Add(target);
        return one;
    }
    // A prefix search returns directly, so the event's arguments are not consulted even when it
    // finds nothing.
    if (findAll)
        return FindAllByPrefix(name);
    auto* found = ManagedList<GameObject>::New();
    if (GameObject* object = GameObject::Find(name))
        found->Add(object);
    if (found->Count() == 0 && parameters != nullptr)
    {
        // Reached only when no scene object has the name, so a scene object wins over an argument
        // of the same name. A negative index means there is no such key.
        const int32_t at = parameters->IndexOf(name);
        EventValue* value = at >= 0 ? parameters->ValueAt(at) : nullptr;
        // Exactly a game object: the parameter's type, not a kind of one.
        if (value != nullptr && value->value != nullptr && value->value->klass == GameObject::ManagedClass())
            found->Add(value->AsGameObject());
    }
    return found;
}

ManagedList<GameObject>* TargetRef::FindAllByPrefix(KestromString* prefix)
{
    auto* found = ManagedList<GameObject>::New();
    ManagedArray<GameObject*>* all = OrvixEngine::Object::FindObjectsOfType<GameObject>();
    // The null test in the condition turns a missing array into an empty list.
    for (uint64_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (BeginsWith(all->Elements()[i]->get_name(), prefix))
            found->Add(all->Elements()[i]);
    return found;
}

namespace
{
const KestromImageRegistrar s_TargetRefRegistrar([] { TargetRef::ManagedClass(); });
} // namespace
