#pragma once
// One slot per module interface type, through which lower layers reach an optional module without
// linking to it. The module publishes its interface object when it initialises and clears the slot
// at its cleanup; a caller that finds the slot empty skips the module's part of its work. A new
// module declares its interface type in its own folder and uses ModuleSlot<ITS_INTERFACE>, so
// adding a module touches no Core file.
template <class Interface>
class ModuleSlot
{
public:
    static Interface* Get() { return s_Interface; }
    static void Set(Interface* moduleInterface) { s_Interface = moduleInterface; }

private:
    static inline Interface* s_Interface = nullptr;
};
