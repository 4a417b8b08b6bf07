/*
 * Moves single values, arrays, fixed buffers, strings, wrapped native objects and object
 * references between managed fields and a transfer visitor. The operations share one signature and
 * select their branch at compile time from what the visitor says about itself, so one body covers
 * describing, writing, reading and remapping. Single values are reached through the owner's
 * storage, while the array operations work on state.holder, which the caller must set up
 * beforehand and store back afterwards. For a remap just the reference operations do work; the
 * others return at once, since their values hold no instance IDs.
 */
#pragma once
// The operations of the command tables, written once over the transfer
// visitor: the native type N with the managed value's layout does the
// describing, reading and writing, so every kind emits the same layout.
// Included only by the per-kind table files.
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/SerializationCommands/InstanceIDToScriptingObject.h"
#include "Runtime/Mono/SerializationCommands/ManagedArrayAccessor.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "StandIns/Kestrom/KestromMetadata.h"

// Declared without their headers because here they are compared as types. A table file that
// instantiates an operation for a JSON visitor needs the full definition.
class JSONReadTransfer;
class JSONWriteTransfer;
class Gradient;

namespace ManagedFieldOps
{
// The cast is unchecked: V must be the visitor type that state.transfer was set to, which holds as
// long as a table filled for V is run with a V.
template <class V> V& TransferOf(CommandRunState& state)
{
    return *static_cast<V*>(state.transfer);
}

// The JSON visitors name every field, arrays included, and look members up:
// an absent member leaves strings, arrays and references as they were.
template <class V> constexpr bool IsJSONTransfer()
{
    return std::is_same_v<V, JSONReadTransfer> || std::is_same_v<V, JSONWriteTransfer>;
}
// Lets a read that found nothing leave the managed value alone. For visitors other than the JSON
// reader the answer is a constant true, so callers with a safe-read visitor ask
// DidReadLastProperty themselves.
template <class V> bool ReadTookPlace(const V& transfer)
{
    if constexpr (std::is_same_v<V, JSONReadTransfer>)
        return transfer.DidReadLastProperty();
    else
        return true;
}

// The managed pointer a class-typed field holds; null when the owner has no storage.
inline ScriptingObjectPtr* FieldObjectSlot(const SerializationCommandArgs& args, const CommandRunState& state)
{
    // The address is computed just when there is an owner, so callers test this pointer before
    // reading or storing through it.
    return state.owner != nullptr ? static_cast<ScriptingObjectPtr*>(CommandFieldAddress(args, state)) : nullptr;
}

// Where a value is described or read when the owner has no storage.
struct alignas(16) Scratch
{
    // Zeroed, so a single value written without an owner comes out as zero bytes. Single relies on
    // N fitting in here; a 4x4 matrix of floats takes 64 of the 128 bytes.
    unsigned char bytes[128] = {};
};

// Types under four bytes can leave the stream between four-byte boundaries. A lone uint8_t written
// at offset 8 ends at 9, and aligning moves on to 12; an int32_t would end at 12 by itself.
template <class N> constexpr bool NeedsSecondAlign()
{
    return sizeof(N) < 4;
}

// Transfers the value in place: the visitor reads from or writes to the field's own memory, which
// works because N has the managed value's layout. When a reader finds no field, nothing here
// resets the value.
template <class V, class N> void Single(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    if constexpr (V::IsRemap())
        return;
    else
    {
        Scratch scratch;
        N* value = state.owner != nullptr ? static_cast<N*>(CommandFieldAddress(args, state))
                                          : reinterpret_cast<N*>(scratch.bytes);
        transfer.Transfer(*value, args.fieldName, args.metaFlags);
        if constexpr (NeedsSecondAlign<N>())
            transfer.Align();
    }
}

// The managed elements seen as a sequence the writer and describer accept.
template <class N> struct ElementView
{
    typedef N value_type;
    // Borrowed from the managed array, not owned, so the view must not outlive the write. It may
    // be null when count is zero, in which case begin equals end.
    N* elements;
    size_t count;
    size_t size() const { return count; }
    N* data() { return elements; }
    N* begin() { return elements; }
    N* end() { return elements + count; }
};
} // namespace ManagedFieldOps

// A specialization has to be declared in a namespace enclosing the primary template, which is why
// ManagedFieldOps is closed here and reopened below. Inheriting the vector traits makes the view
// transfer like a native container.
template <class N>
struct SerializeTraits<ManagedFieldOps::ElementView<N>> : SerializeTraitsForVector<ManagedFieldOps::ElementView<N>>
{
};

namespace ManagedFieldOps
{
// Writes elements without first copying them into a native array. JSON gets a named view; other
// writers get the binary form of a count, the elements and an alignment. Three int16_t values take
// 4 + 6 = 10 bytes, which the alignment extends to 12.
template <class V, class N>
void WriteElements(V& transfer, const SerializationCommandArgs& args, N* elements, size_t count)
{
    if constexpr (IsJSONTransfer<V>())
    {
        ElementView<N> view{elements, count};
        transfer.Transfer(view, args.fieldName, args.metaFlags);
    }
    else
    {
        const int32_t stored = static_cast<int32_t>(count);
        transfer.TransferBasicData(stored);
        // Basic types have no inner structure and go out as one block. Other types run their own
        // traits per element, which adds any inner steps those traits make.
        if constexpr (SerializeTraits<N>::kIsBasicType)
            transfer.GetCachedWriter().Write(elements, count * sizeof(N));
        else
            for (size_t i = 0; i < count; ++i)
                SerializeTraits<N>::Transfer(elements[i], transfer);
        transfer.Align();
    }
}

// Reads the stored elements into a temporary; false when the field was absent.
template <class V, class N>
bool ReadElements(V& transfer, const SerializationCommandArgs& args, dynamic_array<N>& elements)
{
    transfer.Transfer(elements, args.fieldName, args.metaFlags);
    return transfer.DidReadLastProperty();
}

// Transfers an array whose elements can be copied as N. Writers read the managed memory directly;
// readers resize the holder to the stored count and leave storing the array in the field to the
// caller.
template <class V, class N> void Array(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ManagedArrayHolder& holder = *state.holder;
    if constexpr (V::IsRemap())
        return;
    else if constexpr (V::IsWriting())
    {
        // A null array becomes a null pointer, and a negative count becomes zero, so an empty
        // array is written instead of being left out.
        N* elements = holder.array != nullptr ? reinterpret_cast<N*>(ManagedArrayElements(holder.array)) : nullptr;
        WriteElements(transfer, args, elements, holder.count > 0 ? static_cast<size_t>(holder.count) : 0);
    }
    else if constexpr (std::is_same_v<V, BinaryReadTransfer> && SerializeTraits<N>::kIsBasicType)
    {
        // Plain elements go straight into the managed array; the count is
        // checked against the bytes left before any array is made.
        const size_t count = transfer.ReadArrayCount(sizeof(N));
        ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(count));
        if (holder.array != nullptr)
            transfer.ReadBasicArray(ManagedArrayElements(holder.array), count, sizeof(N));
        // Matches the alignment that WriteElements puts after the elements.
        transfer.Align();
    }
    else if constexpr (V::IsReading())
    {
        // Read into a temporary first, because the holder may be resized just when the field was
        // found. An absent field leaves the existing array and its contents as they were.
        dynamic_array<N> elements(kMemTempAlloc);
        if (ReadElements(transfer, args, elements))
        {
            ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(elements.size()));
            // The elements are value types with the layout of N, so one block copy fills the
            // array. The test avoids touching a missing array or copying from an empty temporary.
            if (holder.array != nullptr && !elements.empty())
                memcpy(ManagedArrayElements(holder.array), elements.data(), elements.size() * sizeof(N));
        }
    }
    else
    {
        // An empty native array is enough to describe the element type; the holder is not used.
        dynamic_array<N> elements(kMemTempAlloc);
        transfer.Transfer(elements, args.fieldName, args.metaFlags);
    }
    // Applies to small elements on top of the alignment after the array. In a byte stream that is
    // already aligned it adds no padding.
    if constexpr (NeedsSecondAlign<N>())
        transfer.Align();
}

// Transfers a fixed-size buffer embedded in its owner as a counted array. The memory belongs to
// the owner, so there is no holder and nothing to resize.
template <class V, class N> void FixedBuffer(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    if constexpr (V::IsRemap())
        return;
    else
    {
        Scratch scratch;
        N* buffer = state.owner != nullptr ? static_cast<N*>(CommandFieldAddress(args, state))
                                           : reinterpret_cast<N*>(scratch.bytes);
        // The length comes from the size of the buffer's struct: 32 bytes of int16_t give 16
        // elements. Writers emit the full capacity, as no used length is kept.
        const size_t capacity = static_cast<size_t>(KestromClassValueSize(args.fieldClass)) / sizeof(N);
        if constexpr (V::IsWriting())
            WriteElements(transfer, args, buffer, capacity);
        else if constexpr (V::IsReading())
        {
            dynamic_array<N> elements(kMemTempAlloc);
            // Copies the smaller of the two lengths. For a capacity of 16, stored data of 20
            // elements loses the last 4, while stored data of 4 elements fills the first 4 and
            // leaves the other 12 unchanged.
            if (ReadElements(transfer, args, elements) && state.owner != nullptr)
                memcpy(buffer, elements.data(), (elements.size() < capacity ? elements.size() : capacity) * sizeof(N));
        }
        else
        {
            dynamic_array<N> elements(kMemTempAlloc);
            transfer.Transfer(elements, args.fieldName, args.metaFlags);
        }
        if constexpr (NeedsSecondAlign<N>())
            transfer.Align();
    }
}

// Transfers a string field through a native UTF-8 copy, since the managed string has a different
// encoding and is replaced rather than edited. Readers that found the field put a newly created
// managed string in the slot.
template <class V> void String(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    if constexpr (V::IsRemap())
        return;
    else
    {
        ScriptingObjectPtr* slot = FieldObjectSlot(args, state);
        core::string text;
        if constexpr (V::IsWriting())
        {
            // Without an owner the text stays empty, and an empty string is written so that the
            // layout does not change.
            if (slot != nullptr)
                text = ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(*slot));
            transfer.Transfer(text, args.fieldName, args.metaFlags);
        }
        else if constexpr (V::IsSafeRead())
        {
            // A field stored under a type without a conversion is present but
            // unreadable: it becomes empty rather than keeping a stale value.
            ConversionFunction conversion = nullptr;
            const int found = transfer.BeginTransfer(args.fieldName, "string", &conversion, false);
            if (found == SafeReadTransfer::kFieldAbsent)
                return;
            // A positive result means the stored type can be read directly. Otherwise the
            // conversion fills the text if there is one, and with neither the text is still empty
            // when it is stored below.
            if (found > 0)
                SerializeTraits<core::string>::Transfer(text, transfer);
            else if (conversion != nullptr)
                conversion(&text, transfer);
            // Closes the field entered above, also when nothing could be read from it. The absent
            // case has returned already, because no field was entered.
            transfer.EndTransfer();
            if (slot != nullptr)
                *slot =
                    AsScriptingObject(CreateScriptingStringWithLength(text.c_str(), static_cast<int32_t>(text.size())));
        }
        else if constexpr (V::IsReading())
        {
            transfer.Transfer(text, args.fieldName, args.metaFlags);
            // For the JSON reader an absent member keeps the current string. The size is passed
            // along with the characters instead of being found from a terminator.
            if (slot != nullptr && ReadTookPlace(transfer))
                *slot =
                    AsScriptingObject(CreateScriptingStringWithLength(text.c_str(), static_cast<int32_t>(text.size())));
        }
        else
            transfer.Transfer(text, args.fieldName, args.metaFlags);
    }
}

// Carries an array of strings through a temporary native array, as managed strings are separate
// objects and cannot be copied as a block.
template <class V> void StringArray(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ManagedArrayHolder& holder = *state.holder;
    if constexpr (V::IsRemap())
        return;
    else
    {
        dynamic_array<core::string> texts(kMemTempAlloc);
        if constexpr (V::IsWriting())
        {
            // A null array or a count of zero or less leaves texts empty, and an empty array is
            // written.
            for (int32_t i = 0; holder.array != nullptr && i < holder.count; ++i)
                texts.push_back(ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(
                    GetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i)))));
            transfer.Transfer(texts, args.fieldName, args.metaFlags);
        }
        else if constexpr (V::IsReading())
        {
            // Returning before the resize keeps the existing managed array when the field was
            // absent.
            if (!ReadElements(transfer, args, texts))
                return;
            ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(texts.size()));
            // Strings are references to managed objects, so they are stored one at a time through
            // the scripting call instead of by writing to the array's memory.
            for (size_t i = 0; holder.array != nullptr && i < texts.size(); ++i)
                SetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i),
                                               AsScriptingObject(CreateScriptingStringWithLength(
                                                   texts[i].c_str(), static_cast<int32_t>(texts[i].size()))));
        }
        else
            transfer.Transfer(texts, args.fieldName, args.metaFlags);
    }
}

// Engine classes that wrap a native value hold a pointer to it in their
// first instance field; the managed constructor allocates it.
template <class N> N* WrappedNative(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    // The native pointer is read from the bytes right after the object header without checking the
    // class. The object must be of a class whose first instance field is that pointer; another
    // class would yield unrelated bytes.
    return *reinterpret_cast<N**>(reinterpret_cast<char*>(object) + kKestromObjectHeaderSize);
}

// Copies a value read into the managed object, created and stored when null.
template <class N> void StoreWrapped(ScriptingObjectPtr& slot, ScriptingClassPtr klass, const N& value)
{
    // The slot is updated by reference. A caller that passes a local copy, as WrappedArray does,
    // has to store it back itself.
    if (slot == nullptr)
        slot = CreateConstructedObject(klass);
    // The value is assigned into the native object that exists already, so the managed object
    // keeps its identity and others that refer to it see the new value. Without a native object
    // the value is dropped.
    if (N* native = WrappedNative<N>(slot))
        *native = value;
}

// Managed gradients are described as "Gradient", not by the native type's
// historical binary name.
template <class N> const char* WrappedTypeName(const N& value)
{
    if constexpr (std::is_same_v<N, Gradient>)
        return "Gradient";
    else
        return SerializeTraits<N>::GetTypeString(&value);
}

// Reads start from the native default (a curve without keys, a default
// gradient, a zero offset), so members the data lacks take default values.
template <class V, class N> void WrappedSingle(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    if constexpr (V::IsRemap())
        return;
    else
    {
        ScriptingObjectPtr* slot = FieldObjectSlot(args, state);
        N value;
        if constexpr (V::IsWriting())
        {
            // A missing owner, a null object or a null native pointer leaves the default value in
            // place, and that default is what gets written.
            if (slot != nullptr)
                if (const N* native = WrappedNative<N>(*slot))
                    value = *native;
        }
        transfer.TransferWithTypeString(value, args.fieldName, WrappedTypeName(value), args.metaFlags);
        if constexpr (V::IsReading() || V::IsSafeRead())
            if (slot != nullptr && transfer.DidReadLastProperty())
                StoreWrapped(*slot, args.valueClass, value);
    }
}

// Transfers an array of wrapped objects by way of a native array of their values, so the stored
// form holds the values and not the managed objects.
template <class V, class N> void WrappedArray(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ManagedArrayHolder& holder = *state.holder;
    if constexpr (V::IsRemap())
        return;
    else
    {
        dynamic_array<N> values(kMemTempAlloc);
        if constexpr (V::IsWriting())
            for (int32_t i = 0; holder.array != nullptr && i < holder.count; ++i)
            {
                const N* native =
                    WrappedNative<N>(GetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i)));
                // A null element is written as a default value to keep count and positions intact:
                // an array of curve, null, curve stores three values, the middle one without keys.
                values.push_back(native != nullptr ? *native : N());
            }
        if constexpr (V::IsReading() || V::IsSafeRead())
        {
            // Leaves before the resize when the field was absent, so the current array and its
            // objects survive.
            if (!ReadElements(transfer, args, values))
                return;
            ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(values.size()));
            for (size_t i = 0; holder.array != nullptr && i < values.size(); ++i)
            {
                // When the count is unchanged this is the existing object, which is updated in
                // place. In a new array it is null, and StoreWrapped creates the object in this
                // local variable.
                ScriptingObjectPtr element = GetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i));
                StoreWrapped(element, args.valueClass, values[i]);
                // Needed because the object may have been created just above, in which case the
                // array does not hold it yet.
                SetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i), element);
            }
        }
        else
            transfer.Transfer(values, args.fieldName, args.metaFlags);
    }
}

// Builds the type name under which a reference is described. A class named Sprite gives
// PPtr<$Sprite>, and a null class gives PPtr<$>.
inline core::string ReferenceTypeName(ScriptingClassPtr klass)
{
    core::string name = "PPtr<$";
    name += klass != nullptr ? GetScriptingClassName(klass) : "";
    name += ">";
    return name;
}

// Transfers a reference to an engine object as an instance ID. Writing turns the managed object
// into its ID, and reading turns the ID back into an object requested as args.valueClass.
template <class V> void Reference(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ScriptingObjectPtr* slot = FieldObjectSlot(args, state);
    PPtr<Object> reference;
    if constexpr (V::IsRemap())
    {
        // Without storage the ID is 0, and there is no slot to store the result in.
        int32_t id = slot != nullptr ? GetInstanceIDFromScriptingObject(*slot) : 0;
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(args.metaFlags);
        transfer.RemapInstanceID(id);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
        // The ID may have changed in the remap, so the object is looked up again and replaces the
        // old reference.
        if (slot != nullptr)
            *slot = InstanceIDToScriptingObject(id, args.valueClass, transfer.GetFlags());
    }
    else if constexpr (V::IsWriting())
    {
        reference.SetInstanceID(slot != nullptr ? GetInstanceIDFromScriptingObject(*slot) : 0);
        transfer.Transfer(reference, args.fieldName, args.metaFlags);
    }
    else if constexpr (V::IsSafeRead())
    {
        transfer.TransferWithTypeString(reference, args.fieldName, "PPtr<$>", args.metaFlags);
        // An absent field keeps the current reference. A field that was found replaces it,
        // whatever ID it holds.
        if (transfer.DidReadLastProperty() && slot != nullptr)
            *slot = InstanceIDToScriptingObject(reference.GetInstanceID(), args.valueClass, transfer.GetFlags());
    }
    else if constexpr (V::IsReading())
    {
        transfer.Transfer(reference, args.fieldName, args.metaFlags);
        if (slot != nullptr && ReadTookPlace(transfer))
            *slot = InstanceIDToScriptingObject(reference.GetInstanceID(), args.valueClass, transfer.GetFlags());
    }
    else
    {
        // The describing branch names the field's class in the type string, which the reading and
        // writing branches do not do.
        const core::string typeName = ReferenceTypeName(args.valueClass);
        transfer.TransferWithTypeString(reference, args.fieldName, typeName.c_str(), args.metaFlags);
    }
}

// A managed field's references, read under whatever class their stored type names give them: the
// type tree names each element after the field's element class ("PPtr<$Sprite>"), and the native
// reference arrays' exact-type rule would leave every element null.
struct AnyClassReferences
{
    // Refers to the caller's array, so what is read lands there directly; that array has to
    // outlive the wrapper.
    dynamic_array<PPtr<Object>>& references;
};
} // namespace ManagedFieldOps

template <> struct SerializeTraits<ManagedFieldOps::AnyClassReferences>
{
    static const char* GetTypeString(const ManagedFieldOps::AnyClassReferences* = nullptr) { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    // Read by the safe-read visitor's type check: the element names in the data carry the field's
    // class and so differ from the native reference type.
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(ManagedFieldOps::AnyClassReferences& data, V& transfer)
    {
        transfer.TransferSTLStyleArray(data.references);
    }
};

namespace ManagedFieldOps
{
// Converts between the managed array and a temporary list of instance IDs. Writers and remaps fill
// the list from the array, readers fill it from the data, and reads and remaps then resolve the
// IDs into the holder.
template <class V> void ReferenceArray(const SerializationCommandArgs& args, CommandRunState& state)
{
    V& transfer = TransferOf<V>(state);
    ManagedArrayHolder& holder = *state.holder;
    dynamic_array<PPtr<Object>> references(kMemTempAlloc);
    if constexpr (V::IsTypeTreeBuild())
    {
        const core::string typeName = ReferenceTypeName(args.valueClass);
        transfer.BeginTransfer(args.fieldName, "vector", nullptr, args.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
        // One empty reference is added just to have an element to describe under the
        // class-specific name; the holder is not looked at.
        transfer.TransferWithTypeString(*references.emplace_back(), "data", typeName.c_str(), 0);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        return;
    }
    else
    {
        const bool reads = V::IsReading() || V::IsRemap();
        // For a reader the list stays empty here, as its contents come from the transfer.
        if (V::IsWriting() || V::IsRemap())
            for (int32_t i = 0; holder.array != nullptr && i < holder.count; ++i)
                references.emplace_back()->SetInstanceID(GetInstanceIDFromScriptingObject(
                    GetScriptingArrayObjectElement(holder.array, static_cast<uint32_t>(i))));
        if constexpr (V::IsRemap())
        {
            if (args.metaFlags != 0)
                transfer.PushMetaFlag(args.metaFlags);
            // Remapped in place, so each reference keeps its position and the list its length.
            for (PPtr<Object>& reference : references)
            {
                int32_t id = reference.GetInstanceID();
                transfer.RemapInstanceID(id);
                reference.SetInstanceID(id);
            }
            if (args.metaFlags != 0)
                transfer.PopMetaFlag();
        }
        else if constexpr (V::IsSafeRead())
        {
            AnyClassReferences stored{references};
            transfer.Transfer(stored, args.fieldName, args.metaFlags);
            // An absent field returns before the resize, leaving the array as it was.
            if (!transfer.DidReadLastProperty())
                return;
        }
        else
            transfer.Transfer(references, args.fieldName, args.metaFlags);
        // Writers are finished here. A JSON read that did not find the member also stops, which
        // keeps the current elements.
        if (!reads || !ReadTookPlace(transfer))
            return;
        // After a remap the list is as long as the array was, so the array is kept and its
        // elements are overwritten. After a read with a different count a new array takes its
        // place in the holder.
        ResizeManagedArrayHolder(holder, args.valueClass, static_cast<int32_t>(references.size()));
        for (size_t i = 0; holder.array != nullptr && i < references.size(); ++i)
            SetScriptingArrayObjectElement(
                holder.array, static_cast<uint32_t>(i),
                InstanceIDToScriptingObject(references[i].GetInstanceID(), args.valueClass, transfer.GetFlags()));
    }
}
} // namespace ManagedFieldOps
