#pragma once
// Writing one audio CD from a 16-bit 44100 Hz stereo WAV file, and the writer list of the
// options dialog. Every failure is told once through the given message box (caption "Audio-CD")
// and ends the operation with the writer given up.

#include "media/cd/DiscWriter.h"

#include <string>
#include <vector>

class CdBurnStatus;
class IMessageBox;

/// The options dialog's writer entries, product id + " [" + vendor id + "]" each. A failure
/// shows its headline and ends the list there (the entries so far stay). UI thread.
bool ListBurningDevices(IDiscWriter& writer, std::vector<std::string>& entries,
                        IMessageBox& messages);

/// Writes the WAV file at `wavPath` as one track on a blank CD in writer `writerIndex`: waits
/// (asking through `messages`) for a usable disc, writes the file's sample data in whole sectors
/// while `status` follows the writer, then ejects the disc. The file is not changed. Returns
/// true when every step succeeded. Runs on the CD writing thread.
bool BurnAudioTrack(IDiscWriter& writer, CdBurnStatus& status, const std::string& wavPath,
                    int writerIndex, IMessageBox& messages);
