#pragma once
// The storage of an array or list field, and the nested-value steps every
// kind shares: finding or creating nested objects and running counted ranges
// of commands.
#include <cstdint>

#include "Runtime/Mono/SerializationCommands/SerializationCommand.h"

struct ManagedArrayAccessor
{
    ScriptingFieldPtr arrayField = nullptr;
    // The object or storage the array field lives in (the owner, or the list).
    void* arrayOwner = nullptr;
    bool arrayOwnerIsObject = true;
    int32_t embeddedOffset = -1;
    bool isList = false;
    ScriptingClassPtr elementClass = nullptr;
    ScriptingObjectPtr list = nullptr;
    ScriptingFieldPtr listSizeField = nullptr;
};

// Sets up the accessor for the command's field; a null list field gets a new
// (unstored) list. False when the owner has no storage.
bool InitManagedArrayAccessor(ManagedArrayAccessor& accessor, const SerializationCommandArgs& args,
                              const CommandRunState& state);
ManagedArrayHolder GetManagedArray(const ManagedArrayAccessor& accessor);
void SetManagedArray(const ManagedArrayAccessor& accessor, const SerializationCommandArgs& args,
                     const CommandRunState& state, const ManagedArrayHolder& holder);

// A holder whose array has exactly count elements: kept when the count is
// unchanged, else a new array of the element class.
void ResizeManagedArrayHolder(ManagedArrayHolder& holder, ScriptingClassPtr elementClass, int32_t count);
inline char* ManagedArrayElements(ScriptingArrayPtr array)
{
    return reinterpret_cast<char*>(array) + kKestromArrayHeaderSize;
}

// The nested value's state: the field's object (created with its default
// constructor and stored when null and store is set) or the embedded struct.
CommandRunState GetNestedState(const SerializationCommandArgs& args, const CommandRunState& state, bool store);
ScriptingObjectPtr CreateConstructedObject(ScriptingClassPtr klass);

// Runs the count commands after the current one against state and moves the
// outer cursor past them.
void RunNestedCommands(int32_t count, CommandRunState& outer, CommandRunState& nested);
// Moves the cursor past count commands without running them.
void SkipNestedCommands(int32_t count, CommandRunState& state);
// The state of element index of the holder's array (null elements of a class
// array get new constructed instances).
CommandRunState GetElementState(const SerializationCommandArgs& args, const CommandRunState& state,
                                const ManagedArrayHolder& holder, int32_t index);
// Runs the nested commands once per element of the holder, then skips them.
void RunNestedCommandsPerElement(const SerializationCommandArgs& args, CommandRunState& state,
                                 const ManagedArrayHolder& holder);

void RunSerializationCommands(const SerializationCommandList& list, CommandRunState& state);
void InvokeSerializationCallback(const SerializationCommandArgs& args, const CommandRunState& state);
