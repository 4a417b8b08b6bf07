#pragma once
// How a serialized class plugs its one transfer function into the five
// transfer entry points of Object. In the class body:
//     DECLARE_OBJECT_SERIALIZE()   (ObjectSerializeDeclaration.h is enough there)
// and in the class's .cpp, after the Transfer template's definition:
//     IMPLEMENT_OBJECT_SERIALIZE(MyClass)
// The template is instantiated there once per visitor, so a derived class can
// call its base's Transfer(transfer) without seeing its definition. Type trees and
// safe reads wrap the fields in a root named "Base" typed with the registered
// class name; binary and remap visitors transfer the fields directly.
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

#define ENGINE_IMPLEMENT_TRANSFER_ENTRY(TYPE, VISITOR, ENTRY)                                                          \
    void TYPE::ENTRY(VISITOR& transfer)                                                                                \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }
#define IMPLEMENT_OBJECT_SERIALIZE(TYPE)                                                                               \
    INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TYPE)                                                                        \
    ENGINE_FOR_EACH_TRANSFER_VISITOR(ENGINE_IMPLEMENT_TRANSFER_ENTRY, TYPE)
