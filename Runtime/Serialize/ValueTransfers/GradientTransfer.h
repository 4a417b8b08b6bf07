#pragma once
// "GradientNEW" version 2: eight float colour keys, the colour and alpha key
// times, the mode and the two key counts, then alignment; every field carries
// meta flags 1. Version 1 data stores the keys as packed colours.
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"

template <> struct SerializeTraits<Gradient> : SerializeTraitsForValueType<Gradient, 168>
{
    static const char* GetTypeString(const Gradient* = nullptr) { return "GradientNEW"; }
    template <class V> static void Transfer(Gradient& data, V& transfer)
    {
        static const char* const kKeyNames[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[8] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                       "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[8] = {"atime0", "atime1", "atime2", "atime3",
                                                       "atime4", "atime5", "atime6", "atime7"};
        transfer.SetVersion(2);
        if (transfer.IsVersionAtMost(1))
        {
            for (int i = 0; i < 8; ++i)
            {
                PackedColorRGBA packed = PackedColorRGBA::FromColorRGBA(data.m_Keys[i]);
                transfer.Transfer(packed, kKeyNames[i], kFieldHiddenFlag);
                if (transfer.DidReadLastProperty())
                    data.m_Keys[i] =
                        ColorRGBA(packed.r / 255.0f, packed.g / 255.0f, packed.b / 255.0f, packed.a / 255.0f);
            }
        }
        else
        {
            for (int i = 0; i < 8; ++i)
                transfer.Transfer(data.m_Keys[i], kKeyNames[i], kFieldHiddenFlag);
        }
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimeNames[i], kFieldHiddenFlag);
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimeNames[i], kFieldHiddenFlag);
        transfer.Transfer(data.m_Mode, "m_Mode", kFieldHiddenFlag);
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys", kFieldHiddenFlag);
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys", kFieldHiddenFlag);
        transfer.Align();
        if constexpr (V::IsReading())
            data.ValidateAfterRead();
    }
};
