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

#define IMPLEMENT_OBJECT_SERIALIZE(TYPE)                                                                               \
    INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TYPE)                                                                        \
    void TYPE::TransferBinaryWrite(BinaryWriteTransfer& transfer)                                                      \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }                                                                                                                  \
    void TYPE::TransferBinaryRead(BinaryReadTransfer& transfer)                                                        \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }                                                                                                                  \
    void TYPE::TransferInstanceIDRemap(InstanceIDRemapTransfer& transfer)                                              \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }                                                                                                                  \
    void TYPE::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)                                                  \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }                                                                                                                  \
    void TYPE::TransferSafeRead(SafeReadTransfer& transfer)                                                            \
    {                                                                                                                  \
        transfer.TransferRoot(*this, GetTypeRecord()->className);                                                      \
    }
