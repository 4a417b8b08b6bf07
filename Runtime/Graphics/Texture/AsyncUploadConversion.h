#pragma once
// The worker-side conversion of a streamed upload whose data the device cannot
// take as stored: image B converted for the device (rescaled), image A in the
// file's format at the target size (compressed rows padded, pixels edge-extended).
struct AsyncUploadCommand;

void ConvertAsyncUploadCommand(AsyncUploadCommand& command);
