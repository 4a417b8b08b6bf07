// Native layouts of managed records, computed from the class records.
#include "StandIns/Kestrom/KestromMarshal.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// How one field crosses the boundary. Describe chooses the form; ToNative, FromNative and CleanUp
// each act on it, so a new form needs handling in all three.
enum class Form
{
    Copy,    // the bytes as they are
    Boolean, // one managed byte, a native int32
    String,  // a managed string, a native UTF-8 pointer
    Handle,  // a delegate or a System.Object, a native handle
    Record,  // a nested value type
};

// One field's place and size on the native side; its managed place stays in field->offset.
struct NativeField
{
    const KestromField* field;
    Form form;
    // Used only for Copy, where it equals nativeSize.
    int32_t managedSize;
    int32_t nativeSize;
    int32_t nativeAlignment;
    // Left 0 by Describe; LayoutOf sets it once the preceding fields are placed.
    int32_t nativeOffset;
};

KestromClass* MarshalDirectiveExceptionClass()
{
    // Defined on the first call and kept, so repeated refusals throw the same class.
    static KestromClass* s_Class =
        KestromDefineClass(KestromCorlib().image, "System.Runtime.InteropServices", "MarshalDirectiveException",
                           KestromCorlib().systemExceptionClass);
    return s_Class;
}

[[noreturn]] void Refuse(const KestromField* field, const KestromClass* record, bool referenceField)
{
    std::string message = "Cannot marshal field '" + field->name + "' of type '" + record->name + "'";
    message += referenceField ? ": Reference type field marshaling is not supported." : ".";
    KestromThrow(KestromNewException(MarshalDirectiveExceptionClass(), message.c_str()));
}

bool IsValueType(const KestromClass* klass)
{
    return klass != nullptr && (klass->kind & kKestromClassValueType) != 0;
}

// The instance fields of a class and its parents, in layout order.
void CollectFields(KestromClass* klass, std::vector<const KestromField*>& fields)
{
    // Parents go first, so inherited fields precede the class's own. A value type's parent is
    // skipped.
    if (klass->parent != nullptr && !IsValueType(klass))
        CollectFields(klass->parent, fields);
    for (const KestromField* field : klass->fields)
        if ((field->flags & 0x10) == 0)
            fields.push_back(field);
}

int32_t AlignUp(int32_t value, int32_t alignment)
{
    // Rounds up to a multiple: 5 with alignment 4 gives 8 / 4 * 4 = 8, and 8 stays 8. The
    // alignment must be at least 1.
    return (value + alignment - 1) / alignment * alignment;
}

struct NativeLayout
{
    std::vector<NativeField> fields;
    int32_t size = 0;
    int32_t alignment = 1;
};

// Declared ahead because Describe and LayoutOf call each other for nested records.
NativeLayout LayoutOf(KestromClass* klass);

// Chooses the form, sizes and alignment of a field from its type code, or throws through Refuse.
// The record is needed only for the message.
NativeField Describe(const KestromField* field, KestromClass* record)
{
    const KestromType* type = field->type;
    KestromClass* fieldClass = type->klass;
    NativeField described{field, Form::Copy, 0, 0, 1, 0};
    switch (type->code)
    {
    case kKestromTypeBoolean:
        described = {field, Form::Boolean, 1, 4, 4, 0};
        break;
    case kKestromTypeString:
        described = {field, Form::String, int32_t(sizeof(void*)), int32_t(sizeof(void*)), int32_t(sizeof(void*)), 0};
        break;
    case kKestromTypeSZArray:
    case kKestromTypeArray:
        // Refuse does not return, so no break is needed here.
        Refuse(field, record, false);
    case kKestromTypeValueType:
    case kKestromTypeGenericInst:
        // A generic instance may be a struct or a class, so the class record decides, not the type
        // code. Whatever is not a value type falls through to the reference cases.
        if (IsValueType(fieldClass) && (fieldClass->kind & kKestromClassEnum) == 0)
        {
            NativeLayout nested;
            try
            {
                nested = LayoutOf(fieldClass);
            }
            catch (const KestromException&)
            {
                // Refused again in terms of this record, so the message names the outer field. If
                // A has a field b of type B and B holds an array, the error speaks of b in A, not
                // of the array in B.
                Refuse(field, record, false);
            }
            // instanceSize includes the object header, which an embedded value lacks: 24 becomes
            // 8.
            const int32_t managed = fieldClass->instanceSize - int32_t(kKestromObjectHeaderSize);
            described = {field, Form::Record, managed, nested.size, nested.alignment, 0};
            break;
        }
        if (IsValueType(fieldClass)) // an enum: its underlying number
        {
            const int32_t size = KestromElementSizeForTypeCode(fieldClass->enumBaseType->code, 0);
            described = {field, Form::Copy, size, size, size, 0};
            break;
        }
        [[fallthrough]];
    case kKestromTypeClass:
    case kKestromTypeObject:
        // Only plain objects and delegates can travel as handles; other classes are refused with
        // the reference-type message.
        if (type->code == kKestromTypeObject || fieldClass == KestromCorlib().objectClass ||
            (fieldClass != nullptr && RuntimeClassIsSubclassOf(fieldClass, KestromCorlib().delegateClass, false)))
        {
            described = {field, Form::Handle, int32_t(sizeof(void*)), int32_t(sizeof(void*)), int32_t(sizeof(void*)),
                         0};
            break;
        }
        Refuse(field, record, true);
    default:
    {
        // The remaining codes are copied as they are and aligned to their own size, so an 8-byte
        // number starts at a multiple of 8.
        const int32_t size = KestromElementSizeForTypeCode(type->code, 0);
        described = {field, Form::Copy, size, size, size, 0};
    }
    }
    return described;
}

// Places the fields one after another, each at its alignment. For a Boolean, an I8 and a U1: the
// Boolean takes 0 to 3, the I8 is moved up from 4 to 8, the U1 sits at 16, and the size 17 is
// padded to 24. A class without instance fields has size 0.
NativeLayout LayoutOf(KestromClass* klass)
{
    std::vector<const KestromField*> fields;
    CollectFields(klass, fields);
    NativeLayout layout;
    for (const KestromField* field : fields)
    {
        NativeField described = Describe(field, klass);
        layout.alignment = described.nativeAlignment > layout.alignment ? described.nativeAlignment : layout.alignment;
        described.nativeOffset = AlignUp(layout.size, described.nativeAlignment);
        layout.size = described.nativeOffset + described.nativeSize;
        layout.fields.push_back(described);
    }
    // Tail padding keeps the next record aligned when several lie in a row.
    layout.size = AlignUp(layout.size, layout.alignment);
    return layout;
}

// Field offsets count from the object header, also for a value type's data.
const char* FieldsBase(const KestromClass* klass, const void* managed)
{
    // Moves the base of a value type's data 16 bytes back, so that a first field at offset 16
    // lands on the data itself. The base is only for adding offsets, not for reading. For a class,
    // managed is the object with its header.
    return static_cast<const char*>(managed) - (IsValueType(klass) ? int32_t(kKestromObjectHeaderSize) : 0);
}

// Fills a native block of at least LayoutOf(klass).size bytes. The strings and handles it creates
// belong to that block until CleanUp releases them; filling the block again before that would lose
// them, as old contents are overwritten unread.
void ToNative(KestromClass* klass, const void* managed, void* native)
{
    // Computed before the first write, so a record that cannot be marshalled throws with the
    // native block untouched.
    const NativeLayout layout = LayoutOf(klass);
    const char* from = FieldsBase(klass, managed);
    char* to = static_cast<char*>(native);
    // Also clears the padding between fields, which no field copy would set.
    std::memset(to, 0, size_t(layout.size));
    for (const NativeField& f : layout.fields)
    {
        const char* source = from + f.field->offset;
        char* target = to + f.nativeOffset;
        switch (f.form)
        {
        case Form::Copy:
            std::memcpy(target, source, size_t(f.managedSize));
            break;
        case Form::Boolean:
        {
            // A non-zero managed byte becomes exactly 1 in the native int32.
            const int32_t value = *source != 0 ? 1 : 0;
            std::memcpy(target, &value, sizeof(value));
            break;
        }
        case Form::String:
        {
            KestromString* string = *reinterpret_cast<KestromString* const*>(source);
            char* text = nullptr;
            if (string != nullptr)
            {
                const std::string utf8 = KestromStringToUTF8(string);
                // Must come from malloc, because CleanUp releases it with free. The extra byte
                // holds the terminator, so an empty string gives a one-byte block while a null
                // string stays a null pointer.
                text = static_cast<char*>(std::malloc(utf8.size() + 1));
                std::memcpy(text, utf8.c_str(), utf8.size() + 1);
            }
            std::memcpy(target, &text, sizeof(text));
            break;
        }
        case Form::Handle:
        {
            KestromObject* callback = *reinterpret_cast<KestromObject* const*>(source);
            // Each non-null reference gets a new handle; 0 stands for null, and FromNative and
            // CleanUp read it that way.
            const uintptr_t handle = callback != nullptr ? RuntimeGCHandleNew(callback, false) : 0;
            std::memcpy(target, &handle, sizeof(handle));
            break;
        }
        case Form::Record:
            // The source points at the value's data without a header, which is what FieldsBase
            // expects for a value type.
            ToNative(f.field->type->klass, source, target);
            break;
        }
    }
}

// Writes the instance fields of an existing object or value. The native block is only read, so its
// strings and handles still need CleanUp afterwards.
void FromNative(KestromClass* klass, const void* native, void* managed)
{
    const NativeLayout layout = LayoutOf(klass);
    char* to = const_cast<char*>(FieldsBase(klass, managed));
    const char* from = static_cast<const char*>(native);
    for (const NativeField& f : layout.fields)
    {
        const char* source = from + f.nativeOffset;
        char* target = to + f.field->offset;
        switch (f.form)
        {
        case Form::Copy:
            std::memcpy(target, source, size_t(f.managedSize));
            break;
        case Form::Boolean:
        {
            int32_t value = 0;
            // The whole int32 is tested, so 256, whose low byte is 0, still counts as true.
            std::memcpy(&value, source, sizeof(value));
            *target = value != 0 ? 1 : 0;
            break;
        }
        case Form::String:
        {
            const char* text = nullptr;
            std::memcpy(&text, source, sizeof(text));
            KestromString* string = KestromStringFromUTF8(text);
            std::memcpy(target, &string, sizeof(string));
            break;
        }
        case Form::Handle:
        {
            uintptr_t handle = 0;
            std::memcpy(&handle, source, sizeof(handle));
            KestromObject* callback = handle != 0 ? RuntimeGCHandleGetTarget(uint32_t(handle)) : nullptr;
            std::memcpy(target, &callback, sizeof(callback));
            break;
        }
        case Form::Record:
            FromNative(f.field->type->klass, source, target);
            break;
        }
    }
}

// Releases what ToNative put into the block, going down into nested records. Slots with plain
// numbers keep their contents.
void CleanUp(KestromClass* klass, void* native)
{
    const NativeLayout layout = LayoutOf(klass);
    char* at = static_cast<char*>(native);
    for (const NativeField& f : layout.fields)
    {
        char* slot = at + f.nativeOffset;
        if (f.form == Form::String)
        {
            char* text = nullptr;
            std::memcpy(&text, slot, sizeof(text));
            std::free(text);
            // A cleared slot makes a second CleanUp harmless, since free accepts null; handle
            // slots are cleared for the same reason.
            std::memset(slot, 0, sizeof(void*));
        }
        else if (f.form == Form::Handle)
        {
            uintptr_t handle = 0;
            std::memcpy(&handle, slot, sizeof(handle));
            if (handle != 0)
                RuntimeGCHandleFree(uint32_t(handle));
            std::memset(slot, 0, sizeof(handle));
        }
        else if (f.form == Form::Record)
        {
            CleanUp(f.field->type->klass, slot);
        }
    }
}
} // namespace

// The bytes a caller must provide for KestromMarshalToNative. Throws the marshalling exception if
// a field has no native form.
int32_t KestromNativeSize(KestromClass* klass)
{
    return LayoutOf(klass).size;
}

void KestromMarshalToNative(KestromClass* klass, const void* managed, void* native)
{
    ToNative(klass, managed, native);
}

void KestromMarshalFromNative(KestromClass* klass, const void* native, void* managed)
{
    FromNative(klass, native, managed);
}

void KestromMarshalCleanUp(KestromClass* klass, void* native)
{
    CleanUp(klass, native);
}
