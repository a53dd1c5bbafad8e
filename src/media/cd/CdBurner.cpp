/*
 * Drives one audio CD burn through an IDiscWriter in a fixed order: open the chosen writer, set
 * the client name, wait for a usable disc, prepare the media, open the WAV track, write it with
 * progress forwarded to the status, then release and eject. Each failing step shows one message
 * under kCaption and returns false. ListBurningDevices fills the writer list from the same
 * interface.
 */
#include "media/cd/CdBurner.h"

#include "media/cd/CdBurnStatus.h"
#include "media/cd/CdTrackFile.h"
#include "model/MessageBox.h"

namespace {

const char* const kCaption = "Audio-CD";

// Failures offer only an OK button, so the answer is ignored.
void Fail(IMessageBox& messages, const char* headline, const char* text = "") {
    messages.Show({kCaption, headline, text, MessageIcon::Exclamation, MB_OK});
}

// The writer of `index`, opened; false after telling why not.
bool GetRecorder(IDiscWriter& writer, int index, IMessageBox& messages) {
    switch (writer.OpenWriter(index)) {
    case DiscOpenResult::Ok:
        return true;
    case DiscOpenResult::ServiceFailed:
        Fail(messages, "Failed to write to disc (getting disc recorder CoCreateInstance 1).");
        return false;
    case DiscOpenResult::NoSuchWriter:
        Fail(messages, "Failed to write to disc (getting disc recorder / get item).");
        return false;
    case DiscOpenResult::CannotOpen:
        Fail(messages, "Failed to write to disc (initializing the disc recorder).");
        return false;
    case DiscOpenResult::CannotWriteAudio:
        Fail(messages, "Failed to write to disc (audioWriter put_Recorder).",
             "Please select \"Options\" from the top toolbar and check the selected burning "
             "device.");
        return false;
    }
    // Any result not listed above fails without a message.
    return false;
}

// Until a usable disc is in: true to go on, false when the user cancelled or the check failed.
bool WaitForDisc(IDiscWriter& writer, IMessageBox& messages) {
    for (;;) {
        switch (writer.CheckMedia()) {
        case DiscMediaCheck::Usable:
            return true;
        case DiscMediaCheck::CheckFailed:
            Fail(messages, "Failed to write to disc (while checking if media disc is supported).");
            return false;
        case DiscMediaCheck::NotUsable:
            // Not usable: fall through to asking the user, then check again.
            break;
        }
        const int answer = messages.Show(
            {kCaption,
             "Please insert an empty disc into the CD/DVD drive, wait a few seconds and click "
             "the OK button to continue.",
             "", MessageIcon::Information, MB_OK | MB_Cancel});
        // Cancel, or any answer other than OK, ends the wait without another message. Otherwise
        // the loop repeats until the check passes or fails.
        if (answer != MB_OK)
            return false;
    }
}

} // namespace

bool ListBurningDevices(IDiscWriter& writer, std::vector<std::string>& entries,
                        IMessageBox& messages) {
    // Cleared first and filled only after ListWriters succeeds, so a failure leaves the list
    // empty.
    entries.clear();
    std::vector<DiscWriterInfo> writers;
    switch (writer.ListWriters(writers)) {
    case DiscListResult::Ok:
        break;
    case DiscListResult::ServiceFailed:
        Fail(messages, "Failed to build the burning device list (disc master).");
        return false;
    case DiscListResult::ScanFailed:
        Fail(messages, "Failed to build the burning device list (get_count).");
        return false;
    }
    for (const DiscWriterInfo& w : writers)
        entries.push_back(w.productId + " [" + w.vendorId + "]");
    return true;
}

bool BurnAudioTrack(IDiscWriter& writer, CdBurnStatus& status, const std::string& wavPath,
                    int writerIndex, IMessageBox& messages) {
    if (!GetRecorder(writer, writerIndex, messages))
        return false;
    // From here on every way out gives the writer up.
    struct Closer {
        IDiscWriter& w;
        // Runs on every return after the writer opened, success included, so no later path leaves
        // it open. A failed open returns earlier and closes nothing.
        ~Closer() { w.CloseWriter(); }
    } closer{writer};

    if (!writer.SetClientName("Varnu Studio")) {
        Fail(messages, "Failed to write to disc (set client name).");
        return false;
    }
    // WaitForDisc has already told the user about a failed check; a cancel returns false silently.
    if (!WaitForDisc(writer, messages))
        return false;
    if (!writer.PrepareMedia()) {
        Fail(messages, "Failed to write to disc (PrepareMedia).");
        return false;
    }

    CdTrackFile track;
    switch (track.Open(wavPath)) {
    case CdTrackFile::Result::Ok:
        break;
    case CdTrackFile::Result::CannotOpen:
        Fail(messages, "Failed to write to disc (getting file stream).");
        return false;
    case CdTrackFile::Result::CannotStat:
        Fail(messages, "Failed to write to disc (getting stat).");
        return false;
    case CdTrackFile::Result::NoWholeSector:
        Fail(messages, "Failed to write to disc (setSize).");
        return false;
    }
    // Writes only TrackBytes from the descriptor, which Open left at the first sample; each
    // progress report updates the dialog's status.
    const bool written = writer.WriteAudioTrack(
        track.Fd(), track.TrackBytes(), [&status](const DiscProgress& p) { status.OnProgress(p); });
    // Closed before the result is checked, so the file is released even when the write failed.
    track.Close();
    if (!written) {
        Fail(messages, "Failed to write to disc (adding stream to audio track).");
        return false;
    }
    if (!writer.ReleaseMedia()) {
        Fail(messages, "Failed to write to disc (releasing media).");
        return false;
    }
    if (!writer.EjectMedia()) {
        Fail(messages, "Failed to write to disc (ejecting disc media).");
        return false;
    }
    return true;
}
