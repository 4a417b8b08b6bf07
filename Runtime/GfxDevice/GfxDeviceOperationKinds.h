#pragma once
// Takes apart the kind of a device operation (GfxDeviceOperations.def), so that a
// consumer can give each kind its own macro.

// GFX_WITH_KIND(PREFIX_, kind, more...) calls PREFIX_<Kind>(kind's arguments..., more...);
// Query and Local have no arguments of their own: PREFIX_Query(more...).
#define GFX_WITH_KIND(prefix, kind, ...) GFX_WITH_KIND_SPLIT(prefix, GFX_KIND_ARGS_##kind, __VA_ARGS__)
#define GFX_WITH_KIND_SPLIT(prefix, kindArgs, ...) GFX_WITH_KIND_CALL(prefix, kindArgs, __VA_ARGS__)
#define GFX_WITH_KIND_CALL(prefix, kind, ...) prefix##kind(__VA_ARGS__)

#define GFX_KIND_ARGS_Command(...) Command, __VA_ARGS__
#define GFX_KIND_ARGS_Custom(...) Custom, __VA_ARGS__
#define GFX_KIND_ARGS_Create(...) Create, __VA_ARGS__
#define GFX_KIND_ARGS_Reserved(...) Reserved, __VA_ARGS__
#define GFX_KIND_ARGS_ByHand(...) ByHand, __VA_ARGS__
#define GFX_KIND_ARGS_Query Query
#define GFX_KIND_ARGS_Local Local

// The operation's parameters after a leading argument: GFX_VA_TAIL (a, b) is ", a, b".
#define GFX_VA_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

// A backend declares the non-pure operations it provides from the list: it marks each
// with `#define <PREFIX><Operation> GFX_OWN` and declares with
// GFX_IF_OWN(<PREFIX>##name, declaration), which keeps the declaration of marked names only.
#define GFX_OWN ~, 1
#define GFX_IF_OWN(marker, ...) GFX_IF_OWN_FLAG(GFX_OWN_TEST(marker), __VA_ARGS__)
#define GFX_OWN_TEST(...) GFX_OWN_SECOND(__VA_ARGS__, 0, ~)
#define GFX_OWN_SECOND(first, second, ...) second
#define GFX_IF_OWN_FLAG(flag, ...) GFX_IF_OWN_CALL(flag, __VA_ARGS__)
#define GFX_IF_OWN_CALL(flag, ...) GFX_IF_OWN_##flag(__VA_ARGS__)
#define GFX_IF_OWN_1(...) __VA_ARGS__
#define GFX_IF_OWN_0(...)
// The other way round: keeps the text for names that are not marked.
#define GFX_IF_NOT_OWN(marker, ...) GFX_IF_NOT_OWN_FLAG(GFX_OWN_TEST(marker), __VA_ARGS__)
#define GFX_IF_NOT_OWN_FLAG(flag, ...) GFX_IF_NOT_OWN_CALL(flag, __VA_ARGS__)
#define GFX_IF_NOT_OWN_CALL(flag, ...) GFX_IF_NOT_OWN_##flag(__VA_ARGS__)
#define GFX_IF_NOT_OWN_1(...)
#define GFX_IF_NOT_OWN_0(...) __VA_ARGS__
