/*
 * Defines the managed side of the navigation record and its mode enum, and gives the record its
 * default value and its equality. The record is a value type that holds a mode and four neighbour
 * references; nothing here searches or follows them. Equality goes through SameNeighbour for each
 * direction.
 */
#include "Managed/UI/Controls/Navigation.h"

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedEnum.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// Comparing the raw pointers would tell a destroyed neighbour from an empty one; the engine's
// operator treats them as the same.
bool SameNeighbour(Selectable* a, Selectable* b)
{
    return Object::op_Equality(a, b);
}
} // namespace

KestromClass* Navigation::ManagedClass()
{
    // The managed names match the C++ ones except for GetDefault, which scripts see as the getter
    // get_defaultNavigation.
    static KestromClass* s_Class =
        ManagedClassDefinition<Navigation>(UIImage(), "OrvixEngine.UI", "Navigation", nullptr, kKestromClassValueType)
            .Field<&Navigation::m_Mode>("m_Mode", kKestromFieldPrivate)
            .Field<&Navigation::m_SelectOnUp>("m_SelectOnUp", kKestromFieldPrivate)
            .Field<&Navigation::m_SelectOnDown>("m_SelectOnDown", kKestromFieldPrivate)
            .Field<&Navigation::m_SelectOnLeft>("m_SelectOnLeft", kKestromFieldPrivate)
            .Field<&Navigation::m_SelectOnRight>("m_SelectOnRight", kKestromFieldPrivate)
            .Method<&Navigation::get_mode>("get_mode")
            .Method<&Navigation::set_mode>("set_mode")
            .Method<&Navigation::get_selectOnUp>("get_selectOnUp")
            .Method<&Navigation::set_selectOnUp>("set_selectOnUp")
            .Method<&Navigation::get_selectOnDown>("get_selectOnDown")
            .Method<&Navigation::set_selectOnDown>("set_selectOnDown")
            .Method<&Navigation::get_selectOnLeft>("get_selectOnLeft")
            .Method<&Navigation::set_selectOnLeft>("set_selectOnLeft")
            .Method<&Navigation::get_selectOnRight>("get_selectOnRight")
            .Method<&Navigation::set_selectOnRight>("set_selectOnRight")
            .Method<&Navigation::GetDefault>("get_defaultNavigation")
            .Method<&Navigation::Equals>("Equals")
            .Done();
    return s_Class;
}

Navigation Navigation::GetDefault()
{
    return Navigation{NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr};
}

// The neighbours count in every mode, not just in Explicit: two Automatic records with different
// up neighbours are unequal. The mode is compared first, so a difference there skips the engine
// comparisons.
bool Navigation::Equals(Navigation other)
{
    return m_Mode == other.m_Mode && SameNeighbour(m_SelectOnUp, other.m_SelectOnUp) &&
           SameNeighbour(m_SelectOnDown, other.m_SelectOnDown) && SameNeighbour(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SameNeighbour(m_SelectOnRight, other.m_SelectOnRight);
}

namespace
{
const KestromImageRegistrar s_NavigationRegistrar([] { Navigation::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI

KestromClass* ManagedTypeOf<OrvixEngine::UI::NavigationMode>::Class()
{
    // The names carry no numbers, so their order has to follow the enum's values, None at 0 to
    // Explicit at 4.
    static KestromClass* s_Class = DefineSequentialEnum(UIImage(), "OrvixEngine.UI", "NavigationMode",
                                                        {"None", "Horizontal", "Vertical", "Automatic", "Explicit"});
    return s_Class;
}
