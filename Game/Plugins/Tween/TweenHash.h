#pragma once
// A script's argument table written inline, as the launchers take it:
// TweenHash("location", Vector3{3, 0, 0}, "duration", 2.0f, "repeat", TweenRepeat::Reverse). Texts
// become managed strings, engine objects pass as they are and plain values are boxed; the table is
// built by TweenEngine::BuildArgumentTable, so its checks hold.
#include <type_traits>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace TweenHashing
{
inline KestromObject* AsArgument(const char* text)
{
    return ManagedStringObject(KestromStringFromUTF8(text));
}
template <class T> KestromObject* AsArgument(T value)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<KestromArray, std::remove_pointer_t<T>>)
        return ManagedArrayObject(value);
    else if constexpr (std::is_pointer_v<T>)
    {
        static_assert(std::is_base_of_v<KestromObject, std::remove_pointer_t<T>>, "a managed object");
        return value;
    }
    else
        return ManagedBox(value);
}
} // namespace TweenHashing

template <class... Items> ManagedHashtable* TweenHash(Items... items)
{
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(sizeof...(Items));
    size_t at = 0;
    ((arguments->Elements()[at++] = TweenHashing::AsArgument(items)), ...);
    return TweenEngine::BuildArgumentTable(arguments);
}
