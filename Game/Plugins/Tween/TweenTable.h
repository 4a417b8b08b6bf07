#pragma once
// Reading and writing a tween's argument table by key text: a present key is unboxed to exactly the
// type asked (null raises NullReferenceException, another type InvalidCastException).
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace TweenTable
{
inline bool Has(const ManagedHashtable* table, const char* key)
{
    return table->ContainsKey(key);
}
template <class T> T Read(const ManagedHashtable* table, const char* key)
{
    return ManagedUnbox<T>(table->get_Item(key));
}
template <class T> T ReadOr(const ManagedHashtable* table, const char* key, T fallback)
{
    return Has(table, key) ? Read<T>(table, key) : fallback;
}
template <class T> void Write(ManagedHashtable* table, const char* key, T value)
{
    table->set_Item(key, ManagedBox(value));
}
inline void WriteText(ManagedHashtable* table, const char* key, const char* text)
{
    table->set_Item(key, ManagedStringObject(KestromStringFromUTF8(text)));
}
// The text under the key: null when absent; another type raises InvalidCastException.
inline KestromString* ReadText(const ManagedHashtable* table, const char* key)
{
    KestromObject* value = table->get_Item(key);
    if (value != nullptr && ManagedAsString(value) == nullptr)
        ManagedRaiseUnboxFailure(value, KestromCorlib().stringClass);
    return ManagedAsString(value);
}
inline void LogError(const char* text)
{
    OrvixEngine::Debug::LogErrorMessage(ManagedStringObject(KestromStringFromUTF8(text)));
}
inline void LogWarning(const char* text)
{
    OrvixEngine::Debug::LogWarningMessage(ManagedStringObject(KestromStringFromUTF8(text)));
}
} // namespace TweenTable
