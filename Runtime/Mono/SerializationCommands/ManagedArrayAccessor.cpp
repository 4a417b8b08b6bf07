// Array and list storage of managed fields and the nested-value steps shared
// by every transfer kind.
#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"

#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
// Lets serialization commands work on managed fields wherever they are stored. A state names an
// owner, either a whole object or memory with a value embedded at an offset. For arrays and lists,
// an accessor is set up first, the array is fetched into a holder, perhaps resized there, and then
// stored back, since resizing changes only the holder. Nested commands sit directly after the
// command that owns them in one flat list, and a cursor walks that list and must be moved past
// each nested block.
ScriptingObjectPtr& ObjectAt(void* address)
{
    return *static_cast<ScriptingObjectPtr*>(address);
}

// Field offsets count an object header that an embedded value lacks, so it is subtracted again.
// With a 16-byte header, a struct embedded at 32 and a field offset of 20, the field lies at 32 +
// 20 - 16 = 36. For a whole object the embedded offset is ignored.
void* FieldAddressIn(void* owner, bool ownerIsObject, int32_t embeddedOffset, ScriptingFieldPtr field)
{
    char* base = static_cast<char*>(owner);
    const int32_t offset = GetScriptingFieldOffset(field);
    return ownerIsObject ? base + offset : base + embeddedOffset + offset - kKestromObjectHeaderSize;
}
} // namespace

ScriptingObjectPtr CreateConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = CreateScriptingObject(klass);
    if (object == nullptr)
        return nullptr;
    // A class without a parameterless constructor is still returned, just as creation left it.
    if (ScriptingMethodPtr constructor = FindScriptingMethod(klass, ".ctor", 0))
    {
        ScriptingInvocation invocation(object, constructor);
        invocation.Invoke();
    }
    return object;
}

bool InitManagedArrayAccessor(ManagedArrayAccessor& accessor, const SerializationCommandArgs& args,
                              const CommandRunState& state)
{
    accessor = ManagedArrayAccessor();
    accessor.elementClass = args.valueClass;
    if (state.owner == nullptr)
        return false;
    if (args.fieldIsList)
    {
        ScriptingObjectPtr list = ObjectAt(CommandFieldAddress(args, state));
        // A list created here is not yet in the field; SetManagedArray puts it there. A caller
        // that stops before that step leaves the field null.
        if (list == nullptr)
            list = CreateConstructedObject(args.fieldClass);
        if (list == nullptr)
            return false;
        accessor.isList = true;
        accessor.list = list;
        accessor.arrayField = GetCorlibGenericListField(args.fieldClass);
        accessor.listSizeField = GetScriptingFieldByName(args.fieldClass, "_size");
        accessor.arrayOwner = list;
        accessor.arrayOwnerIsObject = true;
        return accessor.arrayField != nullptr && accessor.listSizeField != nullptr;
    }
    // For a plain array the managed field itself holds the array, so the owner and embedded offset
    // come straight from the state. For a list the array sits one level deeper, inside the list
    // object.
    accessor.arrayField = args.field;
    accessor.arrayOwner = state.owner;
    accessor.arrayOwnerIsObject = state.ownerIsObject;
    accessor.embeddedOffset = state.embeddedOffset;
    return true;
}

ManagedArrayHolder GetManagedArray(const ManagedArrayAccessor& accessor)
{
    ManagedArrayHolder holder;
    if (accessor.arrayOwner == nullptr)
        return holder;
    holder.array = reinterpret_cast<ScriptingArrayPtr>(ObjectAt(FieldAddressIn(
        accessor.arrayOwner, accessor.arrayOwnerIsObject, accessor.embeddedOffset, accessor.arrayField)));
    if (holder.array == nullptr)
        return holder;
    if (accessor.isList)
    {
        // With an item array of 8, a _size of 3 gives a count of 3, while 9 or -2 gives 8. The -1
        // offset is unused because the list is a whole object.
        const int32_t size = *static_cast<int32_t*>(FieldAddressIn(accessor.list, true, -1, accessor.listSizeField));
        const int32_t length = static_cast<int32_t>(GetScriptingArrayLength(holder.array));
        // A size beyond the item array would index past it.
        holder.count = size >= 0 && size <= length ? size : length;
    }
    else
        holder.count = static_cast<int32_t>(GetScriptingArrayLength(holder.array));
    return holder;
}

void SetManagedArray(const ManagedArrayAccessor& accessor, const SerializationCommandArgs& args,
                     const CommandRunState& state, const ManagedArrayHolder& holder)
{
    // A count of -1 marks a failed allocation, so the field keeps its earlier array.
    if (accessor.arrayOwner == nullptr || holder.count == -1)
        return;
    ObjectAt(FieldAddressIn(accessor.arrayOwner, accessor.arrayOwnerIsObject, accessor.embeddedOffset,
                            accessor.arrayField)) = AsScriptingObject(holder.array);
    if (!accessor.isList)
        return;
    *static_cast<int32_t*>(FieldAddressIn(accessor.list, true, -1, accessor.listSizeField)) = holder.count;
    // This attaches a list created during set-up; for a list that was already in the field it
    // writes the same reference again.
    ObjectAt(CommandFieldAddress(args, state)) = accessor.list;
}

void ResizeManagedArrayHolder(ManagedArrayHolder& holder, ScriptingClassPtr elementClass, int32_t count)
{
    // A matching count keeps the array together with its elements, so objects in it can be read
    // into again. Any other count gives a new array, and the old elements are not copied.
    if (holder.array != nullptr && holder.count == count)
        return;
    holder.array = CreateScriptingArray(elementClass, KestromClassValueSize(elementClass), count);
    holder.count = holder.array != nullptr ? count : -1;
}

CommandRunState GetNestedState(const SerializationCommandArgs& args, const CommandRunState& state, bool store)
{
    CommandRunState nested = state;
    nested.holder = nullptr;
    nested.ownerClass = args.fieldClass;
    // Without an owner there is no field to reach. A value type gets a temporary object to work
    // on, while a class gets a null owner that passes the same condition down to deeper levels.
    if (state.owner == nullptr)
    {
        nested.ownerIsObject = true;
        nested.embeddedOffset = -1;
        nested.owner = args.valueClassIsValueType ? CreateScriptingObject(args.fieldClass) : nullptr;
        return nested;
    }
    if (args.valueClassIsValueType)
    {
        nested.ownerIsObject = false;
        nested.owner = state.owner;
        // Offsets add up from the outermost owner, less one header for each further level. With a
        // 16-byte header, a struct at 32 holding another at field offset 24 puts the inner one at
        // 32 + 24 - 16 = 40.
        nested.embeddedOffset =
            state.ownerIsObject ? args.fieldOffset : state.embeddedOffset + args.fieldOffset - kKestromObjectHeaderSize;
        return nested;
    }
    ScriptingObjectPtr& slot = ObjectAt(CommandFieldAddress(args, state));
    ScriptingObjectPtr object = slot;
    if (object == nullptr)
    {
        object = CreateConstructedObject(args.fieldClass);
        // When store is false, the nested commands still get an object to work on, but the null
        // field is left as it was.
        if (store)
            slot = object;
    }
    nested.ownerIsObject = true;
    nested.owner = object;
    nested.embeddedOffset = -1;
    return nested;
}

void SkipNestedCommands(int32_t count, CommandRunState& state)
{
    CommandCursor& cursor = *state.cursor;
    const int32_t left = static_cast<int32_t>(cursor.end - cursor.current);
    // The step is clamped to the end of the list: with 5 commands left, a count of 8 moves 5.
    cursor.current += count < left ? count : left;
    cursor.remaining = static_cast<int32_t>(cursor.end - cursor.current);
}

void RunNestedCommands(int32_t count, CommandRunState& outer, CommandRunState& nested)
{
    CommandCursor& cursor = *outer.cursor;
    const int32_t left = static_cast<int32_t>(cursor.end - cursor.current);
    CommandCursor inner;
    inner.first = cursor.current;
    inner.current = cursor.current;
    inner.end = cursor.current + (count < left ? count : left);
    inner.length = static_cast<int32_t>(inner.end - inner.first);
    // The nested state points at a local cursor, so it must be switched back before this function
    // returns.
    nested.cursor = &inner;
    while (inner.current != inner.end)
    {
        // The cursor moves on before the call, so a command finds its own nested block at the
        // current position and can step over it.
        const SerializationCommand* command = inner.current++;
        inner.remaining = static_cast<int32_t>(inner.end - inner.current);
        command->function(command->args, nested);
    }
    nested.cursor = outer.cursor;
    // The loop moved only the inner cursor, so the outer one still stands at the start of the
    // block and has to be taken past it here.
    SkipNestedCommands(count, outer);
}

CommandRunState GetElementState(const SerializationCommandArgs& args, const CommandRunState& state,
                                const ManagedArrayHolder& holder, int32_t index)
{
    CommandRunState element = state;
    element.holder = nullptr;
    element.ownerClass = args.valueClass;
    if (args.valueClassIsValueType)
    {
        element.ownerIsObject = false;
        element.owner = holder.array;
        // Struct field offsets include the boxed header the array element lacks.
        element.embeddedOffset =
            kKestromArrayHeaderSize + index * KestromClassValueSize(args.valueClass) + kKestromObjectHeaderSize;
        return element;
    }
    ScriptingObjectPtr object = GetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(index));
    if (object == nullptr)
    {
        object = CreateConstructedObject(args.valueClass);
        // The new object is stored in the array at once. There is no store flag here as in
        // GetNestedState, so null elements are filled whichever way the transfer goes.
        SetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(index), object);
    }
    element.ownerIsObject = true;
    element.owner = object;
    element.embeddedOffset = -1;
    return element;
}

void RunNestedCommandsPerElement(const SerializationCommandArgs& args, CommandRunState& state,
                                 const ManagedArrayHolder& holder)
{
    for (int32_t i = 0; holder.array != nullptr && i < holder.count; ++i)
    {
        CommandRunState element = GetElementState(args, state, holder, i);
        // Running the block moves the cursor past it; putting the saved position back lets the
        // next element run the same commands.
        CommandCursor saved = *state.cursor;
        RunNestedCommands(args.nestedCommandCount, state, element);
        *state.cursor = saved;
    }
    // This is needed even for a null or empty array. Otherwise the enclosing loop would run the
    // element commands against the owner itself.
    SkipNestedCommands(args.nestedCommandCount, state);
}

void RunSerializationCommands(const SerializationCommandList& list, CommandRunState& state)
{
    if (list.commands.empty())
        return;
    CommandCursor cursor;
    cursor.first = list.commands.data();
    cursor.current = cursor.first;
    cursor.end = cursor.first + list.commands.size();
    cursor.length = static_cast<int32_t>(list.commands.size());
    // The caller may be in the middle of another list, and the cursor used here is local, so the
    // earlier pointer is kept and put back at the end.
    CommandCursor* saved = state.cursor;
    state.cursor = &cursor;
    // The position is read again on each pass because a command can move it past its nested block.
    while (cursor.current < cursor.end)
    {
        const SerializationCommand* command = cursor.current++;
        cursor.remaining = static_cast<int32_t>(cursor.end - cursor.current);
        command->function(command->args, state);
    }
    state.cursor = saved;
}

// Does nothing without an owner or a method. For a value embedded at 32 with a 16-byte header, the
// invoker gets owner + 16, so that adding the header lands on the value.
void InvokeSerializationCallback(const SerializationCommandArgs& args, const CommandRunState& state)
{
    if (state.owner == nullptr || args.method == nullptr)
        return;
    ScriptingInvocation invocation(args.method);
    if (state.ownerIsObject)
        invocation.object = static_cast<ScriptingObjectPtr>(state.owner);
    else
    {
        // The method runs on the embedded storage; the invoker takes the
        // value's address as if it followed a boxed header.
        invocation.object = reinterpret_cast<ScriptingObjectPtr>(static_cast<char*>(state.owner) +
                                                                 state.embeddedOffset - kKestromObjectHeaderSize);
    }
    invocation.Invoke();
}
