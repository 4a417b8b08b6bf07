// The class library image. Every class here is defined with its parent given
// explicitly: the defaults of the definition calls read this very record.
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLibrary.h"

#include "StandIns/Kestrom/KestromAppDomain.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
// The base writer's Write (char) discards its character, so a subclass that overrides neither
// overload accepts text and produces nothing.
void WriteNothing(KestromObject*, uint16_t) {}

// Lets a subclass that overrides only Write (char) receive whole strings. The override is looked
// up once for the writer and then called for each UTF-16 unit, so a character outside the basic
// plane arrives as two calls. Null text writes nothing.
void WriteEachCharacter(KestromObject* writer, KestromString* text)
{
    if (text == nullptr)
        return;
    KestromMethod* write = RuntimeObjectGetVirtualMethod(writer, KestromCorlib().textWriterWriteChar);
    for (int32_t i = 0; i < text->length; ++i)
    {
        // A value argument is passed by its address, so the unit is copied to a local that lives
        // through the call; the callee never gets a pointer into the string.
        uint16_t character = text->chars[i];
        void* arguments[] = {&character};
        RuntimeInvokeMethod(write, writer, arguments, nullptr);
    }
}

// Console.Write: the standard output's own virtual write, when there is one.
void ConsoleWrite(KestromMethod* write, void* argument)
{
    KestromObject* out = KestromConsoleOut();
    if (out == nullptr)
        return;
    void* arguments[] = {argument};
    // The method handed in is TextWriter's own record; the lookup replaces it with the override of
    // the writer's actual class.
    RuntimeInvokeMethod(RuntimeObjectGetVirtualMethod(out, write), out, arguments, nullptr);
}

// A string is a reference, so the object pointer itself is the argument; ConsoleWriteChar passes
// the address of its value instead. ConsoleWrite hands either one on unchanged.
void ConsoleWriteString(KestromString* text)
{
    ConsoleWrite(KestromCorlib().textWriterWriteString, text);
}

void ConsoleWriteChar(uint16_t character)
{
    ConsoleWrite(KestromCorlib().textWriterWriteChar, &character);
}

// System.Object's equality is identity, and its hash the object's address: the collector never
// moves an object, so the hash stays the same for the object's life.
bool ObjectEquals(KestromObject* self, KestromObject* other)
{
    return self == other;
}

// Drops the three low address bits and keeps the low 32 bits of the rest. Address 0x7F0000001010
// shifted by 3 is 0x0FE000000202, whose low half 0x202 gives the hash 514. Distinct objects can
// share a hash, so equal hashes do not prove identity.
int32_t ObjectGetHashCode(KestromObject* self)
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(self) >> 3));
}

// Metadata type flags: 0x1 is public, 0x20 interface, 0x80 abstract and 0x100 sealed, so an
// interface is 0x1 + 0x20 + 0x80 = 0xA1. They are passed beside the kKestromClass kind bits, which
// are a separate set.
const uint32_t kPublicClass = 0x1;
const uint32_t kPublicSealed = 0x101;
const uint32_t kPublicAbstract = 0x81;
const uint32_t kPublicInterface = 0xA1;

// Defines a value type that stands for one type code. The value type parent is a parameter because
// the corlib record is still being filled and cannot be asked for it.
KestromClass* Primitive(KestromImage* image, KestromClass* valueType, const char* name, int32_t code)
{
    KestromClass* klass = KestromDefineClass(image, "System", name, valueType, kKestromClassValueType, kPublicSealed);
    // Set before the field is added: m_value is declared with this same type record, which until
    // now does not say which primitive it is.
    klass->type.code = code;
    // Void has no value, so it gets no field.
    if (code != kKestromTypeVoid)
        KestromAddField(klass, "m_value", &klass->type, 0x1);
    return klass;
}

// Adds the fields of one instantiation, whose argument gives the item type: a list of Int32 gets
// an Int32 array as _items. Flags 0x31 make _emptyArray private, static and read-only, while 0x1
// is a private instance field. The builder reads KestromCorlib(), so it may run only once Build
// has returned.
void BuildListFields(KestromClass* instance)
{
    KestromClass* item = instance->genericArguments[0];
    // Declared first, as in the class library: the items array is the second field.
    KestromAddField(instance, "_emptyArray", &KestromArrayClass(item, 1)->type, 0x31);
    KestromAddField(instance, "_items", &KestromArrayClass(item, 1)->type, 0x1);
    KestromAddField(instance, "_size", &KestromCorlib().int32Class->type, 0x1);
    KestromAddField(instance, "_version", &KestromCorlib().int32Class->type, 0x1);
}

// Keys and values get arrays of their own types. A dictionary from String to Int32 has a String
// array for _keys and an Int32 array for _values, beside the Int32 _buckets that each
// instantiation has.
void BuildDictionaryFields(KestromClass* instance)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromAddField(instance, "_buckets", &KestromArrayClass(corlib.int32Class, 1)->type, 0x1);
    KestromAddField(instance, "_keys", &KestromArrayClass(instance->genericArguments[0], 1)->type, 0x1);
    KestromAddField(instance, "_values", &KestromArrayClass(instance->genericArguments[1], 1)->type, 0x1);
    KestromAddField(instance, "_count", &corlib.int32Class->type, 0x1);
}

// System.Predicate<T>: bool Invoke (T); System.Comparison<T>: int Invoke (T, T).
void BuildPredicateInvoke(KestromClass* instance)
{
    // Points into the argument's class record, not at a copy, so that record has to live as long
    // as the delegate class does.
    KestromType* item = &instance->genericArguments[0]->type;
    // The field builder hook serves delegates too: the signature of Invoke depends on the type
    // argument, so it can be added only to an instantiation.
    KestromAddDelegateInvoke(instance, &KestromCorlib().booleanClass->type, {item});
}

void BuildComparisonInvoke(KestromClass* instance)
{
    KestromType* item = &instance->genericArguments[0]->type;
    // Both parameters share the one type record; for String this gives an Int32 Invoke that takes
    // two strings.
    KestromAddDelegateInvoke(instance, &KestromCorlib().int32Class->type, {item, item});
}

// Fills the record that KestromCorlib() hands out, and runs as the initializer of its static.
// Calling KestromCorlib() on the way would re-enter that initialization, which is undefined, so
// everything here goes through the local record. Order matters: a class must be defined before it
// serves as a parent, a field type or part of a signature.
KestromCorlibClasses* Build()
{
    KestromCorlibClasses* c = new KestromCorlibClasses();
    KestromImage* image = KestromDefineImage("mscorlib.dll");
    c->image = image;

    // The null parent is intended here: Object is the root at which walks up the parent chain end.
    c->objectClass = KestromDefineClass(image, "System", "Object", nullptr, 0, kPublicClass);
    c->objectClass->type.code = kKestromTypeObject;
    KestromClass* object = c->objectClass;
    // Object's virtual methods come before any other class copies its table; their result types
    // (object until then) are set once the primitive classes exist.
    c->objectEquals = KestromAddMethod(object, "Equals", &object->type, {&object->type}, kKestromMethodVirtual,
                                       KestromInstanceThunk<&ObjectEquals>);
    c->objectGetHashCode = KestromAddMethod(object, "GetHashCode", &object->type, {}, kKestromMethodVirtual,
                                            KestromInstanceThunk<&ObjectGetHashCode>);
    // ValueType and Enum are themselves defined without the value type kind, as in the class
    // library, where both are reference types. RuntimeClassIsValueType is false for them and true
    // for the primitives below.
    c->valueType = KestromDefineClass(image, "System", "ValueType", object, 0, kPublicAbstract);
    c->enumClass = KestromDefineClass(image, "System", "Enum", c->valueType, 0, kPublicAbstract);
    c->arrayClass = KestromDefineClass(image, "System", "Array", object, kKestromClassAbstract, kPublicAbstract);

    // The primitives come before every class with fields, because the fields and signatures that
    // follow name their type records.
    c->voidClass = Primitive(image, c->valueType, "Void", kKestromTypeVoid);
    c->booleanClass = Primitive(image, c->valueType, "Boolean", kKestromTypeBoolean);
    c->charClass = Primitive(image, c->valueType, "Char", kKestromTypeChar);
    c->sbyteClass = Primitive(image, c->valueType, "SByte", kKestromTypeI1);
    c->byteClass = Primitive(image, c->valueType, "Byte", kKestromTypeU1);
    c->int16Class = Primitive(image, c->valueType, "Int16", kKestromTypeI2);
    c->uint16Class = Primitive(image, c->valueType, "UInt16", kKestromTypeU2);
    c->int32Class = Primitive(image, c->valueType, "Int32", kKestromTypeI4);
    c->uint32Class = Primitive(image, c->valueType, "UInt32", kKestromTypeU4);
    c->int64Class = Primitive(image, c->valueType, "Int64", kKestromTypeI8);
    c->uint64Class = Primitive(image, c->valueType, "UInt64", kKestromTypeU8);
    c->singleClass = Primitive(image, c->valueType, "Single", kKestromTypeR4);
    c->doubleClass = Primitive(image, c->valueType, "Double", kKestromTypeR8);
    c->intPtrClass = Primitive(image, c->valueType, "IntPtr", kKestromTypeI);
    c->uintPtrClass = Primitive(image, c->valueType, "UIntPtr", kKestromTypeU);
    // Both methods were declared with an object result for want of these classes. Left that way,
    // their signatures would announce a reference where the functions return a bool and an int.
    c->objectEquals->returnType = &c->booleanClass->type;
    c->objectGetHashCode->returnType = &c->int32Class->type;

    // A reference class with a type code of its own. Only the first character is declared as a
    // field; the others follow it in memory, where KestromString reaches them through chars.
    c->stringClass = KestromDefineClass(image, "System", "String", object, 0, kPublicSealed);
    c->stringClass->type.code = kKestromTypeString;
    KestromAddField(c->stringClass, "m_stringLength", &c->int32Class->type, 0x1);
    KestromAddField(c->stringClass, "m_firstChar", &c->charClass->type, 0x1);

    c->typeClass = KestromDefineClass(image, "System", "Type", object, 0, kPublicClass);
    // The pointer-sized room for the KestromType that RuntimeTypeGetObject stores in the object.
    // It is written and read at a fixed offset, so a field declared ahead of this one could move
    // it away from there.
    KestromAddField(c->typeClass, "_impl", &c->intPtrClass->type, 0x1);
    c->methodInfoClass = KestromDefineClass(image, "System.Reflection", "MethodInfo", object, 0, kPublicClass);
    KestromAddField(c->methodInfoClass, "_method", &c->intPtrClass->type, 0x1);

    c->attributeClass =
        KestromDefineClass(image, "System", "Attribute", object, kKestromClassAbstract, kPublicAbstract);
    // Classes whose pointer is not kept in the record can still be reached by namespace and name
    // through the image, as RuntimeClassFromName does.
    KestromDefineClass(image, "System", "AttributeUsageAttribute", c->attributeClass, 0, kPublicSealed);
    KestromDefineClass(image, "System.Runtime.CompilerServices", "FixedBufferAttribute", c->attributeClass, 0,
                       kPublicSealed);

    c->delegateClass = KestromDefineClass(image, "System", "Delegate", object, kKestromClassAbstract, kPublicAbstract);
    // Laid out as KestromDelegate reads them.
    KestromAddField(c->delegateClass, "_target", &object->type, 0x1);
    // The order of these fields is part of the native layout: inserting or swapping one changes
    // the offsets at which the C++ struct finds the others.
    KestromAddField(c->delegateClass, "method_ptr", &c->intPtrClass->type, 0x1);
    // Declared as a plain object because array classes cannot be made yet at this point.
    KestromAddField(c->delegateClass, "delegates", &object->type, 0x1);
    c->multicastDelegateClass = KestromDefineClass(image, "System", "MulticastDelegate", c->delegateClass,
                                                   kKestromClassAbstract, kPublicAbstract);
    c->weakReferenceClass = KestromDefineClass(image, "System", "WeakReference", object, 0, kPublicClass);
    KestromAddField(c->weakReferenceClass, "m_handle", &c->intPtrClass->type, 0x1);
    // The handle is a plain IntPtr and not a managed reference, so native code has to deal with it
    // when the weak reference itself dies.
    c->weakReferenceClass->finalizer = &KestromWeakReferenceFinalize;
    // The fields add up to the 16 bytes of a GUID: 4 for _a, 2 each for _b and _c, and 8 single
    // bytes from _d to _k.
    c->guidClass = KestromDefineClass(image, "System", "Guid", c->valueType, kKestromClassValueType, kPublicSealed);
    KestromAddField(c->guidClass, "_a", &c->int32Class->type, 0x1);
    KestromAddField(c->guidClass, "_b", &c->int16Class->type, 0x1);
    KestromAddField(c->guidClass, "_c", &c->int16Class->type, 0x1);
    for (const char* name : {"_d", "_e", "_f", "_g", "_h", "_i", "_j", "_k"})
        KestromAddField(c->guidClass, name, &c->byteClass->type, 0x1);
    c->queueClass = KestromDefineClass(image, "System.Collections", "Queue", object, 0, kPublicClass);
    // The items' array, laid out as KestromQueue reads it.
    KestromAddField(c->queueClass, "_array", &object->type, 0x1);
    KestromAddField(c->queueClass, "_head", &c->int32Class->type, 0x1);
    KestromAddField(c->queueClass, "_tail", &c->int32Class->type, 0x1);
    KestromAddField(c->queueClass, "_size", &c->int32Class->type, 0x1);
    c->stackClass = KestromDefineClass(image, "System.Collections", "Stack", object, 0, kPublicClass);
    KestromAddField(c->stackClass, "_array", &object->type, 0x1);
    KestromAddField(c->stackClass, "_size", &c->int32Class->type, 0x1);
    KestromAddField(c->stackClass, "_version", &c->int32Class->type, 0x1);
    c->stringBuilderClass = KestromDefineClass(image, "System.Text", "StringBuilder", object, 0, kPublicSealed);
    // The character buffer is also declared as an object, for the same reason as the delegate list
    // above.
    KestromAddField(c->stringBuilderClass, "m_ChunkChars", &object->type, 0x1);
    KestromAddField(c->stringBuilderClass, "m_ChunkLength", &c->int32Class->type, 0x1);
    c->synchronizationContextClass =
        KestromDefineClass(image, "System.Threading", "SynchronizationContext", object, 0, kPublicClass);
    // Static classes: abstract and sealed.
    KestromDefineClass(image, "System.Threading", "Interlocked", object, kKestromClassAbstract,
                       kPublicAbstract | 0x100);
    // 0x81 | 0x100 is 0x181: public, abstract and sealed, so the class can be neither instantiated
    // nor derived from.
    KestromDefineClass(image, "System.Threading", "Volatile", object, kKestromClassAbstract, kPublicAbstract | 0x100);
    KestromClass* dateTime =
        KestromDefineClass(image, "System", "DateTime", c->valueType, kKestromClassValueType, kPublicSealed);
    KestromAddField(dateTime, "_dateData", &c->uint64Class->type, 0x1);

    c->exceptionClass = KestromDefineClass(image, "System", "Exception", object, 0, kPublicClass);
    KestromAddField(c->exceptionClass, "_message", &c->stringClass->type, 0x1);
    KestromAddField(c->exceptionClass, "_stackTraceString", &c->stringClass->type, 0x1);
    // A class can have a field of its own type here because the field holds a reference, and the
    // class record it points to already exists.
    KestromAddField(c->exceptionClass, "_innerException", &c->exceptionClass->type, 0x1);
    KestromAddField(c->exceptionClass, "_HResult", &c->int32Class->type, 0x1);
    // The parents decide which exceptions a test against a base class matches: OverflowException
    // is also an ArithmeticException, a SystemException and an Exception. Changing a parent
    // changes what handlers for the base types see.
    c->systemExceptionClass = KestromDefineClass(image, "System", "SystemException", c->exceptionClass);
    c->argumentExceptionClass = KestromDefineClass(image, "System", "ArgumentException", c->systemExceptionClass);
    // Added before the two argument exceptions below are defined, so that the parent they inherit
    // from is complete by then.
    KestromAddField(c->argumentExceptionClass, "_paramName", &c->stringClass->type, 0x1);
    c->argumentNullExceptionClass =
        KestromDefineClass(image, "System", "ArgumentNullException", c->argumentExceptionClass);
    KestromDefineClass(image, "System", "ArgumentOutOfRangeException", c->argumentExceptionClass);
    c->nullReferenceExceptionClass =
        KestromDefineClass(image, "System", "NullReferenceException", c->systemExceptionClass);
    c->invalidOperationExceptionClass =
        KestromDefineClass(image, "System", "InvalidOperationException", c->systemExceptionClass);
    KestromClass* arithmetic = KestromDefineClass(image, "System", "ArithmeticException", c->systemExceptionClass);
    c->overflowExceptionClass = KestromDefineClass(image, "System", "OverflowException", arithmetic);
    // Derives from Exception directly, so TargetInvocationException below is not a
    // SystemException.
    KestromClass* application = KestromDefineClass(image, "System", "ApplicationException", c->exceptionClass);
    c->targetInvocationExceptionClass =
        KestromDefineClass(image, "System.Reflection", "TargetInvocationException", application);
    KestromDefineClass(image, "System", "IndexOutOfRangeException", c->systemExceptionClass);
    KestromDefineClass(image, "System", "OutOfMemoryException", c->systemExceptionClass);
    KestromDefineClass(image, "System", "MissingMethodException", c->systemExceptionClass);
    KestromDefineClass(image, "System", "InvalidCastException", c->systemExceptionClass);
    KestromDefineClass(image, "System", "NotSupportedException", c->systemExceptionClass);
    KestromDefineClass(image, "System", "NotImplementedException", c->systemExceptionClass);
    c->formatExceptionClass = KestromDefineClass(image, "System", "FormatException", c->systemExceptionClass);
    // What a dictionary's indexer raises for a key it lacks.
    KestromDefineClass(image, "System.Collections.Generic", "KeyNotFoundException", c->systemExceptionClass);
    // What the file functions and the XML document reader raise.
    KestromClass* io = KestromDefineClass(image, "System.IO", "IOException", c->systemExceptionClass);
    KestromDefineClass(image, "System.IO", "FileNotFoundException", io);
    KestromDefineClass(image, "System.Xml", "XmlException", c->systemExceptionClass);
    KestromDefineClass(image, "System.Xml.XPath", "XPathException", c->systemExceptionClass);

    KestromType* boolean = &c->booleanClass->type;
    KestromType* objectType = &object->type;
    KestromType* voidType = &c->voidClass->type;
    // Marks a slot without a body, which is why these methods are added with a null function. They
    // can be called only through the virtual lookup that finds an implementing class's method.
    const uint32_t interfaceMethod = kKestromMethodVirtual | kKestromMethodAbstract;
    // Interfaces are given no parent, so a walk up from one does not arrive at Object.
    c->ienumerator = KestromDefineClass(image, "System.Collections", "IEnumerator", nullptr,
                                        kKestromClassInterface | kKestromClassAbstract, kPublicInterface);
    KestromAddMethod(c->ienumerator, "MoveNext", boolean, {}, interfaceMethod, nullptr);
    KestromAddMethod(c->ienumerator, "get_Current", objectType, {}, interfaceMethod, nullptr);
    KestromAddMethod(c->ienumerator, "Reset", voidType, {}, interfaceMethod, nullptr);
    c->idisposable = KestromDefineClass(image, "System", "IDisposable", nullptr,
                                        kKestromClassInterface | kKestromClassAbstract, kPublicInterface);
    KestromAddMethod(c->idisposable, "Dispose", voidType, {}, interfaceMethod, nullptr);
    c->streamClass = KestromDefineClass(image, "System.IO", "Stream", object, kKestromClassAbstract, kPublicAbstract);
    KestromImplementInterface(c->streamClass, c->idisposable);
    // The methods that Stream declares here are all abstract: it offers no default behaviour, and
    // a concrete stream has to supply each one.
    KestromAddMethod(c->streamClass, "get_CanRead", boolean, {}, interfaceMethod, nullptr);
    KestromAddMethod(c->streamClass, "get_CanSeek", boolean, {}, interfaceMethod, nullptr);
    KestromAddMethod(c->streamClass, "get_Length", &c->int64Class->type, {}, interfaceMethod, nullptr);
    KestromAddMethod(c->streamClass, "Read", &c->int32Class->type,
                     // The buffer (a byte array) as an object: array classes are made after the library.
                     {objectType, &c->int32Class->type, &c->int32Class->type},
                     interfaceMethod, nullptr);
    // The second parameter is a plain Int32, since this image defines no enum for the origin of a
    // seek.
    KestromAddMethod(c->streamClass, "Seek", &c->int64Class->type, {&c->int64Class->type, &c->int32Class->type},
                     interfaceMethod, nullptr);
    // IList and IDictionary declare no methods here. They serve type tests, such as
    // RuntimeClassIsSubclassOf with interfaces checked: ArrayList and List`1 carry the first,
    // Hashtable and Dictionary`2 the second.
    KestromClass* ilist = KestromDefineClass(image, "System.Collections", "IList", nullptr,
                                             kKestromClassInterface | kKestromClassAbstract, kPublicInterface);
    KestromClass* idictionary = KestromDefineClass(image, "System.Collections", "IDictionary", nullptr,
                                                   kKestromClassInterface | kKestromClassAbstract, kPublicInterface);
    KestromClass* arrayList = KestromDefineClass(image, "System.Collections", "ArrayList", object, 0, kPublicClass);
    KestromImplementInterface(arrayList, ilist);
    KestromClass* hashtable = KestromDefineClass(image, "System.Collections", "Hashtable", object, 0, kPublicClass);
    KestromImplementInterface(hashtable, idictionary);

    // A text writer writes a string character by character unless a subclass writes it whole.
    c->textWriterClass =
        KestromDefineClass(image, "System.IO", "TextWriter", object, kKestromClassAbstract, kPublicAbstract);
    // Both overloads are called Write and differ only in their parameter, so a lookup by name
    // alone could not tell them apart. Their records are kept for the console functions and for
    // WriteEachCharacter.
    c->textWriterWriteChar = KestromAddMethod(c->textWriterClass, "Write", voidType, {&c->charClass->type},
                                              kKestromMethodVirtual, KestromInstanceThunk<&WriteNothing>);
    c->textWriterWriteString = KestromAddMethod(c->textWriterClass, "Write", voidType, {&c->stringClass->type},
                                                kKestromMethodVirtual, KestromInstanceThunk<&WriteEachCharacter>);

    // The console: a static class (abstract and sealed).
    c->consoleClass =
        KestromDefineClass(image, "System", "Console", object, kKestromClassAbstract, kPublicAbstract | kPublicSealed);
    // Flags 0x11 are private and static, so the value lives in the class's static data, where
    // ConsoleOutField finds it by this record's offset.
    c->consoleOut = KestromAddField(c->consoleClass, "s_out", &c->textWriterClass->type, 0x11);
    KestromAddMethod(c->consoleClass, "get_Out", &c->textWriterClass->type, {}, kKestromMethodStatic,
                     KestromStaticThunk<&KestromConsoleOut>);
    KestromAddMethod(c->consoleClass, "SetOut", voidType, {&c->textWriterClass->type}, kKestromMethodStatic,
                     KestromStaticThunk<&KestromConsoleSetOut>);
    KestromAddMethod(c->consoleClass, "Write", voidType, {&c->stringClass->type}, kKestromMethodStatic,
                     KestromStaticThunk<&ConsoleWriteString>);
    KestromAddMethod(c->consoleClass, "Write", voidType, {&c->charClass->type}, kKestromMethodStatic,
                     KestromStaticThunk<&ConsoleWriteChar>);

    // The application domain (KestromAppDomain.h) and its unhandled-exception event.
    c->unhandledExceptionEventArgsClass =
        KestromDefineClass(image, "System", "UnhandledExceptionEventArgs", object, 0, kPublicClass);
    KestromAddField(c->unhandledExceptionEventArgsClass, "m_Exception", objectType, 0x1);
    KestromAddField(c->unhandledExceptionEventArgsClass, "m_IsTerminating", boolean, 0x1);
    c->unhandledExceptionEventHandlerClass = KestromDefineClass(image, "System", "UnhandledExceptionEventHandler",
                                                                c->multicastDelegateClass, 0, kPublicSealed);
    // The handler's Invoke takes the sender and the event arguments, so it is added only after the
    // arguments class exists.
    KestromAddDelegateInvoke(c->unhandledExceptionEventHandlerClass, voidType,
                             {objectType, &c->unhandledExceptionEventArgsClass->type});
    c->appDomainClass = KestromDefineClass(image, "System", "AppDomain", object, 0, kPublicSealed);
    c->appDomainUnhandledException =
        KestromAddField(c->appDomainClass, "UnhandledException", &c->unhandledExceptionEventHandlerClass->type, 0x1);
    // Static (0x11), one slot for the class, whereas the UnhandledException field above is an
    // instance field (0x1) that holds the handlers of one domain object.
    c->appDomainCurrent = KestromAddField(c->appDomainClass, "s_CurrentDomain", &c->appDomainClass->type, 0x11);
    KestromAddMethod(c->appDomainClass, "get_CurrentDomain", &c->appDomainClass->type, {}, kKestromMethodStatic,
                     KestromStaticThunk<&KestromAppDomainCurrent>);
    KestromAddMethod(c->appDomainClass, "add_UnhandledException", voidType,
                     {&c->unhandledExceptionEventHandlerClass->type}, 0,
                     KestromInstanceThunk<&KestromAppDomainAddUnhandledException>);
    KestromAddMethod(c->appDomainClass, "remove_UnhandledException", voidType,
                     {&c->unhandledExceptionEventHandlerClass->type}, 0,
                     KestromInstanceThunk<&KestromAppDomainRemoveUnhandledException>);

    // The suffix in the name is the number of type parameters and agrees with the count set below.
    // The definition itself gets no fields: their types depend on the arguments, so the builder
    // adds them to each instantiation.
    c->genericList = KestromDefineClass(image, "System.Collections.Generic", "List`1", object,
                                        kKestromClassGenericDefinition, kPublicClass);
    c->genericList->genericParameterCount = 1;
    c->genericList->genericFieldBuilder = &BuildListFields;
    KestromImplementInterface(c->genericList, ilist);
    c->genericDictionary = KestromDefineClass(image, "System.Collections.Generic", "Dictionary`2", object,
                                              kKestromClassGenericDefinition, kPublicClass);
    c->genericDictionary->genericParameterCount = 2;
    c->genericDictionary->genericFieldBuilder = &BuildDictionaryFields;
    KestromImplementInterface(c->genericDictionary, idictionary);
    // The multicast delegate parent makes each instantiation a delegate class; its builder then
    // supplies Invoke, not fields.
    c->genericPredicate = KestromDefineClass(image, "System", "Predicate`1", c->multicastDelegateClass,
                                             kKestromClassGenericDefinition, kPublicSealed);
    c->genericPredicate->genericParameterCount = 1;
    c->genericPredicate->genericFieldBuilder = &BuildPredicateInvoke;
    c->genericComparison = KestromDefineClass(image, "System", "Comparison`1", c->multicastDelegateClass,
                                              kKestromClassGenericDefinition, kPublicSealed);
    c->genericComparison->genericParameterCount = 1;
    c->genericComparison->genericFieldBuilder = &BuildComparisonInvoke;
    return c;
}
} // namespace

// The first call runs Build, and C++ makes other threads wait until it has finished, so no caller
// on another thread sees a half-filled record. The record is never deleted, so references to it
// stay valid through program exit.
const KestromCorlibClasses& KestromCorlib()
{
    static const KestromCorlibClasses* classes = Build();
    return *classes;
}

namespace
{
// Gives the s_out slot itself by reference, so reading and replacing the writer share one place.
// The address is worked out on each call from the class's static data and the field's offset.
KestromObject*& ConsoleOutField()
{
    const KestromCorlibClasses& c = KestromCorlib();
    return *reinterpret_cast<KestromObject**>(static_cast<char*>(c.consoleClass->staticData) + c.consoleOut->offset);
}
} // namespace

// Null until a writer has been set, a case that ConsoleWrite checks for.
KestromObject* KestromConsoleOut()
{
    return ConsoleOutField();
}

// A writer can be replaced but not cleared through this call. The check relies on the throw not
// returning: otherwise the null would be stored after all.
void KestromConsoleSetOut(KestromObject* writer)
{
    if (writer == nullptr)
        KestromThrowCorlib("ArgumentNullException", "Value cannot be null.");
    ConsoleOutField() = writer;
}

// The fallback for type records that carry no class of their own, used by RuntimeClassFromType. It
// covers only codes that stand for exactly one library class.
KestromClass* KestromCorlibClassForTypeCode(int32_t code)
{
    const KestromCorlibClasses& c = KestromCorlib();
    switch (code)
    {
    case kKestromTypeVoid:
        return c.voidClass;
    case kKestromTypeBoolean:
        return c.booleanClass;
    case kKestromTypeChar:
        return c.charClass;
    case kKestromTypeI1:
        return c.sbyteClass;
    case kKestromTypeU1:
        return c.byteClass;
    case kKestromTypeI2:
        return c.int16Class;
    case kKestromTypeU2:
        return c.uint16Class;
    case kKestromTypeI4:
        return c.int32Class;
    case kKestromTypeU4:
        return c.uint32Class;
    case kKestromTypeI8:
        return c.int64Class;
    case kKestromTypeU8:
        return c.uint64Class;
    case kKestromTypeR4:
        return c.singleClass;
    case kKestromTypeR8:
        return c.doubleClass;
    case kKestromTypeString:
        return c.stringClass;
    // The pointer-sized integers have codes of their own and are not folded into Int32 or Int64,
    // so IntPtr keeps its identity whatever the platform's pointer width.
    case kKestromTypeI:
        return c.intPtrClass;
    case kKestromTypeU:
        return c.uintPtrClass;
    case kKestromTypeObject:
        return c.objectClass;
    // Any other code does not identify a class by itself, so the caller gets null and has to
    // handle it.
    default:
        return nullptr;
    }
}
