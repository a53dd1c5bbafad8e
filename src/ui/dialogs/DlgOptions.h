#pragma once
// The options dialog: devices, recording channels, quality (sample rate), export format,
// compression and samples, video monitor, and the default recording and export folders.
// Every change is stored in the options record at once; the playback device and the quality
// reopen the playback device, the recording device is tried by opening it. Closing frees the
// recording channel and saves the record to the options store. UI thread only.

#include "services/SettingsStore.h"
#include "ui/kit/UiDialog.h"

#include <QTimer>

#include <functional>
#include <vector>

struct AudioOptions;
struct AudioDeviceInfo;
class CUiControlButtonText;
class CUiControlDroplist;
class CUiControlLabel;
class IOptionsHardware;
class IOptionsStore;

class CDlgOptions : public CUiDialog {
    Q_OBJECT
public:
    enum ControlId {
        kRecordingDeviceId = 1104,
        kRecordingChannelsId = 1107,
        kPlaybackDeviceId = 1085,
        kBurningDeviceId = 1086,
        kQualityId = 1090,
        kExportFormatId = 1087,
        kExportCompressId = 1088,
        kExportSamplesId = 1089,
        kVideoMonitorId = 1092,
        kExportLoudnessId = 1093,
        kRecordingFolderId = 1160,
        kExportFolderId = 1161,
        kRecordingFolderButtonId = 1235,
        kExportFolderButtonId = 1015,
    };
    static constexpr char kHelpTopic[] = "Options";
    static constexpr int kRefillDelayMs = 1000;

    /// Asks for a folder: title, starting folder → true with `folder` set when one was chosen.
    using FolderChooser =
        std::function<bool(const QString& title, const QString& start, QString& folder)>;

    /// Edits `options` (saved to `store` on closing) and the folders in `settings`; `hardware`
    /// lists and opens the devices. None is owned.
    CDlgOptions(AudioOptions& options, IOptionsStore& store, CSettingsStore settings,
                IOptionsHardware& hardware, QWidget* parent = nullptr);

    /// Replaces the system folder browser (tests).
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    /// Fills the recording and playback lists again and selects the stored devices (a device
    /// that is gone selects the system default device).
    void RefillDeviceLists();
    /// Fills the CD writer list again and selects the stored writer.
    void RefillBurningList();
    /// Compares the device lists with the shown ones and refills them when devices were added
    /// or removed (run every second while the dialog is open).
    void PollDevices();

    /// The device number of a list item: -1 for the first ("Default ...") item.
    int PlaybackDeviceOf(int item) const;
    int RecordingDeviceOf(int item) const;

    CUiControlDroplist* List(int id) const;
    /// The "Uncompress" text shown instead of the compression list for WAV.
    CUiControlLabel* UncompressLabel() const { return m_uncompress; }
    CUiControlLabel* FolderLabel(int id) const;
    CUiControlButtonText* Button(int id) const;
    CUiControlButtonText* CloseButton() const { return m_close; }
    CUiControlButtonText* HelpButton() const { return m_help; }

    void done(int result) override;

signals:
    /// The playback device or the quality changed: the view refreshes its panes.
    void ViewRefresh();
    /// The video monitor changed: the video window is placed again.
    void VideoPlace();
    void HelpRequested(const QString& topic);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        CUiControlLabel* label;
        QWidget* control;
    };
    CUiControlDroplist* AddList(const QString& label, int id, const char* const* texts, int count);
    void FillDeviceList(CUiControlDroplist* list, std::vector<int>& numbers,
                        const std::vector<AudioDeviceInfo>& devices, const QString& first,
                        int stored);
    void ShowCompression();
    void ReinitPlayback();
    void OnPlaybackDevice(int item);
    void OnRecordingDevice(int item);
    void OnQuality(int index);
    void OnExportFormat(int index);
    void ChooseFolder(bool recording);

    AudioOptions& m_options;
    IOptionsStore& m_store;
    CSettingsStore m_settings;
    IOptionsHardware& m_hardware;
    FolderChooser m_chooseFolder;

    std::vector<Row> m_rows;
    CUiControlDroplist* m_recordingDevice = nullptr;
    CUiControlDroplist* m_recordingChannels = nullptr;
    CUiControlDroplist* m_playbackDevice = nullptr;
    CUiControlDroplist* m_burningDevice = nullptr;
    CUiControlDroplist* m_quality = nullptr;
    CUiControlDroplist* m_exportFormat = nullptr;
    CUiControlDroplist* m_exportLoudness = nullptr;
    CUiControlDroplist* m_exportCompress = nullptr;
    CUiControlDroplist* m_exportSamples = nullptr;
    CUiControlDroplist* m_videoMonitor = nullptr;
    CUiControlLabel* m_uncompress = nullptr;
    CUiControlLabel* m_recordingFolder = nullptr;
    CUiControlLabel* m_exportFolder = nullptr;
    CUiControlButtonText* m_recordingFolderButton = nullptr;
    CUiControlButtonText* m_exportFolderButton = nullptr;
    CUiControlButtonText* m_close = nullptr;
    CUiControlButtonText* m_help = nullptr;

    std::vector<int> m_playbackNumbers;
    std::vector<int> m_recordingNumbers;
    std::vector<std::string> m_shownPlayback;
    std::vector<std::string> m_shownRecording;
    QTimer m_refillTimer;
    QTimer m_pollTimer;
    bool m_closed = false;
};
