#pragma once
// The properties pane (CPaneProperties), the right column of the main window: the top dialog
// for the selected segment and, below it, one of four pages chosen by the tab — the page of the
// segment's type, its effects, its brainwave entrainment or its bilateral sound. The view tells
// it what to show through the operations below. UI thread only.

#include "ui/properties/PropertiesContext.h"

#include <QWidget>

#include <array>
#include <string>

class CDlgPropertiesBase;
class CDlgPropertiesBilateral;
class CDlgPropertiesBrainwaves;
class CDlgPropertiesEffects;
class CDlgPropertiesTop;
class CSegment;

class CPaneProperties : public QWidget {
    Q_OBJECT
public:
    enum Tab { kSound = 0, kEffects = 1, kBrainwaves = 2, kBilateral = 3 };

    explicit CPaneProperties(const PropertiesContext& context, QWidget* parent = nullptr);

    /// After every selection change: the segment (nullptr for none); `kind` is its type.
    void ShowSegment(CSegment* segment, int kind);
    CSegment* Segment() const { return m_segment; }
    /// The shown segment changed outside the pane (moved, resized, fitted): its range, free
    /// span and fades are read again.
    void Refresh();
    /// Selects a tab (the tab control and the view's own command): marks the session modified
    /// and shows that page.
    void SelectTab(int tab);
    int CurrentTab() const { return m_tab; }
    /// The session started or stopped playing.
    void SetPlaying(bool playing);
    /// New or opened session: nothing shown.
    void Clear();
    /// The sound file of the shown segment (external audio file, selected voice file), or "".
    std::string CurrentFile() const;
    /// Replaces the document (and nothing is shown).
    void SetDocument(CVarnuDoc* doc);

    CDlgPropertiesTop* Top() const { return m_top; }
    CDlgPropertiesBase* TypePage(int kind) const;
    CDlgPropertiesEffects* EffectsPage() const { return m_effects; }
    CDlgPropertiesBrainwaves* BrainwavesPage() const { return m_brainwaves; }
    CDlgPropertiesBilateral* BilateralPage() const { return m_bilateral; }
    /// The page shown now (nullptr with no segment).
    CDlgPropertiesBase* VisiblePage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPage();
    /// Takes the focus from a field of the pane without committing it.
    void DropFocus();
    void LayoutPages();
    void PageChanged();
    std::array<CDlgPropertiesBase*, 10> AllPages() const;

    PropertiesContext m_context;
    CSegment* m_segment = nullptr;
    int m_kind = -1;
    int m_tab = kSound;
    CDlgPropertiesTop* m_top;
    std::array<CDlgPropertiesBase*, 7> m_typePages{};
    CDlgPropertiesEffects* m_effects;
    CDlgPropertiesBrainwaves* m_brainwaves;
    CDlgPropertiesBilateral* m_bilateral;
};
