// The named outline's record; serializable, so levels keep its fields.
#include "Game/Scripts/Common/NamedOutline.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// ECMA-335 type attributes: public, serializable, before-field-init.
const uint32_t kSerializableClass = 0x102001;
} // namespace

// Registers a serializable class with a name and a list of points, and creates empty instances of
// it. New allocates the object through the class record, then calls Construct to fill both fields.
// The names given to Field are the ones the record carries for the two members.
KestromClass* NamedOutline::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<NamedOutline>(GameImage(), "", "NamedOutline", nullptr, 0, kSerializableClass)
            .Field<&NamedOutline::name>("name")
            .Field<&NamedOutline::points>("points")
            .Method<&NamedOutline::Construct>(".ctor")
            .Done();
    return s_Class;
}

NamedOutline* NamedOutline::New()
{
    auto* outline = static_cast<NamedOutline*>(KestromAllocateObject(ManagedClass()));
    outline->Construct();
    return outline;
}

void NamedOutline::Construct()
{
    // Both fields get an empty value, not null, so code that receives a new outline can read the
    // name or add points directly.
    name = KestromStringFromUTF8("");
    points = ManagedValueList<OrvixEngine::Vector2>::New(0);
}

namespace
{
const KestromImageRegistrar s_NamedOutlineRegistrar([] { NamedOutline::ManagedClass(); });
} // namespace
