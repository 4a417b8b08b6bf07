#pragma once
// The declaration half of an object class's serialization, for class headers:
// the visitors are only named here, so a header that declares a serialized
// class does not pull in the visitors themselves. The .cpp implements the class
// with IMPLEMENT_OBJECT_SERIALIZE (ObjectTransferMacros.h).

// The transfer visitors, listed once: X(ARG, visitor class, Object's entry point for it). The
// declarations, the instantiations and the entry points of every serialized class are generated
// from this list, and Object's own entry points are checked against it, so adding a visitor is one
// line here plus its entry point in Object.
#define ENGINE_FOR_EACH_TRANSFER_VISITOR(X, ARG)                                                                       \
    X(ARG, BinaryWriteTransfer, TransferBinaryWrite)                                                                   \
    X(ARG, BinaryReadTransfer, TransferBinaryRead)                                                                     \
    X(ARG, InstanceIDRemapTransfer, TransferInstanceIDRemap)                                                           \
    X(ARG, TypeTreeBuildTransfer, TransferTypeTreeBuild)                                                               \
    X(ARG, SafeReadTransfer, TransferSafeRead)

#define ENGINE_DECLARE_TRANSFER_VISITOR_CLASS(ARG, VISITOR, ENTRY) class VISITOR;
ENGINE_FOR_EACH_TRANSFER_VISITOR(ENGINE_DECLARE_TRANSFER_VISITOR_CLASS, )
#undef ENGINE_DECLARE_TRANSFER_VISITOR_CLASS

#define ENGINE_DECLARE_TRANSFER_ENTRY(ARG, VISITOR, ENTRY) void ENTRY(VISITOR& transfer) override;
#define DECLARE_OBJECT_SERIALIZE()                                                                                     \
public:                                                                                                                \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                                       \
    ENGINE_FOR_EACH_TRANSFER_VISITOR(ENGINE_DECLARE_TRANSFER_ENTRY, )

// A value type (not an object) whose transfer template is defined in its .cpp
// and instantiated there once per visitor.
#define ENGINE_INSTANTIATE_TRANSFER(TYPE, VISITOR, ENTRY) template void TYPE::Transfer<VISITOR>(VISITOR&);
#define INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TYPE) ENGINE_FOR_EACH_TRANSFER_VISITOR(ENGINE_INSTANTIATE_TRANSFER, TYPE)
