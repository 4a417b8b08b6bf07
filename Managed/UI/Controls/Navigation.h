#pragma once
// Navigation: how keyboard and gamepad navigation leaves a control: not at all, by a search along
// one or both axes, or to four neighbours named explicitly. The record only stores; the control's
// directional search reads it.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine::UI
{
struct Selectable;

// Readers test the search modes by their bits (1 horizontal, 2 vertical); Explicit by equality.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

struct Navigation
{
    NavigationMode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;

    static KestromClass* ManagedClass();

    NavigationMode get_mode() { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }

    // Automatic, no neighbours: what a new control starts with.
    static Navigation GetDefault();
    // Neighbours by engine equality: a destroyed control equals null.
    bool Equals(Navigation other);
    bool operator==(const Navigation& other) const { return const_cast<Navigation*>(this)->Equals(other); }
};
static_assert(sizeof(Navigation) == 40, "the mode, padded, then four references");
} // namespace OrvixEngine::UI

template <> struct ManagedTypeOf<OrvixEngine::UI::NavigationMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.NavigationMode"; }
};
