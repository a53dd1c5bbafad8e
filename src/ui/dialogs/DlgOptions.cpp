/*
 * Presents audio and export options and writes each choice into the shared AudioOptions as soon as
 * its list changes; the options are saved to the store once, when the dialog first closes. Device
 * lists come from IOptionsHardware and are refreshed in three ways: a one-shot refill after
 * kRefillDelayMs, a repeating poll that refills only when device names change, and a refill on
 * each mouse press on a device list. Changing playback device or quality reinitialises playback,
 * and changing recording device reopens recording. Folder rows read the settings store and write
 * it through a replaceable chooser.
 */
#include "ui/dialogs/DlgOptions.h"

#include "audio/device/AudioOptions.h"
#include "model/MessageBox.h"
#include "ui/dialogs/DialogUnits.h"
#include "ui/dialogs/OptionsHardware.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"

#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr char kCaption[] = "Options";

std::vector<std::string> NamesOf(const std::vector<AudioDeviceInfo>& devices) {
    std::vector<std::string> names;
    for (const AudioDeviceInfo& device : devices)
        names.push_back(device.name + (device.enabled ? "" : "\n"));
    return names;
}

bool SystemFolderChooser(const QString& title, const QString& start, QString& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, start);
    // An empty result means the system dialog was cancelled; the output folder is then left
    // untouched.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

QString ReadFolder(const CSettingsStore& settings, const char* name) {
    std::string text;
    // A setting that cannot be read shows as an empty folder.
    return settings.ReadString(name, text) ? QString::fromStdString(text) : QString();
}

} // namespace

CDlgOptions::CDlgOptions(AudioOptions& options, IOptionsStore& store, CSettingsStore settings,
                         IOptionsHardware& hardware, QWidget* parent)
    : CUiDialog(parent), m_options(options), m_store(store), m_settings(std::move(settings)),
      m_hardware(hardware), m_chooseFolder(SystemFolderChooser) {
    SetCaption(QString::fromLatin1(kCaption));
    resize(DialogUnits::X(300), DialogUnits::Y(281));

    // Device lists start empty (no texts, count 0) and are filled by RefillDeviceLists and
    // RefillBurningList below.
    m_recordingDevice = AddList(QStringLiteral("Recording device"), kRecordingDeviceId, nullptr, 0);
    m_recordingChannels = AddList(QStringLiteral("Recording channels"), kRecordingChannelsId,
                                  kRecordingChannelsTexts, 3);
    m_playbackDevice = AddList(QStringLiteral("Playback device"), kPlaybackDeviceId, nullptr, 0);
    m_burningDevice = AddList(QStringLiteral("CD burning device"), kBurningDeviceId, nullptr, 0);
    m_quality = AddList(QStringLiteral("Quality"), kQualityId, kQualityTexts, 6);
    m_exportFormat = AddList(QStringLiteral("Export format"), kExportFormatId, kFormatTexts, 4);
    m_exportCompress =
        AddList(QStringLiteral("Export compression"), kExportCompressId, kBitrateTexts, 7);
    m_exportSamples =
        AddList(QStringLiteral("Export samples"), kExportSamplesId, kSampleTypeTexts, 4);
    m_exportLoudness = AddList(QStringLiteral("Export loudness"), kExportLoudnessId,
                               kExportLoudnessTexts, kExportLoudnessCount);
    m_videoMonitor =
        AddList(QStringLiteral("Video monitor"), kVideoMonitorId, kVideoMonitorTexts, 2);
    // This label is not added to m_rows. resizeEvent places it over the compression list, and it
    // is shown instead of that list for lossless formats.
    m_uncompress = new CUiControlLabel(QStringLiteral("Uncompress"), this);

    const auto addFolderRow = [this](const QString& label, int id, int buttonId,
                                     CUiControlLabel*& path, CUiControlButtonText*& button) {
        path = new CUiControlLabel(QString(), this, id);
        button = new CUiControlButtonText(QStringLiteral("..."), this, buttonId);
        // Folder rows go into m_rows after all the lists, so they are laid out last.
        m_rows.push_back({new CUiControlLabel(label, this), path});
    };
    addFolderRow(QStringLiteral("Recording folder"), kRecordingFolderId, kRecordingFolderButtonId,
                 m_recordingFolder, m_recordingFolderButton);
    addFolderRow(QStringLiteral("Export folder"), kExportFolderId, kExportFolderButtonId,
                 m_exportFolder, m_exportFolderButton);
    m_close = new CUiControlButtonText(QStringLiteral("Close"), this);
    m_help = new CUiControlButtonText(QStringLiteral("Help"), this);

    // Opening: the lists, the stored choices and the folders.
    RefillDeviceLists();
    RefillBurningList();
    // Stored choices here are plain list indexes. The device lists instead map stored device
    // numbers through FillDeviceList.
    m_recordingChannels->SetSelected(m_options.recordingChannelsType);
    m_quality->SetSelected(m_options.qualityType);
    m_exportFormat->SetSelected(m_options.exportFormatType);
    m_exportCompress->SetSelected(m_options.exportCompress);
    m_exportSamples->SetSelected(m_options.exportSampleType);
    m_exportLoudness->SetSelected(m_options.exportLoudness);
    m_videoMonitor->SetSelected(m_options.videoMonitor);
    ShowCompression();
    m_recordingFolder->SetText(ReadFolder(m_settings, SettingNames::FolderRecording));
    m_exportFolder->SetText(ReadFolder(m_settings, SettingNames::FolderExport));

    // Handlers are connected only after the initial selections above, so opening the dialog does
    // not reach them.
    connect(m_playbackDevice, &CUiControlDroplist::SelectionChanged, this,
            &CDlgOptions::OnPlaybackDevice);
    connect(m_recordingDevice, &CUiControlDroplist::SelectionChanged, this,
            &CDlgOptions::OnRecordingDevice);
    connect(m_quality, &CUiControlDroplist::SelectionChanged, this, &CDlgOptions::OnQuality);
    connect(m_exportFormat, &CUiControlDroplist::SelectionChanged, this,
            &CDlgOptions::OnExportFormat);
    connect(m_recordingChannels, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_options.recordingChannelsType = index; });
    connect(m_burningDevice, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_options.burningDevice = index; });
    connect(m_exportCompress, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_options.exportCompress = index; });
    connect(m_exportSamples, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_options.exportSampleType = index; });
    connect(m_exportLoudness, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_options.exportLoudness = index; });
    connect(m_videoMonitor, &CUiControlDroplist::SelectionChanged, this, [this](int index) {
        m_options.videoMonitor = index;
        // Changing the monitor also asks for the video to be placed again.
        emit VideoPlace();
    });
    connect(m_recordingFolderButton, &CUiControlButton::Clicked, this,
            [this] { ChooseFolder(true); });
    connect(m_exportFolderButton, &CUiControlButton::Clicked, this,
            [this] { ChooseFolder(false); });
    connect(m_close, &CUiControlButton::Clicked, this, &QDialog::reject);
    connect(m_help, &CUiControlButton::Clicked, this,
            [this] { emit HelpRequested(QString::fromLatin1(kHelpTopic)); });

    // Dropping a list down shows the devices as they are now.
    for (CUiControlDroplist* list : {m_recordingDevice, m_playbackDevice, m_burningDevice})
        list->installEventFilter(this);

    m_refillTimer.setSingleShot(true);
    m_refillTimer.setInterval(kRefillDelayMs);
    connect(&m_refillTimer, &QTimer::timeout, this, &CDlgOptions::RefillDeviceLists);
    // A single refill runs kRefillDelayMs after opening. The poll timer then checks at the same
    // interval for as long as it runs.
    m_refillTimer.start();
    m_pollTimer.setInterval(kRefillDelayMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CDlgOptions::PollDevices);
    m_pollTimer.start();
}

CUiControlDroplist* CDlgOptions::AddList(const QString& label, int id, const char* const* texts,
                                         int count) {
    auto* list = new CUiControlDroplist(this, id);
    // texts must hold at least count entries. Each label and control pair is appended to m_rows in
    // call order, which fixes the order of rows on screen.
    for (int i = 0; i < count; ++i)
        list->AddItem(QString::fromUtf8(texts[i]));
    m_rows.push_back({new CUiControlLabel(label, this), list});
    return list;
}

void CDlgOptions::FillDeviceList(CUiControlDroplist* list, std::vector<int>& numbers,
                                 const std::vector<AudioDeviceInfo>& devices, const QString& first,
                                 int stored) {
    list->Clear();
    numbers.clear();
    list->AddItem(first);
    // Item 0 is the default entry and maps to device number -1. numbers maps each item to its
    // index in devices, so skipping disabled devices leaves no gap in the list.
    numbers.push_back(-1);
    int defaultItem = -1;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i].enabled)
            continue;
        if (devices[i].isDefault)
            defaultItem = int(numbers.size());
        list->AddItem(QString::fromStdString(devices[i].name));
        numbers.push_back(int(i));
    }
    // Items are matched by device number, so a disabled device listed before the stored one
    // does not shift the choice onto its neighbour.
    const auto found = std::find(numbers.begin(), numbers.end(), stored);
    // For example, with devices A (enabled), B (disabled) and C (enabled, default), the items are
    // default, A, C and numbers is -1, 0, 2. Stored 2 selects C. Stored 1 (disabled B) is not
    // found and falls back to C as the default. With no default device it falls back to item 0.
    // Stored -1 matches item 0.
    int item = found != numbers.end() ? int(found - numbers.begin()) : defaultItem;
    list->SetSelected(item >= 0 ? item : 0);
}

void CDlgOptions::RefillDeviceLists() {
    const std::vector<AudioDeviceInfo> recording = m_hardware.RecordingDevices();
    const std::vector<AudioDeviceInfo> playback = m_hardware.PlaybackDevices();
    // The shown name lists are kept for PollDevices to compare against.
    m_shownRecording = NamesOf(recording);
    m_shownPlayback = NamesOf(playback);
    FillDeviceList(m_recordingDevice, m_recordingNumbers, recording,
                   QStringLiteral("Default recording device"), m_options.recordingDevice);
    FillDeviceList(m_playbackDevice, m_playbackNumbers, playback,
                   QStringLiteral("Default playback device"), m_options.playbackDevice);
}

void CDlgOptions::RefillBurningList() {
    m_burningDevice->Clear();
    for (const std::string& name : m_hardware.BurningDevices())
        m_burningDevice->AddItem(QString::fromStdString(name));
    // The burning list stores the plain list index, with no device-number mapping.
    m_burningDevice->SetSelected(m_options.burningDevice);
}

void CDlgOptions::PollDevices() {
    // Refills only on a change, so the lists are not cleared and rebuilt on every tick while the
    // devices stay the same.
    if (NamesOf(m_hardware.RecordingDevices()) != m_shownRecording ||
        NamesOf(m_hardware.PlaybackDevices()) != m_shownPlayback)
        RefillDeviceLists();
}

int CDlgOptions::PlaybackDeviceOf(int item) const {
    // Item 0 and any out-of-range item give -1, the default device.
    return item >= 0 && item < int(m_playbackNumbers.size()) ? m_playbackNumbers[size_t(item)] : -1;
}

int CDlgOptions::RecordingDeviceOf(int item) const {
    return item >= 0 && item < int(m_recordingNumbers.size()) ? m_recordingNumbers[size_t(item)]
                                                              : -1;
}

void CDlgOptions::ReinitPlayback() {
    // ViewRefresh is emitted whether or not reinitialisation succeeded.
    if (!m_hardware.ReinitPlayback(m_options))
        ShowMessage(kCaption, "Failed to initialize the playback device.", {},
                    MessageIcon::Exclamation, MB_OK);
    emit ViewRefresh();
}

void CDlgOptions::OnPlaybackDevice(int item) {
    m_options.playbackDevice = PlaybackDeviceOf(item);
    ReinitPlayback();
}

void CDlgOptions::OnQuality(int index) {
    m_options.qualityType = index;
    ReinitPlayback();
}

void CDlgOptions::OnRecordingDevice(int item) {
    m_options.recordingDevice = RecordingDeviceOf(item);
    // The old recording device is freed before the new one is opened at the sample rate derived
    // from the current options.
    m_hardware.FreeRecording();
    if (!m_hardware.OpenRecording(m_options.recordingDevice, SampleRate(m_options)))
        ShowMessage(kCaption, "Failed to open the recording device.",
                    "Please check the Windows Control Panel for errors in this device.",
                    MessageIcon::Exclamation, MB_OK);
}

void CDlgOptions::OnExportFormat(int index) {
    m_options.exportFormatType = index;
    // Switching format shows or hides the compression list at once.
    ShowCompression();
}

void CDlgOptions::ShowCompression() {
    // WAV and FLAC keep every sample: they have no bit rate to choose.
    const bool lossless =
        m_options.exportFormatType == kFormatWav || m_options.exportFormatType == kFormatFlac;
    m_exportCompress->setVisible(!lossless);
    m_uncompress->setVisible(lossless);
}

void CDlgOptions::ChooseFolder(bool recording) {
    CUiControlLabel* shown = recording ? m_recordingFolder : m_exportFolder;
    const QString title = recording ? QStringLiteral("Select the default recording folder")
                                    : QStringLiteral("Select the default export folder");
    QString folder;
    // A missing chooser, a cancel or an empty folder leaves both the setting and the label
    // unchanged. The chooser starts from the folder now shown.
    if (!m_chooseFolder || !m_chooseFolder(title, shown->Text(), folder) || folder.isEmpty())
        return;
    // The setting is written before the label changes, so what is shown matches what was stored.
    m_settings.WriteString(recording ? SettingNames::FolderRecording : SettingNames::FolderExport,
                           folder.toStdString());
    shown->SetText(folder);
}

CUiControlDroplist* CDlgOptions::List(int id) const {
    for (const Row& row : m_rows)
        if (auto* list = qobject_cast<CUiControlDroplist*>(row.control); list && list->Id() == id)
            return list;
    return nullptr;
}

CUiControlLabel* CDlgOptions::FolderLabel(int id) const {
    return id == kRecordingFolderId ? m_recordingFolder
                                    : (id == kExportFolderId ? m_exportFolder : nullptr);
}

CUiControlButtonText* CDlgOptions::Button(int id) const {
    return id == kRecordingFolderButtonId
               ? m_recordingFolderButton
               : (id == kExportFolderButtonId ? m_exportFolderButton : nullptr);
}

bool CDlgOptions::eventFilter(QObject* watched, QEvent* event) {
    // On a press, the lists are refilled before the press reaches the control. The base filter's
    // result is returned, so the press is not swallowed here.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_burningDevice)
            RefillBurningList();
        else if (watched == m_recordingDevice || watched == m_playbackDevice)
            RefillDeviceLists();
    }
    return CUiDialog::eventFilter(watched, event);
}

void CDlgOptions::done(int result) {
    // m_closed makes the cleanup run once even if done is called again: the timers stop, recording
    // is freed and the options are saved a single time.
    if (!m_closed) {
        m_closed = true;
        m_refillTimer.stop();
        m_pollTimer.stop();
        m_hardware.FreeRecording();
        SaveOptions(m_options, m_store);
    }
    CUiDialog::done(result);
}

void CDlgOptions::resizeEvent(QResizeEvent* event) {
    using namespace DialogUnits;
    const int margin = X(10);
    // The label column is as wide as its widest text needs, and a gap keeps the controls
    // (and the "Uncompress" text standing in for the compression list) off the labels.
    int labelWidth = X(80);
    for (const Row& row : m_rows)
        labelWidth = std::max(labelWidth,
                              QFontMetrics(row.label->font()).horizontalAdvance(row.label->Text()));
    const int rowHeight = Y(14);
    const int step = Y(19);
    const int controlLeft = margin + labelWidth + X(4);
    const int controlWidth = width() - controlLeft - margin;
    int y = Y(10);
    for (const Row& row : m_rows) {
        row.label->setGeometry(margin, y, labelWidth, rowHeight);
        // Folder rows give up X(20), plus an X(4) gap, at the right for their "..." button.
        const bool folder = row.control == m_recordingFolder || row.control == m_exportFolder;
        const int buttonWidth = X(20);
        row.control->setGeometry(
            controlLeft, y, folder ? controlWidth - buttonWidth - X(4) : controlWidth, rowHeight);
        if (folder) {
            CUiControlButtonText* button =
                row.control == m_recordingFolder ? m_recordingFolderButton : m_exportFolderButton;
            button->setGeometry(controlLeft + controlWidth - buttonWidth, y, buttonWidth,
                                rowHeight);
        }
        // Rows are Y(14) tall on a Y(19) pitch. For example, the third row's top is Y(10) + 2 ×
        // Y(19).
        y += step;
    }
    // This takes the compression list's final geometry, so it must come after the row loop. The
    // label is shifted X(2) to the right.
    m_uncompress->setGeometry(m_exportCompress->geometry().adjusted(X(2), 0, 0, 0));
    const int bw = X(50);
    const int bh = Y(14);
    const int by = height() - Y(8) - bh;
    m_help->setGeometry(width() - margin - bw, by, bw, bh);
    // Close sits to the left of Help, X(4) apart, both right-aligned along the bottom.
    m_close->setGeometry(width() - margin - 2 * bw - X(4), by, bw, bh);
    CUiDialog::resizeEvent(event);
}
