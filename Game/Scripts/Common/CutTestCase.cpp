// The cut test record's class.
#include "Game/Scripts/Common/CutTestCase.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

KestromClass* CutTestCase::ManagedClass()
{
    // The fields are marked private, and each has a getter and a setter registered as methods of
    // their own. The accessors read and write the field directly, without checks or side effects.
    static KestromClass* s_Class = ManagedClassDefinition<CutTestCase>(GameImage(), "", "CutTestCase", nullptr)
                                       .Field<&CutTestCase::valid>("valid", kKestromFieldPrivate)
                                       .Field<&CutTestCase::complete>("complete", kKestromFieldPrivate)
                                       .Field<&CutTestCase::start>("start", kKestromFieldPrivate)
                                       .Field<&CutTestCase::end>("end", kKestromFieldPrivate)
                                       .Method<&CutTestCase::get_Valid>("get_Valid")
                                       .Method<&CutTestCase::set_Valid>("set_Valid")
                                       .Method<&CutTestCase::get_Complete>("get_Complete")
                                       .Method<&CutTestCase::set_Complete>("set_Complete")
                                       .Method<&CutTestCase::get_Start>("get_Start")
                                       .Method<&CutTestCase::set_Start>("set_Start")
                                       .Method<&CutTestCase::get_End>("get_End")
                                       .Method<&CutTestCase::set_End>("set_End")
                                       .Method<&CutTestCase::Describe>("Describe")
                                       .Method<&CutTestCase::Replay>("Replay")
                                       .Done();
    return s_Class;
}

// Assigns no field, so the caller fills the record through the setters. Nothing ties the flags to
// the points: a record can be marked valid before its ends are set.
CutTestCase* CutTestCase::New()
{
    return static_cast<CutTestCase*>(KestromAllocateObject(ManagedClass()));
}

// No return statement follows, because the raise leaves the function. A caller never gets a string
// from it, not even null.
KestromString* CutTestCase::Describe()
{
    KestromThrowCorlib("NotImplementedException", "The method or operation is not implemented.");
}

// Raises before it touches the record, so the flags and both ends stay as they were.
void CutTestCase::Replay()
{
    KestromThrowCorlib("NotImplementedException", "The method or operation is not implemented.");
}

namespace
{
// Lets the registrar define the class even when no code has called New.
const KestromImageRegistrar s_CutTestCaseRegistrar([] { CutTestCase::ManagedClass(); });
} // namespace
