#pragma once
// What every transfer visitor shares: its transfer flags, the caller's user
// data, and the answers a visitor gives when it ignores a part of the contract
// (versions, alignment, extra meta flags). Each visitor names its kind through
// constexpr queries, so transfer functions can branch at compile time.
#include <cstdint>

#include "Runtime/Serialize/Transfer/TransferFlags.h"

class TransferBase
{
public:
    explicit TransferBase(TransferInstructionFlags flags = 0, void* userData = nullptr)
        : m_Flags(flags), m_UserData(userData)
    {
    }

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    bool HasFlag(TransferInstructionFlags flag) const { return (m_Flags & flag) != 0; }
    void* GetUserData() const { return m_UserData; }
    // An owner that reads a part of itself into its own memory points the visitor at it meanwhile.
    void SetUserData(void* userData) { m_UserData = userData; }
    bool NeedsFileReferences() const { return HasFlag(kTransferFileReferences); }
    bool ConvertEndianness() const { return HasFlag(kTransferSwapEndianness); }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTreeBuild() { return false; }
    static constexpr bool IsSafeRead() { return false; }
    static constexpr bool IsRemap() { return false; }

    // Versions matter only to readers of older data; data of the running layout
    // is current, so the version queries below answer about old data only:
    // branch on IsCurrentVersion() or IsVersionAtMost(oldVersion).
    void SetVersion(int) {}
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int) const { return false; }
    bool IsVersionAtMost(int) const { return false; }

    void Align() {}
    // Extra meta flags on the field being transferred (type trees keep them).
    void AddMetaFlag(TransferMetaFlags) {}
    // Whether the last field asked for was found and read.
    bool DidReadLastProperty() const { return false; }

protected:
    TransferInstructionFlags m_Flags;
    void* m_UserData;
};
