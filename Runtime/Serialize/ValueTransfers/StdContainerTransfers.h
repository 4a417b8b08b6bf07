/*
 * Gives standard containers the traits the transfer code looks up by type. Vectors take theirs
 * from the base shared with other array types, while maps and sets go through a common associative
 * base that leaves the element work to the transfer object and then aligns. The pair traits
 * combine those of their two members, and a map picks them up because its elements are pairs.
 */
#pragma once
// Standard containers: std::vector as "vector", std::pair as "pair" ("first",
// "second"), std::map as "map" of pairs and std::set as "set"; each container
// is an "Array" of its elements, aligned to 4 after it.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

template <class T, class A> struct SerializeTraits<std::vector<T, A>> : SerializeTraitsForVector<std::vector<T, A>>
{
};

template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString(const std::pair<First, Second>* = nullptr) { return "pair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences =
        SerializeTraits<First>::kMightContainReferences || SerializeTraits<Second>::kMightContainReferences;
    static constexpr bool kAllowTypeMismatch = true;
    // The members are stored one after the other, so their minimums add up: a pair of two
    // core::string values needs at least 4 + 4 = 8 bytes.
    static constexpr uint32_t kMinStreamSize =
        SerializeTraits<First>::kMinStreamSize + SerializeTraits<Second>::kMinStreamSize;
    template <class V> static void Transfer(std::pair<First, Second>& data, V& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Elements are transferred as the non-const value type.
template <class C, class Element> struct SerializeTraitsForAssociative
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = SerializeTraits<Element>::kMightContainReferences;
    static constexpr bool kAllowTypeMismatch = true;
    // Stays 4 whatever the element type, since an empty container holds no elements to add to it.
    static constexpr uint32_t kMinStreamSize = 4;
    template <class V> static void Transfer(C& data, V& transfer)
    {
        transfer.template TransferAssociativeContainer<Element>(data);
        transfer.Align();
    }
};

// The element is pair<K, T> rather than the map's own pair<const K, T>, whose const key could not
// be read into.
template <class K, class T, class Less, class A>
struct SerializeTraits<std::map<K, T, Less, A>>
    : SerializeTraitsForAssociative<std::map<K, T, Less, A>, std::pair<K, T>>
{
    static const char* GetTypeString(const std::map<K, T, Less, A>* = nullptr) { return "map"; }
};

template <class K, class Less, class A>
struct SerializeTraits<std::set<K, Less, A>> : SerializeTraitsForAssociative<std::set<K, Less, A>, K>
{
    static const char* GetTypeString(const std::set<K, Less, A>* = nullptr) { return "set"; }
};
