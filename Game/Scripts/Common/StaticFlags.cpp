// The build switches and the feature-switch table.
#include "Game/Scripts/Common/StaticFlags.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Init enters this key with the value false, so the switch is known but off.
const char* const FeatureSwitches::kPredefinedSwitch = "extras";

namespace
{
// Both handles stay null until FeatureSwitches::ManagedClass has run, so the accessors below call
// it before using them.
KestromField* s_SwitchesField = nullptr;
KestromField* s_InitialisedField = nullptr;

// Null and zero length both mean that the listener sets no condition.
bool IsEmpty(const KestromString* text)
{
    return text == nullptr || text->length == 0;
}
} // namespace

KestromClass* StaticFlags::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<StaticFlags>(GameImage(), "", "StaticFlags", nullptr, 0, 0x100181)
            .Method<&StaticFlags::IsOn>("IsOn")
            .Done();
    return s_Class;
}

KestromClass* FeatureSwitches::ManagedClass()
{
    // The static fields are added inside the one-time initialiser, so repeated calls neither add
    // them twice nor change the handles.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<FeatureSwitches>(GameImage(), "", "FeatureSwitches", nullptr, 0, 0x100181)
                .Method<&FeatureSwitches::Init>("Init")
                .Method<&FeatureSwitches::Allows>("Allows")
                .Done();
        s_SwitchesField = AddManagedStaticField<ManagedStringDictionary<bool>*>(klass, "switches");
        s_InitialisedField = AddManagedStaticField<bool>(klass, "initialised");
        return klass;
    }();
    return s_Class;
}

// Returns a reference to the static slot itself, which lets ResetForTests put a new table in. A
// null slot is filled on first use.
ManagedStringDictionary<bool>*& FeatureSwitches::Switches()
{
    ManagedClass();
    ManagedStringDictionary<bool>*& switches = ManagedStatic<ManagedStringDictionary<bool>*>(s_SwitchesField);
    if (switches == nullptr)
        switches = ManagedStringDictionary<bool>::New();
    return switches;
}

bool& FeatureSwitches::Initialised()
{
    ManagedClass();
    return ManagedStatic<bool>(s_InitialisedField);
}

void FeatureSwitches::Init()
{
    Switches()->set_Item(KestromStringFromUTF8(kPredefinedSwitch), false);
    Initialised() = true;
}

// Fills the table on first use, then tests the required switch before the excluded one. Requiring
// "extras" finds it with the value false and refuses; excluding "extras" finds it off and allows.
// With both names empty the answer is defaultWhenNoRequirement.
bool FeatureSwitches::Allows(bool defaultWhenNoRequirement, KestromString* required, KestromString* excluded)
{
    if (!Initialised())
        Init();
    ManagedStringDictionary<bool>* switches = Switches();
    if (!IsEmpty(required))
    {
        const int32_t at = switches->IndexOf(required);
        // A name missing from the table counts as off, so requiring an unknown switch refuses.
        if (at < 0 || !switches->ValueAt(at))
            return false;
    }
    else if (!defaultWhenNoRequirement)
        return false;
    if (IsEmpty(excluded))
        return true;
    const int32_t at = switches->IndexOf(excluded);
    return at < 0 || !switches->ValueAt(at);
}

void FeatureSwitches::ResetForTests()
{
    Switches() = ManagedStringDictionary<bool>::New();
    // Clearing the flag makes the next Allows call Init again, which puts the predefined switch
    // back.
    Initialised() = false;
}

namespace
{
const KestromImageRegistrar s_StaticFlagsRegistrar(
    []
    {
        StaticFlags::ManagedClass();
        FeatureSwitches::ManagedClass();
    });
} // namespace
