// The two interface records and the calls through their operations.
#include "Game/Scripts/Flow/TextRecords.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace
{
// Defines the two managed interfaces through which callers use text records and stores without
// knowing their back end. Each has a class definition that lists abstract methods, and static
// functions that take a plain object and forward to its implementation of the method. An
// implementing class such as TextFile does not derive from these structs in C++; it names the
// interface in its own definition and registers methods under the same names.
const uint32_t kInterfaceKind = kKestromClassInterface | kKestromClassAbstract;
// ECMA-335: public, interface, abstract.
const uint32_t kInterfaceFlags = 0xA1;
// Put on each interface method below: it has a slot to call through, and the implementing class
// supplies the body.
const uint32_t kAbstractMethod = kKestromMethodVirtual | kKestromMethodAbstract;

// These pointer types choose between overloads. Save, for example, is both a static function
// taking a record and a member taking nothing, so a bare &ITextRecord::Save would be ambiguous as
// a template argument; the cast to Acting picks the member.
typedef void (ITextStore::*Registering)(KestromString*);
typedef bool (ITextStore::*Asking)(KestromString*);
typedef KestromObject* (ITextStore::*Getting)(KestromString*);
typedef void (ITextRecord::*Acting)();
} // namespace

KestromClass* ITextRecord::ManagedClass()
{
    // get_Value, set_Value and get_IsLoaded need no cast, because their static counterparts have
    // other names. The six names here are also registered by TextFile, so a renamed method has to
    // change in both places.
    static KestromClass* s_Class =
        ManagedClassDefinition<ITextRecord>(GameImage(), "", "ITextRecord", nullptr, kInterfaceKind, kInterfaceFlags)
            .Method<&ITextRecord::get_Value>("get_Value", kAbstractMethod)
            .Method<&ITextRecord::set_Value>("set_Value", kAbstractMethod)
            .Method<static_cast<Acting>(&ITextRecord::Save)>("Save", kAbstractMethod)
            .Method<&ITextRecord::get_IsLoaded>("get_IsLoaded", kAbstractMethod)
            .Method<static_cast<Acting>(&ITextRecord::Load)>("Load", kAbstractMethod)
            .Method<static_cast<Acting>(&ITextRecord::Reload)>("Reload", kAbstractMethod)
            .Done();
    return s_Class;
}

KestromString* ITextRecord::GetValue(KestromObject* record)
{
    // The inline get_Value in the header returns null and serves to identify the method; the text
    // comes from the record's own class.
    return ManagedVirtualOf<&ITextRecord::get_Value>(record);
}

void ITextRecord::SetValue(KestromObject* record, KestromString* value)
{
    ManagedVirtualOf<&ITextRecord::set_Value>(record, value);
}

void ITextRecord::Save(KestromObject* record)
{
    // The cast also keeps this from naming the static Save, which is the function being defined
    // here.
    ManagedVirtualOf<static_cast<Acting>(&ITextRecord::Save)>(record);
}

bool ITextRecord::IsLoaded(KestromObject* record)
{
    return ManagedVirtualOf<&ITextRecord::get_IsLoaded>(record);
}

void ITextRecord::Load(KestromObject* record)
{
    ManagedVirtualOf<static_cast<Acting>(&ITextRecord::Load)>(record);
}

void ITextRecord::Reload(KestromObject* record)
{
    ManagedVirtualOf<static_cast<Acting>(&ITextRecord::Reload)>(record);
}

KestromClass* ITextStore::ManagedClass()
{
    // Lists only what callers need from any store. TextFileStore also has ResetAll, which cannot
    // be reached through this interface.
    static KestromClass* s_Class =
        ManagedClassDefinition<ITextStore>(GameImage(), "", "ITextStore", nullptr, kInterfaceKind, kInterfaceFlags)
            .Method<static_cast<Registering>(&ITextStore::Register)>("Register", kAbstractMethod)
            .Method<static_cast<Asking>(&ITextStore::Contains)>("Contains", kAbstractMethod)
            .Method<static_cast<Getting>(&ITextStore::Get)>("Get", kAbstractMethod)
            .Done();
    return s_Class;
}

void ITextStore::Register(KestromObject* store, KestromString* name)
{
    // The object passed must be of a class that implements ITextStore; the parameter type alone
    // does not ensure it.
    ManagedVirtualOf<static_cast<Registering>(&ITextStore::Register)>(store, name);
}

bool ITextStore::Contains(KestromObject* store, KestromString* name)
{
    return ManagedVirtualOf<static_cast<Asking>(&ITextStore::Contains)>(store, name);
}

KestromObject* ITextStore::Get(KestromObject* store, KestromString* name)
{
    return ManagedVirtualOf<static_cast<Getting>(&ITextStore::Get)>(store, name);
}

namespace
{
const KestromImageRegistrar s_TextRecordsRegistrar(
    []
    {
        // Neither definition refers to the other, so their order is free.
        ITextRecord::ManagedClass();
        ITextStore::ManagedClass();
    });
} // namespace
