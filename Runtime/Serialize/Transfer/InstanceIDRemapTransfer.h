#pragma once
// Visits every object reference of an object: each one is handed, with the
// meta flags of the fields around it, to a GenerateIDFunctor whose answer
// replaces the reference when writing back. Values that cannot hold references
// are not entered at all.
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

struct ObjectTypeInfo;

class InstanceIDRemapTransfer : public TransferBase
{
public:
    InstanceIDRemapTransfer(GenerateIDFunctor* functor, bool writeBack, TransferInstructionFlags flags = 0,
                            void* userData = nullptr);

    static constexpr bool IsRemap() { return true; }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMightContainReferences)
        {
            if (metaFlags == 0)
                SerializeTraits<T>::Transfer(data, *this);
            else
            {
                PushMetaFlag(metaFlags);
                SerializeTraits<T>::Transfer(data, *this);
                PopMetaFlag();
            }
        }
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <class T> void TransferRoot(T& object, const char*) { object.Transfer(*this); }
    template <class T> void TransferBasicData(T&) {}

    template <class C> void TransferSTLStyleArray(C& data, TransferMetaFlags = 0)
    {
        typedef typename C::value_type Element;
        if constexpr (SerializeTraits<Element>::kMightContainReferences)
            for (Element& element : data)
                SerializeTraits<Element>::Transfer(element, *this);
    }
    // Keys of ordered containers cannot change in place; only mapped values are visited.
    template <class Element, class C> void TransferAssociativeContainer(C& data, TransferMetaFlags = 0)
    {
        if constexpr (SerializeTraits<Element>::kMightContainReferences)
            for (auto& element : data)
                VisitAssociativeElement(element);
    }

    void TransferTypelessData(uint32_t&, const char*, TransferMetaFlags = 0) {}
    void TransferTypelessDataBytes(uint32_t, const void*) {}

    // One reference: asks the functor and stores its answer when writing back. A typed reference
    // names the class it must point to, which the functor may ask for while it answers.
    void RemapInstanceID(int32_t& instanceID, const ObjectTypeInfo* referenceType = nullptr)
    {
        m_ReferenceType = referenceType;
        const int32_t answer = m_Functor->GenerateInstanceID(instanceID, m_MetaFlags);
        m_ReferenceType = nullptr;
        if (m_WriteBack)
            instanceID = answer;
    }
    // The class the reference being remapped must point to; null when its visitor does not say.
    const ObjectTypeInfo* GetReferenceType() const { return m_ReferenceType; }

    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    TransferMetaFlags GetMetaFlags() const { return m_MetaFlags; }
    GenerateIDFunctor* GetFunctor() const { return m_Functor; }
    bool IsWritingBack() const { return m_WriteBack; }

private:
    template <class K, class V> void VisitAssociativeElement(std::pair<const K, V>& element)
    {
        SerializeTraits<V>::Transfer(element.second, *this);
    }
    template <class K> void VisitAssociativeElement(const K&) {}

    GenerateIDFunctor* m_Functor;
    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    TransferMetaFlags m_MetaFlags;
    const ObjectTypeInfo* m_ReferenceType;
    bool m_WriteBack;
};
