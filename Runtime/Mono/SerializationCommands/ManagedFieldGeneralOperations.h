/*
 * Runs the structural commands of a list over one transfer visitor: serialization callbacks, array
 * fields and nested values, and puts the operations for the visitor into a table. An array field
 * passes through ArrayWrapper, which loads the managed array into a holder, hands a state pointing
 * at that holder to the element operation, and stores the result back where the visitor changes
 * data. The commands of a nested value lie in the same list right after their parent command.
 * Nested and NestedArray therefore have to leave the shared cursor past them, whether they ran
 * once, many times or not at all.
 */
#pragma once
// The general operations of the command tables (callbacks, array wrapper,
// nested values) over the transfer visitor, and the filler of a kind's table.
// Included only by the per-kind table files.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Mono/SerializationCommands/ManagedFieldOperations.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/ManagedValueTypes.h"
#include "Runtime/Mono/SerializationCommands/NestedCommandValues.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/GradientTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace ManagedFieldOps
{
// Chooses at compile time which side of a transfer the visitor is on, then tests the command's
// before and after flags. A command with just after set runs for a reading visitor and does
// nothing for a writing one.
template <class V> void Callback(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    // A type tree build describes the layout, so no callback is run on the object.
    if constexpr (V::IsTypeTreeBuild())
        return;
    else
    {
        // With the skip flag set, other visitors return here, while a remap drops just the before
        // callback. A remap command with after set can still run below when the remap writes back.
        if (transfer.HasFlag(kTransferSkipSerializationCallbacks))
        {
            if constexpr (!V::IsRemap())
                return;
            else if (args.before)
                return;
        }
        bool runs;
        // A remap first takes data out of the object, like a writer, and may then put changed
        // references back, like a reader. The before callback therefore runs in each remap that
        // gets here, and the after callback needs IsWritingBack.
        if constexpr (V::IsRemap())
            runs = args.before != 0 || (args.after != 0 && transfer.IsWritingBack());
        else if constexpr (V::IsWriting())
            runs = args.before != 0;
        else
            runs = args.after != 0;
        if (runs)
            InvokeSerializationCallback(args, state);
    }
}

// Brackets the element operation of an array or list field. The holder lives on this stack frame
// and carries the array and count in both directions, so element operations need not know whether
// the field is an array or a list.
template <class V> void ArrayWrapper(const SerializationCommandArgs& args, CommandRunState& state)
{
    ManagedArrayAccessor accessor;
    ManagedArrayHolder holder;
    const bool hasStorage = InitManagedArrayAccessor(accessor, args, state);
    // Without storage the holder stays in its default state.
    if (hasStorage)
        holder = GetManagedArray(accessor);
    // Writers and remaps iterate over the holder, so they get an array object to walk. Readers
    // keep the null, because their element operation sizes the array once the stored count is
    // known.
    if constexpr (V::IsWriting() || V::IsRemap())
        if (holder.array == nullptr)
        {
            // A missing array is walked as an empty one, for this transfer only.
            holder.array = CreateScriptingArray(args.valueClass, 0, 0);
            holder.count = 0;
        }
    // The copy keeps the pointer to the local holder out of the caller's state. The cursor is
    // itself reached through a pointer, so moves made by the element operation are still seen by
    // the caller.
    CommandRunState elementState = state;
    elementState.holder = &holder;
    args.elementOperation(args, elementState);
    if constexpr (V::IsReading())
        SetManagedArray(accessor, args, state, holder);
    else if constexpr (V::IsRemap())
    {
        // The element operation may have replaced references in the holder. Without write-back the
        // field is not touched.
        if (TransferOf<V>(state).IsWritingBack())
            SetManagedArray(accessor, args, state, holder);
    }
}

// Transfers a class or struct field by running its own commands against a nested state. The state
// is requested with store set, so a null class field receives a default-constructed object even
// when the visitor is writing or describing.
template <class V> void Nested(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    CommandRunState nested = GetNestedState(args, state, true);
    if constexpr (V::IsTypeTreeBuild())
    {
        transfer.BeginTransfer(args.fieldName, args.fieldClassName, nullptr, args.metaFlags);
        RunNestedCommands(args.nestedCommandCount, state, nested);
        transfer.EndTransfer();
    }
    else if constexpr (V::IsSafeRead())
    {
        // An absent field was not entered, so there is no EndTransfer on this path. Its commands
        // must still be skipped, or the outer loop would run them against the owner instead of the
        // nested object.
        if (transfer.BeginTransfer(args.fieldName, args.fieldClassName, nullptr, true) ==
            SafeReadTransfer::kFieldAbsent)
        {
            SkipNestedCommands(args.nestedCommandCount, state);
            return;
        }
        RunNestedCommands(args.nestedCommandCount, state, nested);
        transfer.EndTransfer();
    }
    else if constexpr (IsJSONTransfer<V>())
    {
        // The JSON visitor decides whether to enter the member, so the commands are wrapped in a
        // value it can call. If it did not, ran stays false and the cursor is moved past the
        // commands below.
        NestedCommandValue value;
        value.outer = &state;
        value.nested = &nested;
        value.count = args.nestedCommandCount;
        const char* typeName = args.fieldClassName != nullptr && args.fieldClassName[0] != '\0'
                                   ? args.fieldClassName
                                   : "Generic Mono";
        transfer.TransferWithTypeString(value, args.fieldName, typeName, args.metaFlags);
        if (!value.ran)
            SkipNestedCommands(args.nestedCommandCount, state);
    }
    else if constexpr (V::IsRemap())
    {
        // Pushed and popped under the same test, so the flags hold for the nested commands and the
        // visitor's flag stack is balanced afterwards.
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(args.metaFlags);
        RunNestedCommands(args.nestedCommandCount, state, nested);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
        RunNestedCommands(args.nestedCommandCount, state, nested);
}

// Element operation for arrays of nested classes or structs; state.holder must be set, as
// ArrayWrapper does. The same nested commands serve for each element, so the cursor has to return
// to their start between elements and end up past them.
template <class V> void NestedArray(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ManagedArrayHolder& holder = *state.holder;
    const char* elementName = args.elementClassName != nullptr ? args.elementClassName : "Generic Mono";
    if constexpr (V::IsTypeTreeBuild())
    {
        transfer.BeginTransfer(args.fieldName, elementName, nullptr, args.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        transfer.BeginTransfer("data", elementName, nullptr, 0);
        // The layout is described from one temporary element, since the field's own array may be
        // null or empty. The holder of the field stays as it was.
        ManagedArrayHolder one;
        ResizeManagedArrayHolder(one, args.valueClass, 1);
        CommandRunState element = GetElementState(args, state, one, 0);
        RunNestedCommands(args.nestedCommandCount, state, element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (V::IsSafeRead())
    {
        if (transfer.BeginTransfer(args.fieldName, elementName, nullptr, true) == SafeReadTransfer::kFieldAbsent)
        {
            SkipNestedCommands(args.nestedCommandCount, state);
            return;
        }
        // A negative count is treated as zero.
        int32_t count = holder.count > 0 ? holder.count : 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            ResizeManagedArrayHolder(holder, args.valueClass, count);
            for (int32_t i = 0; holder.array != nullptr && i < count; ++i)
            {
                CommandRunState element = GetElementState(args, state, holder, i);
                // RunNestedCommands moves the outer cursor past the nested commands. With three of
                // them, element 0 leaves the cursor three commands on, and restoring it lets
                // element 1 start at the first again. The restore also covers an element that was
                // absent.
                const CommandCursor saved = *state.cursor;
                if (transfer.BeginTransfer("data", elementName, nullptr, true) != SafeReadTransfer::kFieldAbsent)
                {
                    RunNestedCommands(args.nestedCommandCount, state, element);
                    transfer.EndTransfer();
                }
                *state.cursor = saved;
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
        // The loop leaves the cursor at the first nested command, also when there was no array or
        // no element, so one skip here is right for each of these cases.
        SkipNestedCommands(args.nestedCommandCount, state);
    }
    else if constexpr (IsJSONTransfer<V>())
    {
        NestedCommandSequence sequence(args, state, holder, elementName, V::IsWriting());
        transfer.TransferWithTypeString(sequence, args.fieldName, "Array", args.metaFlags);
        // Skipped once here regardless of how many elements the sequence held.
        SkipNestedCommands(args.nestedCommandCount, state);
    }
    else if constexpr (V::IsWriting())
    {
        // The count goes out first even for an empty array, since the reading branch begins by
        // reading it.
        const int32_t count = holder.count > 0 ? holder.count : 0;
        transfer.TransferBasicData(count);
        RunNestedCommandsPerElement(args, state, holder);
    }
    else if constexpr (V::IsReading())
    {
        // Every element takes at least one byte, so the count is bounded by the data left.
        const size_t count = transfer.ReadArrayCount(1);
        // With an unchanged count the array is kept, so its existing element objects are read into
        // in place. With a different count a new array is made, and GetElementState creates the
        // missing class instances.
        ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(count));
        RunNestedCommandsPerElement(args, state, holder);
    }
    else
    {
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(args.metaFlags);
        RunNestedCommandsPerElement(args, state, holder);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
    }
}

// Names the three operations of one native type. The initializer of a static member of a class
// template is instantiated when it is used, so types in ORVIX_VALUE_ROW never need a working
// FixedBuffer.
template <class V, class N> struct Row
{
    static constexpr SerializationCommandFunction kSingle = &Single<V, N>;
    static constexpr SerializationCommandFunction kArray = &Array<V, N>;
    static constexpr SerializationCommandFunction kFixed = &FixedBuffer<V, N>;
};

// Fills the table of one kind over visitor V.
template <class V> void FillKindTable(SerializationCommandTable& table)
{
    // Zero-filled, so an entry type without a row below keeps null operations.
    SerializationCommandFunction single[kEntryTypeCount] = {};
    SerializationCommandFunction array[kEntryTypeCount] = {};
    SerializationCommandFunction fixed[kEntryTypeCount] = {};
    auto primitive = [&](int32_t entry, SerializationCommandFunction s, SerializationCommandFunction a,
                         SerializationCommandFunction f)
    {
        single[entry] = s;
        array[entry] = a;
        fixed[entry] = f;
    };
#define ORVIX_PRIMITIVE_ROW(entry, N) primitive(entry, Row<V, N>::kSingle, Row<V, N>::kArray, Row<V, N>::kFixed)
// Value rows leave the fixed slot null, as the string and wrapped rows do; fixed buffers are
// offered for primitive elements.
#define ORVIX_VALUE_ROW(entry, N) primitive(entry, Row<V, N>::kSingle, Row<V, N>::kArray, nullptr)
    ORVIX_PRIMITIVE_ROW(kEntryInt32, int32_t);
    // A boolean is moved as one raw byte, with the same operations as kEntryByte.
    ORVIX_PRIMITIVE_ROW(kEntryBoolean, uint8_t);
    ORVIX_PRIMITIVE_ROW(kEntrySingle, float);
    primitive(kEntryString, &String<V>, &StringArray<V>, nullptr);
    ORVIX_VALUE_ROW(kEntryVector3, Vector3f);
    ORVIX_VALUE_ROW(kEntryVector3Int, ManagedVector3Int);
    ORVIX_VALUE_ROW(kEntryVector2, Vector2f);
    ORVIX_VALUE_ROW(kEntryVector2Int, ManagedVector2Int);
    ORVIX_VALUE_ROW(kEntryQuaternion, Quaternionf);
    ORVIX_VALUE_ROW(kEntryColor, ColorRGBA);
    ORVIX_VALUE_ROW(kEntryBounds, AABB);
    ORVIX_VALUE_ROW(kEntryBoundsInt, ManagedBoundsInt);
    ORVIX_PRIMITIVE_ROW(kEntryByte, uint8_t);
    ORVIX_PRIMITIVE_ROW(kEntryInt16, int16_t);
    ORVIX_PRIMITIVE_ROW(kEntryInt64, int64_t);
    // A managed char is a 16-bit code unit, so it shares the uint16_t operations.
    ORVIX_PRIMITIVE_ROW(kEntryChar, uint16_t);
    ORVIX_VALUE_ROW(kEntryVector4, Vector4f);
    ORVIX_VALUE_ROW(kEntryRect, Rectf);
    ORVIX_VALUE_ROW(kEntryRectInt, RectInt);
    ORVIX_VALUE_ROW(kEntryMatrix4x4, Matrix4x4f);
    ORVIX_VALUE_ROW(kEntryColor32, PackedColorRGBA);
    ORVIX_VALUE_ROW(kEntryLayerMask, ManagedLayerMask);
    ORVIX_VALUE_ROW(kEntryPropertyName, ManagedPropertyName);
    // These classes hold a pointer to a native value, so their bytes cannot be transferred in
    // place as the value rows do.
    primitive(kEntryAnimationCurve, &WrappedSingle<V, AnimationCurve>, &WrappedArray<V, AnimationCurve>, nullptr);
    primitive(kEntryGradient, &WrappedSingle<V, Gradient>, &WrappedArray<V, Gradient>, nullptr);
    primitive(kEntryRectOffset, &WrappedSingle<V, RectOffset>, &WrappedArray<V, RectOffset>, nullptr);
    ORVIX_PRIMITIVE_ROW(kEntrySByte, int8_t);
    ORVIX_PRIMITIVE_ROW(kEntryUInt16, uint16_t);
    ORVIX_PRIMITIVE_ROW(kEntryUInt32, uint32_t);
    ORVIX_PRIMITIVE_ROW(kEntryUInt64, uint64_t);
    ORVIX_PRIMITIVE_ROW(kEntryDouble, double);
#undef ORVIX_PRIMITIVE_ROW
#undef ORVIX_VALUE_ROW
    FillSerializationCommandTable(table, single, array, fixed);
    // These operations do not depend on an entry type, so they are set on the table directly.
    table.callback = &Callback<V>;
    table.arrayWrapper = &ArrayWrapper<V>;
    table.nestedClass.single = &Nested<V>;
    table.nestedClass.array = &NestedArray<V>;
    table.engineObject.single = &Reference<V>;
    table.engineObject.array = &ReferenceArray<V>;
}
} // namespace ManagedFieldOps
