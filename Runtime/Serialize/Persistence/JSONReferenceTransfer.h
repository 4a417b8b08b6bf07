#pragma once
// The JSON form of an object reference: "m_FileID" and "m_PathID". With file
// references (transfer flag 1) they are the pair relative to the file being
// read or written; otherwise "m_FileID" carries the instance ID itself.
#include <cstdint>

class JSONReadTransfer;
class JSONWriteTransfer;

void TransferPPtr(int32_t& instanceID, JSONReadTransfer& transfer);
void TransferPPtr(int32_t& instanceID, JSONWriteTransfer& transfer);
