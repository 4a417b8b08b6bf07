// The float limits' statics, the object stack and the two internal attributes' records.
#include "Runtime/Mono/ManagedApi/CoreModule/InternalUtilities.h"

#include <atomic>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// ECMA-335: not public, sealed; static classes are abstract and sealed too.
const uint32_t kInternalSealed = 0x100100;
// This is kInternalSealed with the abstract bit 0x80 added: 0x100100 | 0x80 = 0x100180. A class
// that is both abstract and sealed can be neither instantiated nor derived from.
const uint32_t kInternalStatic = 0x100180;
// Volatile statics (the class library marks them with a modifier; here the flags say static, assembly).
const uint32_t kInternalStaticField = 0x13;

// All three stay null until FloatLimits::ManagedClass has run, so reads go through LoadVolatile,
// which makes that call first.
KestromField* s_SmallestNormal = nullptr;
KestromField* s_SmallestDenormal = nullptr;
KestromField* s_FlushToZero = nullptr;

// A volatile store as the class initialiser makes it: a full barrier, then the value.
template <class T> void StoreAfterBarrier(KestromField* field, T value)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ManagedStatic<T>(field) = value;
}

// The field by reference: the class's definition below fills it.
template <class T> T LoadVolatile(KestromField* const& field)
{
    // This has to come before the read. On first use it creates the field that the reference then
    // sees; without it, field would still be null.
    FloatLimits::ManagedClass();
    // The value is copied before the fence, so reads that follow in the caller cannot be moved
    // ahead of this one.
    const T value = ManagedStatic<T>(field);
    std::atomic_thread_fence(std::memory_order_acquire);
    return value;
}
} // namespace

KestromClass* FloatLimits::ManagedClass()
{
    // The class, its three fields and their values are made in one initialiser of a function-local
    // static. C++ runs it once and makes other threads wait, so a caller that gets the class back
    // also finds the fields filled.
    static KestromClass* s_Class = []
    {
        KestromClass* klass = ManagedClassDefinition<FloatLimits>(CoreModuleImage(), "OrvixEngine", "FloatLimits",
                                                                  nullptr, 0, kInternalStatic)
                                  .Done();
        s_SmallestNormal = AddManagedStaticField<float>(klass, "smallestNormal", kInternalStaticField);
        s_SmallestDenormal = AddManagedStaticField<float>(klass, "smallestDenormal", kInternalStaticField);
        s_FlushToZero = AddManagedStaticField<bool>(klass, "flushToZero", kInternalStaticField);
        // The stores use the field pointers directly. Going through LoadVolatile here would call
        // ManagedClass again while its static is still being initialised. For float, min() is the
        // smallest positive normal value, about 1.18e-38, not the most negative one; denorm_min()
        // is about 1.4e-45.
        StoreAfterBarrier(s_SmallestNormal, std::numeric_limits<float>::min());
        StoreAfterBarrier(s_SmallestDenormal, std::numeric_limits<float>::denorm_min());
        StoreAfterBarrier(s_FlushToZero, true);
        return klass;
    }();
    return s_Class;
}

float FloatLimits::SmallestNormal()
{
    return LoadVolatile<float>(s_SmallestNormal);
}

float FloatLimits::SmallestDenormal()
{
    return LoadVolatile<float>(s_SmallestDenormal);
}

bool FloatLimits::FlushToZero()
{
    return LoadVolatile<bool>(s_FlushToZero);
}

KestromClass* ObjectStack::ManagedClass()
{
    // The flags leave out the sealed bit 0x100 that the two attribute classes carry. The parent is
    // the class library's stack class, matching the C++ base KestromStack.
    static KestromClass* s_Class = ManagedClassDefinition<ObjectStack>(CoreModuleImage(), "OrvixEngine", "ObjectStack",
                                                                       KestromStackClass(), 0, 0x100000)
                                       .Method<&ObjectStack::Construct>(".ctor")
                                       .Done();
    return s_Class;
}

ObjectStack* ObjectStack::New()
{
    // Allocation and construction are separate steps, so Construct must run before the stack is
    // handed out.
    auto* stack = static_cast<ObjectStack*>(KestromAllocateObject(ManagedClass()));
    stack->Construct();
    return stack;
}

void ObjectStack::Construct()
{
    KestromStackConstruct(this, 16);
}

KestromClass* TypeRuleAttribute::ManagedClass()
{
    // Two constructors are recorded under the one name ".ctor" and differ only in parameter type:
    // a string or a boxed enumeration value.
    static KestromClass* s_Class =
        ManagedClassDefinition<TypeRuleAttribute>(CoreModuleImage(), "OrvixEngine", "TypeRuleAttribute",
                                                  KestromCorlib().attributeClass, 0, kInternalSealed)
            .Field<&TypeRuleAttribute::m_Rule>("m_Rule", kKestromFieldPrivate)
            .Method<&TypeRuleAttribute::Construct>(".ctor")
            .Method<&TypeRuleAttribute::ConstructFromValue>(".ctor")
            .Method<&TypeRuleAttribute::ToString>("ToString")
            .Done();
    return s_Class;
}

// Both New overloads take a pointer, so a bare nullptr is ambiguous; a caller with no rule must
// give the null a type.
TypeRuleAttribute* TypeRuleAttribute::New(KestromString* rule)
{
    auto* attribute = static_cast<TypeRuleAttribute*>(KestromAllocateObject(ManagedClass()));
    attribute->Construct(rule);
    return attribute;
}

TypeRuleAttribute* TypeRuleAttribute::New(BoxedEnum* rule)
{
    auto* attribute = static_cast<TypeRuleAttribute*>(KestromAllocateObject(ManagedClass()));
    attribute->ConstructFromValue(rule);
    return attribute;
}

void TypeRuleAttribute::ConstructFromValue(BoxedEnum* rule)
{
    // A null value gives a null rule, and the test also keeps rule->klass from being read through
    // null. The enumeration's class is taken from the box itself, so one constructor serves every
    // enumeration. The UTF-8 text only has to last until the managed string is made from it,
    // within the same expression.
    m_Rule = rule != nullptr
                 ? KestromStringFromUTF8(KestromEnumValueText(rule->klass, KestromBoxedEnumValue(rule)).c_str())
                 : nullptr;
}

KestromClass* MarkerAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MarkerAttribute>(CoreModuleImage(), "OrvixEngine", "MarkerAttribute",
                                                KestromCorlib().attributeClass, 0, kInternalSealed)
            .Done();
    return s_Class;
}

MarkerAttribute* MarkerAttribute::New()
{
    // There is no constructor to run, because the class has no fields to set.
    return static_cast<MarkerAttribute*>(KestromAllocateObject(ManagedClass()));
}

namespace
{
// Each ManagedClass keeps its result in a static, so a class already made on demand is simply
// returned here and the order of these four calls is free.
const KestromImageRegistrar s_InternalUtilitiesRegistrar(
    []
    {
        FloatLimits::ManagedClass();
        ObjectStack::ManagedClass();
        TypeRuleAttribute::ManagedClass();
        MarkerAttribute::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
