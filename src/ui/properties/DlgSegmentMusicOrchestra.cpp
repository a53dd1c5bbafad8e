/*
 * Edits a music segment's orchestra, drum kit and pan mode, and lets the user audition
 * instruments. Showing the tab calls Open, which opens the instrument previewer and fills both
 * lists only if it opened or no previewer exists. Hiding the tab calls Close, which releases and
 * closes the previewer and marks the lists unfilled. m_listsFilled gates every orchestra edit and
 * list refill. Each edit records the change and emits CompositionChanged; orchestra list edits get
 * there through OrchestraChanged.
 */
#include "ui/properties/DlgSegmentMusicOrchestra.h"

#include "model/SegmentMusic.h"
#include "music/MusicInstrument.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlList.h"
#include "ui/properties/OrchestraRules.h"
#include "ui/properties/PropertiesHost.h"

namespace {
// Calls the name function for indexes 0 to count-1, so a list index equals the index the name
// function was given.
QStringList Names(const char* (*name)(int), int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(name(i));
    return list;
}

// Looks the id up in the shared instrument table. FillOrchestra handles a null result by showing
// the id as a number.
const CMusicInstrument* Instrument(int32_t id) {
    return FindInstrument(SharedInstrumentTable(), id);
}
} // namespace

CDlgSegmentMusicOrchestra::CDlgSegmentMusicOrchestra(const PropertiesContext& context,
                                                     QWidget* parent)
    : CDlgPropertiesBase(context, parent),
      m_category(AddDroplist(QStringLiteral("Instruments"),
                             Names(InstrumentCategoryName, CMusicInstrument::kCategoryCount))),
      m_available(new CUiControlList(this)), m_orchestra(new CUiControlList(this)) {
    AddLine({m_available}, 50, true);
    CUiControlButtonText* add = MakeButton(QStringLiteral("Add"));
    CUiControlButtonText* remove = MakeButton(QStringLiteral("Remove"));
    CUiControlButtonText* clear = MakeButton(QStringLiteral("Clear"));
    CUiControlButtonText* randomize = MakeButton(QStringLiteral("Randomize"));
    AddLine({add, remove, clear, randomize}, 28);
    AddLine({new CUiControlLabel(QStringLiteral("Orchestra"), this)}, 22);
    AddLine({m_orchestra}, 50, true);
    m_drumKit = AddDroplist(QStringLiteral("Drum kit"), Names(DrumKitName, kDrumKitCount));
    m_panMode = AddDroplist(QStringLiteral("Pan mode"), Names(PanModeName, kPanModeCount));
    // Starts on the all-instruments category. No list is filled until Open.
    m_category->SetSelected(CMusicInstrument::kAll);

    connect(m_category, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicOrchestra::ChooseCategory);
    connect(add, &CUiControlButton::Clicked, this, &CDlgSegmentMusicOrchestra::AddSelected);
    connect(m_available, &CUiControlList::DoubleClicked, this,
            &CDlgSegmentMusicOrchestra::AddSelected);
    connect(remove, &CUiControlButton::Clicked, this, &CDlgSegmentMusicOrchestra::RemoveSelected);
    connect(clear, &CUiControlButton::Clicked, this, &CDlgSegmentMusicOrchestra::ClearOrchestra);
    connect(randomize, &CUiControlButton::Clicked, this, &CDlgSegmentMusicOrchestra::Randomize);
    connect(m_drumKit, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicOrchestra::ChooseDrumKit);
    connect(m_panMode, &CUiControlDroplist::SelectionChanged, this,
            &CDlgSegmentMusicOrchestra::ChoosePanMode);
    // Selecting in either list previews that item, whose data holds the instrument id. The range
    // check drops an index of -1 or one past the end.
    for (CUiControlList* list : {m_available, m_orchestra})
        connect(list, &CUiControlList::SelectionChanged, this,
                [this](int index, CUiControlList* from) {
                    if (index >= 0 && index < from->Count())
                        PreviewInstrument(static_cast<int32_t>(from->Item(index).data));
                });
}

CSegmentMusic* CDlgSegmentMusicOrchestra::Music() const {
    return dynamic_cast<CSegmentMusic*>(m_segment);
}

std::vector<int32_t>* CDlgSegmentMusicOrchestra::Orchestra() const {
    CSegmentMusic* music = Music();
    // Points into the segment's composition parameters, so edits through this pointer change the
    // segment directly.
    return music ? &music->m_music.m_params.m_orchestra : nullptr;
}

void CDlgSegmentMusicOrchestra::Refresh() {
    CSegmentMusic* music = Music();
    m_drumKit->SetSelected(music ? music->m_drumKit : -1);
    m_panMode->SetSelected(music ? music->m_panMode : -1);
    // The orchestra list is rebuilt only while the lists are filled, and its selection is cleared.
    if (m_listsFilled)
        FillOrchestra(-1);
}

void CDlgSegmentMusicOrchestra::Open() {
    Refresh();
    // A second Open while already open only refreshes.
    if (m_open)
        return;
    // With no previewer the tab counts as open; otherwise it opens only if the previewer does.
    m_open = !m_context.instruments || m_context.instruments->Open();
    m_listsFilled = m_open;
    if (m_listsFilled) {
        FillAvailable();
        FillOrchestra(-1);
    } else {
        // On failure both lists are emptied, and m_listsFilled stays false, which blocks every
        // edit.
        m_available->Clear();
        m_orchestra->Clear();
    }
}

void CDlgSegmentMusicOrchestra::Close() {
    if (!m_open)
        return;
    m_open = false;
    m_listsFilled = false;
    // Release comes before Close, so any sounding preview note is stopped first.
    if (m_context.instruments) {
        m_context.instruments->Release();
        m_context.instruments->Close();
    }
}

void CDlgSegmentMusicOrchestra::showEvent(QShowEvent* event) {
    CDlgPropertiesBase::showEvent(event);
    // Each show opens and each hide closes, so previewer Open and Close calls stay paired.
    Open();
}

void CDlgSegmentMusicOrchestra::hideEvent(QHideEvent* event) {
    Close();
    CDlgPropertiesBase::hideEvent(event);
}

void CDlgSegmentMusicOrchestra::FillAvailable() {
    m_available->Clear();
    // A cleared category (-1) falls back to category 0.
    const int category = std::max(0, m_category->Selected());
    for (int32_t id : InstrumentsInCategory(SharedInstrumentTable(), category)) {
        CUiListItem item;
        item.text = QString::fromStdString(Instrument(id)->m_name);
        item.data = id;
        m_available->AddItem(item);
    }
}

// selected is the row to select after rebuilding; -1 selects nothing.
void CDlgSegmentMusicOrchestra::FillOrchestra(int selected) {
    m_orchestra->Clear();
    if (std::vector<int32_t>* list = Orchestra()) {
        for (int32_t id : *list) {
            const CMusicInstrument* instrument = Instrument(id);
            CUiListItem item;
            // An id missing from the table is shown as its number, so 417 reads "417".
            item.text =
                instrument ? QString::fromStdString(instrument->m_name) : QString::number(id);
            item.data = id;
            m_orchestra->AddItem(item);
        }
    }
    m_orchestra->SetSelected(selected);
}

void CDlgSegmentMusicOrchestra::ChooseCategory(int) {
    if (m_listsFilled)
        FillAvailable();
}

void CDlgSegmentMusicOrchestra::AddSelected() {
    std::vector<int32_t>* list = Orchestra();
    const int selected = m_available->Selected();
    if (!list || !m_listsFilled || selected < 0)
        return;
    // Only a successful add changes the list. The new entry is then taken as the last one and
    // selected: a list of 3 becomes 4 and row 3 is selected.
    if (AddOrchestraInstrument(*list, static_cast<int32_t>(m_available->Item(selected).data)))
        OrchestraChanged(static_cast<int>(list->size()) - 1);
}

void CDlgSegmentMusicOrchestra::RemoveSelected() {
    std::vector<int32_t>* list = Orchestra();
    if (!list || !m_listsFilled || m_orchestra->Selected() < 0)
        return;
    // RemoveOrchestraEntry returns the row to select after removal, and OrchestraChanged passes it
    // on.
    OrchestraChanged(RemoveOrchestraEntry(*list, m_orchestra->Selected()));
}

void CDlgSegmentMusicOrchestra::ClearOrchestra() {
    std::vector<int32_t>* list = Orchestra();
    if (!list || !m_listsFilled)
        return;
    list->clear();
    OrchestraChanged(-1);
}

void CDlgSegmentMusicOrchestra::Randomize() {
    std::vector<int32_t>* list = Orchestra();
    if (!list || !m_listsFilled)
        return;
    RandomizeOrchestra(*list);
    OrchestraChanged(-1);
}

// Every orchestra edit ends here: the visible list is rebuilt from the segment, the edit is
// recorded, and a new composition is requested.
void CDlgSegmentMusicOrchestra::OrchestraChanged(int selected) {
    FillOrchestra(selected);
    Modified("Orchestra");
    emit CompositionChanged();
}

void CDlgSegmentMusicOrchestra::ChooseDrumKit(int index) {
    CSegmentMusic* music = Music();
    if (!music || index < 0)
        return;
    music->m_drumKit = index;
    Modified("Drum kit");
    emit CompositionChanged();
}

void CDlgSegmentMusicOrchestra::ChoosePanMode(int index) {
    CSegmentMusic* music = Music();
    if (!music || index < 0)
        return;
    music->m_panMode = index;
    Modified("Pan mode");
    emit CompositionChanged();
}

void CDlgSegmentMusicOrchestra::PreviewInstrument(int32_t id) {
    IInstrumentPreviewer* preview = m_context.instruments;
    if (!preview || !m_open)
        return;
    const bool playing = m_context.host && m_context.host->IsPlaying();
    const CMusicInstrument* instrument = Instrument(id);
    // While the session plays, or for an unknown id, any sounding preview note is released instead
    // of a new one being played.
    if (playing || !instrument) {
        preview->Release();
        return;
    }
    // Plays at the instrument's own volume.
    preview->Play(id, instrument->m_volume);
}
