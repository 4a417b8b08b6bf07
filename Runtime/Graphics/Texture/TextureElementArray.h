#pragma once
// The shape the array and volume texture kinds share: one owned block of
// elements (layers or the volume) one after the other, each with its mips; the
// stored layout check when reading, the upload tail, unload and reload, and
// the streamed upload. Each kind keeps its own creation rules, device upload
// and serialized form.
#include <cstdint>

#include "Runtime/Graphics/Texture/Texture.h"

class TextureElementArray : public Texture
{
public:
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDepth() const { return m_Depth; }
    int GetImageCount() const override { return m_Depth; }
    int GetTextureFormat() const { return m_Format; }
    bool IsReadable() const override { return m_IsReadable; }
    bool IsReloadable() const override { return m_Data != nullptr || CanReloadFromDisk(); }
    int64_t GetExtraMemoryBytes() const override { return int64_t(m_DataSize); }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageView& destination, int blitMode, bool chooseMip, int imageIndex) const override;
    void AwakeAfterLoad(int32_t mode) override;
    void PrepareOnLoadThread() override;
    void CleanupBeforeDestroy() override;
    void SetDefaultValues() override;

    virtual void UploadTexture() = 0;
    virtual void RebuildMipMap() = 0;
    void Apply(bool updateMipmaps);
    void DeleteGPUTexture();

    uint8_t* GetData() const { return m_Data; }
    uint64_t GetDataSize() const { return m_DataSize; }
    uint64_t GetElementSize() const { return m_ElementSize; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetReadable(bool readable) { m_IsReadable = readable; }

protected:
    TextureElementArray(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~TextureElementArray() override;

    // The mip chain size functions count in 32 bits: a stored element whose chain could not be
    // counted there is refused before they are asked (a whole block stays below 2 GB anyway).
    static bool IsElementChainCountable(int width, int height, int format, int mipCount);
    // data size + spare bytes, filled with fill (none when negative); null on failure.
    static uint8_t* AllocateBlock(uint64_t bytes, size_t spareBytes, int fill);
    void FreeData();
    // Frees the old block and device texture, then takes the new block.
    void AdoptData(uint8_t* data, uint64_t dataSize, uint64_t elementSize);
    // Creation's end: a block of dataSize (+ spare) filled with fill replaces the old one
    // and the shape is stored; false, changing nothing, when it cannot be allocated.
    bool CreateBlock(int width, int height, int depth, int format, int mipCount, uint64_t dataSize,
                     uint64_t elementSize, size_t spareBytes, int fill);
    bool FailCreation(const core::string& message) const;
    // A creation argument between 1 and max; otherwise "<kind> has out of range <what> (got .. max
    // supported ..)" is logged and false returned.
    bool CheckCreationRange(const char* kind, const char* what, int value, int max) const;
    // The stored pixel bytes after their count: read into the block kept by
    // ReadStoredBlock (skipped without one), or written from it.
    template <class TransferFunction> void TransferBlockBytes(TransferFunction& transfer, uint32_t byteCount)
    {
        if constexpr (TransferFunction::IsReading())
            transfer.TransferTypelessDataBytes(byteCount, m_Data != nullptr && byteCount != 0 ? m_Data : nullptr);
        else
            transfer.TransferTypelessDataBytes(byteCount, m_Data);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
    // After the device upload: ID map, sampler settings, name; unreadable data is dropped.
    void FinishUpload();
    // The device format of the layered kinds: the sRGB entry in a linear colour space
    // for colour data, when the format has one.
    int GetLayeredDeviceFormat() const;
    // Every element's mips from its own level 0; compressed formats are refused with the message.
    void RebuildElementMips(const char* compressedMessage);
    // Reading: the stored byte count and the stored data size must both be the
    // whole mip chain of every element (or the bytes absent), else no data is kept.
    bool ReadStoredBlock(bool shapeValid, uint64_t storedBytes, uint64_t storedDataSize, uint64_t elementSize,
                         uint32_t elementCount, size_t spareBytes, bool keepWithoutBytes, const char* kindName);
    // The common part of the streamed upload command: format, path, offset, sizes.
    void FillStreamedCommand(AsyncUploadCommand& command, uint64_t readSize);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint64_t m_DataSize = 0;
    uint64_t m_ElementSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_IsUnreloadable = false;
};
