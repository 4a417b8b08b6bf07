#pragma once
// The engine's output textures for the kit: where in an engine texture's pixel memory one system's
// output goes, in which kit format and with which row pitch. The kit releases them with the system's
// solution space; a texture's release frees its updater too.
#include <cstdint>

#include "StandIns/GIKit/EnlightenOutput.h"

class OrvixGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    OrvixGPUTextureUpdater(int32_t kitFormat, int32_t rowPitch, void* destination, int32_t width, int32_t height,
                           int32_t colorSpace, int32_t outputKind)
        : m_KitFormat(kitFormat), m_RowPitch(rowPitch), m_Width(width), m_Height(height), m_Destination(destination),
          m_ColorSpace(colorSpace), m_OutputKind(outputKind)
    {
    }

    void Release() override;
    void* GetDestination() override { return m_Destination; }
    int32_t GetRowPitch() override { return m_RowPitch; }
    int32_t GetSlicePitch() override { return 0; }
    int32_t GetSliceCount() override { return 1; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Lock() override {}
    void Unlock() override {}
    bool HasFormat(int32_t kitFormat) override { return kitFormat == m_KitFormat; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetColorSpace() const { return m_ColorSpace; }
    int32_t GetOutputKind() const { return m_OutputKind; }

private:
    ~OrvixGPUTextureUpdater() override = default;

    int32_t m_KitFormat;
    int32_t m_RowPitch;
    int32_t m_Width;
    int32_t m_Height;
    void* m_Destination;
    int32_t m_ColorSpace;
    int32_t m_OutputKind;
};

class OrvixGPUTexture : public Enlighten::IGpuTexture
{
public:
    explicit OrvixGPUTexture(OrvixGPUTextureUpdater* updater) : m_Updater(updater) {}

    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    ~OrvixGPUTexture() override = default;
    OrvixGPUTextureUpdater* m_Updater;
};

// In kit memory; null when the allocation fails.
OrvixGPUTextureUpdater* CreateOrvixGPUTextureUpdater(int32_t kitFormat, int32_t rowPitch, void* destination,
                                                     int32_t width, int32_t height, int32_t colorSpace,
                                                     int32_t outputKind);
// Takes the updater; null for a null updater, and when its own allocation fails (the updater is
// released then, so that nothing is left behind).
OrvixGPUTexture* CreateOrvixGPUTexture(OrvixGPUTextureUpdater* updater);
