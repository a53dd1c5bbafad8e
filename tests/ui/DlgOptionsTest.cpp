// The options dialog over a scripted device set (FakeHardware) and a settings file in a fresh
// temporary folder: the lists it shows, what each change stores and reopens, and what closing
// saves.

#include "ui/dialogs/DlgOptions.h"
#include "KitTestSupport.h"
#include "audio/device/AudioOptions.h"
#include "services/SettingsOptionsStore.h"
#include "ui/dialogs/OptionsHardware.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns its public lists as they stand, so a test can change them between polls. It also records
// every reinit and open, and answers with the reinitWorks and recordingWorks flags.
class FakeHardware : public IOptionsHardware {
public:
    std::vector<AudioDeviceInfo> PlaybackDevices() override { return playback; }
    std::vector<AudioDeviceInfo> RecordingDevices() override { return recording; }
    std::vector<std::string> BurningDevices() override { return burners; }
    bool ReinitPlayback(const AudioOptions& options) override {
        // The rate comes from SampleRate applied to the options, which is how a quality choice
        // shows up here.
        reinits.push_back({options.playbackDevice, SampleRate(options)});
        return reinitWorks;
    }
    bool OpenRecording(int device, unsigned rate) override {
        opened.push_back({device, int(rate)});
        // recordingOpen shows whether a recording device is still held, so closing the dialog can
        // be checked to release it.
        recordingOpen = recordingWorks;
        return recordingWorks;
    }
    void FreeRecording() override {
        recordingOpen = false;
        ++frees;
    }

    // Off board, with both flags false, is the device the playback list leaves out.
    std::vector<AudioDeviceInfo> playback{
        {"Speakers", true, true}, {"Off board", false, false}, {"Headphones", true, false}};
    std::vector<AudioDeviceInfo> recording{{"Built-in mic", true, true}, {"USB mic", true, false}};
    std::vector<std::string> burners{"DVD RW [ACME]", "BD-RE [Other]"};
    bool reinitWorks = true;
    bool recordingWorks = true;
    bool recordingOpen = false;
    int frees = 0;
    std::vector<std::pair<int, unsigned>> reinits;
    std::vector<std::pair<int, int>> opened;
};

class DlgOptionsTest : public ::testing::Test {
protected:
    // Both files live in the fresh temporary folder, so each test starts with nothing stored.
    // Every call opens a store over the same two files.
    CSettingsStore Settings() const {
        return CSettingsStore(m_dir.filePath("user.ini").toStdString(),
                              m_dir.filePath("machine.ini").toStdString());
    }
    // Chooses an item as the user would: the list changes and notifies.
    static void Choose(CUiControlDroplist* list, int index) {
        list->SetSelected(index);
        // The signal is emitted by hand because SetSelected alone does not run the dialog's
        // handler for a change.
        emit list->SelectionChanged(index);
    }
    static QStringList Items(const CUiControlDroplist* list) {
        QStringList items;
        for (int i = 0; i < list->Count(); ++i)
            items << list->ItemText(i);
        return items;
    }

    QTemporaryDir m_dir;
    FakeHardware m_hardware;
    RecordingMessageBox m_box;
};

TEST_F(DlgOptionsTest, OpensWithTheStoredChoices) {
    AudioOptions options;
    // With Off board left out, the list reads Default, Speakers, Headphones. Device 2 is therefore
    // list item 2, and PlaybackDeviceOf maps it back to 2.
    options.playbackDevice = 2; // "Headphones", behind a disabled device
    // A device of -1 shows as item 0, the default entry.
    options.recordingDevice = -1;
    options.burningDevice = 1;
    // Quality 3 is the 48000 Hz entry.
    options.qualityType = 3;
    options.exportFormatType = kFormatWav;
    CSettingsStore settings = Settings();
    settings.WriteString(SettingNames::FolderRecording, "/data/rec");
    settings.WriteString(SettingNames::FolderExport, "/data/out");
    SettingsOptionsStore store(settings);

    CDlgOptions dialog(options, store, settings, m_hardware);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    const CUiControlDroplist* playback = dialog.List(CDlgOptions::kPlaybackDeviceId);
    EXPECT_EQ(Items(playback),
              (QStringList{QStringLiteral("Default playback device"), QStringLiteral("Speakers"),
                           QStringLiteral("Headphones")}));
    EXPECT_EQ(playback->SelectedText(), QStringLiteral("Headphones"));
    EXPECT_EQ(dialog.PlaybackDeviceOf(playback->Selected()), 2);
    const CUiControlDroplist* recording = dialog.List(CDlgOptions::kRecordingDeviceId);
    EXPECT_EQ(recording->ItemText(0), QStringLiteral("Default recording device"));
    EXPECT_EQ(recording->Selected(), 0);
    EXPECT_EQ(dialog.List(CDlgOptions::kBurningDeviceId)->SelectedText(),
              QStringLiteral("BD-RE [Other]"));
    EXPECT_EQ(dialog.List(CDlgOptions::kQualityId)->SelectedText(),
              QStringLiteral("DVD quality 48000 Hz"));
    EXPECT_EQ(Items(dialog.List(CDlgOptions::kExportFormatId)),
              (QStringList{QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("OGG"),
                           QStringLiteral("FLAC")}));
    EXPECT_EQ(dialog.List(CDlgOptions::kExportLoudnessId)->SelectedText(),
              QStringLiteral("As mixed"));
    EXPECT_EQ(dialog.List(CDlgOptions::kExportCompressId)->Count(), 7);
    EXPECT_EQ(dialog.List(CDlgOptions::kExportSamplesId)->SelectedText(),
              QStringLiteral("16 bits samples"));
    EXPECT_EQ(dialog.List(CDlgOptions::kVideoMonitorId)->SelectedText(),
              QStringLiteral("Display on primary monitor"));
    // With WAV stored, the bit-rate list is hidden and the Uncompress label is shown in its place.
    EXPECT_TRUE(dialog.List(CDlgOptions::kExportCompressId)->isHidden());
    EXPECT_FALSE(dialog.UncompressLabel()->isHidden());
    EXPECT_EQ(dialog.FolderLabel(CDlgOptions::kRecordingFolderId)->Text(),
              QStringLiteral("/data/rec"));
    EXPECT_EQ(dialog.FolderLabel(CDlgOptions::kExportFolderId)->Text(),
              QStringLiteral("/data/out"));
    // Opening the dialog neither reopens a device nor shows a message.
    EXPECT_TRUE(m_hardware.reinits.empty());
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(DlgOptionsTest, PlaybackDeviceAndQualityReopenTheDevice) {
    AudioOptions options;
    options.playbackDevice = 2;
    CSettingsStore settings = Settings();
    SettingsOptionsStore store(settings);
    CDlgOptions dialog(options, store, settings, m_hardware);
    QSignalSpy refresh(&dialog, &CDlgOptions::ViewRefresh);

    // Item 0 is the default entry, stored as -1. The reinit uses the 44100 Hz rate of the default
    // quality.
    Choose(dialog.List(CDlgOptions::kPlaybackDeviceId), 0);
    EXPECT_EQ(options.playbackDevice, -1);
    ASSERT_EQ(m_hardware.reinits.size(), 1u);
    EXPECT_EQ(m_hardware.reinits[0], (std::pair<int, unsigned>{-1, 44100}));

    // Quality 5 reinits the current device at 96000 Hz, and each reinit is followed by one
    // ViewRefresh.
    Choose(dialog.List(CDlgOptions::kQualityId), 5);
    EXPECT_EQ(options.qualityType, 5);
    ASSERT_EQ(m_hardware.reinits.size(), 2u);
    EXPECT_EQ(m_hardware.reinits[1].second, 96000u);
    EXPECT_EQ(refresh.size(), 2);
    EXPECT_TRUE(m_box.shown.empty());

    // A failure is told, the choice stays and the view still refreshes.
    m_hardware.reinitWorks = false;
    // Item 1 is Speakers, device 0. The failed reinit still stores that choice.
    Choose(dialog.List(CDlgOptions::kPlaybackDeviceId), 1);
    EXPECT_EQ(options.playbackDevice, 0);
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "Options");
    EXPECT_EQ(m_box.shown[0].headline, "Failed to initialize the playback device.");
    EXPECT_EQ(m_box.shown[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(refresh.size(), 3);
}

TEST_F(DlgOptionsTest, RecordingDeviceIsTriedAndGoneDevicesFallBack) {
    AudioOptions options;
    options.qualityType = 1;
    CSettingsStore settings = Settings();
    SettingsOptionsStore store(settings);
    CDlgOptions dialog(options, store, settings, m_hardware);
    CUiControlDroplist* recording = dialog.List(CDlgOptions::kRecordingDeviceId);

    // Recording item 2 is device 1, USB mic, opened at the 22050 Hz that quality 1 gives.
    Choose(recording, 2);
    EXPECT_EQ(options.recordingDevice, 1);
    ASSERT_EQ(m_hardware.opened.size(), 1u);
    EXPECT_EQ(m_hardware.opened[0], (std::pair<int, int>{1, 22050}));
    EXPECT_TRUE(m_box.shown.empty());

    // The USB microphone is unplugged: the next poll refills the list and selects the system
    // default device; the stored choice is left alone.
    m_hardware.recording.pop_back();
    // The poll leaves two items, the default entry and Built-in mic. The selection moves to
    // Built-in mic while the stored device stays 1.
    dialog.PollDevices();
    EXPECT_EQ(recording->Count(), 2);
    EXPECT_EQ(recording->SelectedText(), QStringLiteral("Built-in mic"));
    EXPECT_EQ(options.recordingDevice, 1);

    m_hardware.recordingWorks = false;
    // Item 1 is device 0. The failed open shows the message, and the choice is stored anyway.
    Choose(recording, 1);
    ASSERT_EQ(m_box.shown.size(), 1u);
    EXPECT_EQ(m_box.shown[0].caption, "Options");
    EXPECT_EQ(m_box.shown[0].headline, "Failed to open the recording device.");
    EXPECT_EQ(m_box.shown[0].text,
              "Please check the Windows Control Panel for errors in this device.");
    EXPECT_EQ(options.recordingDevice, 0);
}

TEST_F(DlgOptionsTest, FormatSwitchShowsUncompressForWav) {
    // Default options select MP3 and bit rate index 3, the 192 kbps entry that is also read back
    // later.
    AudioOptions options; // MP3
    CSettingsStore settings = Settings();
    SettingsOptionsStore store(settings);
    CDlgOptions dialog(options, store, settings, m_hardware);
    CUiControlDroplist* compress = dialog.List(CDlgOptions::kExportCompressId);
    EXPECT_FALSE(compress->isHidden());
    EXPECT_TRUE(dialog.UncompressLabel()->isHidden());
    EXPECT_EQ(compress->SelectedText(), QStringLiteral("Moderate size/quality (192 kbps)"));

    // The format constants double as list indexes, in the order WAV, MP3, OGG, FLAC.
    Choose(dialog.List(CDlgOptions::kExportFormatId), kFormatWav);
    EXPECT_EQ(options.exportFormatType, kFormatWav);
    EXPECT_TRUE(compress->isHidden());
    EXPECT_FALSE(dialog.UncompressLabel()->isHidden());
    EXPECT_EQ(dialog.UncompressLabel()->Text(), QStringLiteral("Uncompress"));

    Choose(dialog.List(CDlgOptions::kExportFormatId), kFormatOgg);
    EXPECT_FALSE(compress->isHidden());
    EXPECT_TRUE(dialog.UncompressLabel()->isHidden());

    // FLAC keeps every sample, like WAV: no bit rate to choose.
    Choose(dialog.List(CDlgOptions::kExportFormatId), kFormatFlac);
    EXPECT_EQ(options.exportFormatType, kFormatFlac);
    EXPECT_TRUE(compress->isHidden());
    EXPECT_FALSE(dialog.UncompressLabel()->isHidden());

    Choose(dialog.List(CDlgOptions::kExportLoudnessId), 2);
    EXPECT_EQ(options.exportLoudness, 2);
}

TEST_F(DlgOptionsTest, ClosingSavesEveryChoiceAndFoldersAreWrittenWhenChosen) {
    AudioOptions options;
    options.recordingLevel = 0.6;
    CSettingsStore settings = Settings();
    SettingsOptionsStore store(settings);
    {
        CDlgOptions dialog(options, store, settings, m_hardware);
        QSignalSpy place(&dialog, &CDlgOptions::VideoPlace);
        QStringList asked;
        QString answer = QStringLiteral("/media/exports");
        // The fake chooser records each title. An empty answer stands for a cancelled dialog: it
        // returns false and leaves the folder alone.
        dialog.SetFolderChooser([&](const QString& title, const QString&, QString& folder) {
            asked << title;
            if (answer.isEmpty())
                return false;
            folder = answer;
            return true;
        });
        dialog.Button(CDlgOptions::kExportFolderButtonId)->Click();
        // Clearing the answer makes the next pick a cancel.
        answer.clear();
        dialog.Button(CDlgOptions::kRecordingFolderButtonId)->Click(); // cancelled
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Select the default export folder"),
                                      QStringLiteral("Select the default recording folder")}));
        EXPECT_EQ(dialog.FolderLabel(CDlgOptions::kExportFolderId)->Text(),
                  QStringLiteral("/media/exports"));
        EXPECT_TRUE(dialog.FolderLabel(CDlgOptions::kRecordingFolderId)->Text().isEmpty());

        Choose(dialog.List(CDlgOptions::kRecordingChannelsId), 2);
        Choose(dialog.List(CDlgOptions::kBurningDeviceId), 1);
        Choose(dialog.List(CDlgOptions::kExportCompressId), 6);
        Choose(dialog.List(CDlgOptions::kExportSamplesId), 3);
        Choose(dialog.List(CDlgOptions::kVideoMonitorId), 1);
        Choose(dialog.List(CDlgOptions::kQualityId), 0);
        Choose(dialog.List(CDlgOptions::kRecordingDeviceId), 1);
        // Of the choices above, only the monitor sends VideoPlace.
        EXPECT_EQ(place.size(), 1);
        // Choosing recording item 1 opened device 0, which stays held until the dialog closes.
        EXPECT_TRUE(m_hardware.recordingOpen);

        // Nothing reaches the settings file before the dialog closes.
        AudioOptions early;
        LoadOptions(early, store);
        // Nothing has been stored yet, so the load returns the default bit rate index of 3.
        EXPECT_EQ(early.exportCompress, 3);
        // Close writes every choice and releases the recording device.
        dialog.CloseButton()->Click();
        EXPECT_FALSE(m_hardware.recordingOpen);
    }
    AudioOptions saved;
    // A new store over the same settings reads back what the closing wrote.
    LoadOptions(saved, SettingsOptionsStore(settings));
    EXPECT_EQ(saved.recordingChannelsType, 2);
    EXPECT_EQ(saved.burningDevice, 1);
    EXPECT_EQ(saved.exportCompress, 6);
    EXPECT_EQ(saved.exportSampleType, 3);
    EXPECT_EQ(saved.videoMonitor, 1);
    EXPECT_EQ(saved.qualityType, 0);
    // Device 0 comes from item 1. Playback was never changed and stays at the default -1.
    // recordingLevel is not shown in the dialog and keeps its 0.6.
    EXPECT_EQ(saved.recordingDevice, 0);
    EXPECT_EQ(saved.playbackDevice, -1);
    EXPECT_DOUBLE_EQ(saved.recordingLevel, 0.6);
    std::string folder;
    EXPECT_TRUE(settings.ReadString(SettingNames::FolderExport, folder));
    EXPECT_EQ(folder, "/media/exports");
    // The cancelled recording folder was never written, so reading it fails.
    EXPECT_FALSE(settings.ReadString(SettingNames::FolderRecording, folder));
}

} // namespace
