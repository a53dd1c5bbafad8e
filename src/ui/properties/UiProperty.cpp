/*
 * Bind stores a property pointer, and Refresh copies that property into the label, edit and
 * slider. Edits, slider moves and mode choices write back through the PropertyEditRules helpers,
 * then call Notify, which sends SetModified to the host and emits Changed. Slider moves from the
 * first accepted move until the release share one gesture id taken from the host, so they can be
 * grouped as one step. LayoutControls recomputes geometry on resize and whenever the automatable
 * state, label fraction or column minimums change. One auto-graph editor function is shared by
 * every row.
 */
#include "ui/properties/UiProperty.h"

#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlEdit.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiControlSlider.h"
#include "ui/kit/UiMenuPopup.h"
#include "ui/kit/UiStyle.h"
#include "ui/properties/DlgAutoGraph.h"
#include "ui/properties/PropertiesHost.h"
#include "ui/properties/PropertyEditRules.h"

#include <QCursor>
#include <QFontMetrics>

#include <algorithm>

namespace {
// Function-local static, so every row shares one editor built on first use. It stays empty until
// SetAutoGraphEditor assigns one, and while it is empty ChooseMode falls back to CDlgAutoGraph.
CUiProperty::AutoGraphEditor& Editor() {
    static CUiProperty::AutoGraphEditor editor;
    return editor;
}
} // namespace

CUiProperty::CUiProperty(QWidget* parent, IPropertiesHost* host)
    : QWidget(parent), m_host(host), m_label(new CUiControlLabel(this, kLabelId)),
      m_edit(new CUiControlEdit(this, kEditId)), m_slider(new CUiControlSlider(this, kSliderId)),
      m_mode(new CUiControlButtonText(this, kModeId)),
      m_wide(new CUiControlButtonText(this, kWideId)) {
    // The committed text goes to CommitText; the sender pointer is ignored.
    connect(m_edit, &CUiControlEdit::Committed, this,
            [this](const QString& text, CUiControlEdit*) { CommitText(text); });
    connect(m_slider, &CUiControlSlider::Moved, this, &CUiProperty::MoveSlider);
    connect(m_slider, &CUiControlSlider::Released, this, [this] {
        // The slider move is over: the next change is a step of its own.
        if (m_gesture != 0 && m_host)
            m_host->Send(ViewCommand::EndGesture);
        // Cleared in every case, so the next MoveSlider asks the host for a fresh gesture id.
        m_gesture = 0;
    });
    connect(m_mode, &CUiControlButton::Clicked, this, &CUiProperty::ShowMenu);
    connect(m_wide, &CUiControlButton::Clicked, this, &CUiProperty::OnWide);
    // Hidden until ShowModeControls shows it for a graph mode on an automatable row.
    m_wide->hide();
}

void CUiProperty::SetAutoGraphEditor(AutoGraphEditor editor) {
    Editor() = std::move(editor);
}

void CUiProperty::Bind(CSmartProperty* property) {
    m_property = property;
    Refresh();
}

void CUiProperty::Refresh() {
    // Unbound: only the two texts are cleared; the slider range, the mode buttons and the layout
    // keep their last state.
    if (!m_property) {
        m_label->SetText({});
        m_edit->SetText({});
        return;
    }
    const CSmartProperty& p = *m_property;
    m_label->SetText(QString::fromStdString(PropertyLabel(p.m_name, p.m_unit)));
    m_edit->SetMode(p.m_precise ? CUiControlEdit::Mode::Decimal : CUiControlEdit::Mode::Integer);
    m_edit->SetText(QString::fromStdString(FormatPropertyValue(p, p.m_value)));
    m_slider->SetRange(SliderMinimum(p), SliderMaximum(p));
    m_slider->SetPos(SliderPosition(p));
    ShowModeControls();
    LayoutControls();
}

void CUiProperty::SetAutomatable(bool automatable) {
    m_automatable = automatable;
    ShowModeControls();
    LayoutControls();
}

void CUiProperty::SetLabelFraction(double fraction) {
    m_labelFraction = fraction;
    LayoutControls();
}

void CUiProperty::SetRowEnabled(bool enabled) {
    m_enabled = enabled;
    for (CUiControl* c :
         std::initializer_list<CUiControl*>{m_label, m_edit, m_slider, m_mode, m_wide})
        c->Enable(enabled);
}

void CUiProperty::ShowModeControls() {
    const PropertyMode mode = m_property ? m_property->GetMode() : PropertyMode::Value;
    // Non-automatable rows always show the edit and slider, whatever mode the property holds, and
    // the wide button is hidden for them.
    const bool value = mode == PropertyMode::Value || !m_automatable;
    m_edit->setVisible(value);
    m_slider->setVisible(value);
    m_wide->setVisible(!value);
    m_wide->SetText(QString::fromLatin1(WideButtonText(mode)));
    m_mode->SetText(QString::fromLatin1(ModeButtonText(mode)));
    m_mode->setVisible(m_automatable);
}

void CUiProperty::CommitText(const QString& text) {
    // Rejected text leaves the controls and the session untouched. On success the edit shows the
    // property's formatted value rather than the typed text, and the slider follows it.
    if (!m_property || !CommitPropertyText(*m_property, text.toStdString()))
        return;
    m_edit->SetText(QString::fromStdString(FormatPropertyValue(*m_property, m_property->m_value)));
    m_slider->SetPos(SliderPosition(*m_property));
    Notify();
}

void CUiProperty::MoveSlider(int position) {
    if (!m_property || !CommitSliderPosition(*m_property, position))
        return;
    m_edit->SetText(QString::fromStdString(FormatPropertyValue(*m_property, m_property->m_value)));
    // Only the first accepted move of a drag requests a gesture id; later moves reuse it until
    // Released clears it. Without a host the id stays 0. The slider position is not rewritten,
    // since the slider is the source.
    if (m_gesture == 0 && m_host)
        m_gesture = m_host->Send(ViewCommand::NewGesture);
    Notify(m_gesture);
}

void CUiProperty::ChooseMode(PropertyMode mode) {
    if (!m_property)
        return;
    // The mode is stored before the controls are updated and before the editor runs, so both see
    // the new mode.
    SetPropertyMode(*m_property, mode);
    ShowModeControls();
    if (mode == PropertyMode::AutoGraph) {
        if (Editor())
            Editor()(*m_property, m_host);
        else
            CDlgAutoGraph::Edit(*m_property, m_host, window());
    }
    // Graph mode passes the property so the host can show its graph list; the other modes pass
    // null.
    if (m_host)
        m_host->ShowPropertyGraph(mode == PropertyMode::Graph ? m_property : nullptr);
    Notify();
}

void CUiProperty::ShowMenu() {
    if (!m_property)
        return;
    const PropertyMode mode = m_property->GetMode();
    CUiMenuPopup menu(this);
    menu.AddItem(kSetValue, QStringLiteral("Set Value"), {}, mode == PropertyMode::Value);
    menu.AddItem(kSetGraph, QStringLiteral("Set Graph"), {}, mode == PropertyMode::Graph);
    menu.AddItem(kSetAutoGraph, QStringLiteral("Set Auto-Graph"), {},
                 mode == PropertyMode::AutoGraph);
    // Exec returns the chosen item's id; any id other than the three items does nothing.
    switch (menu.Exec(QCursor::pos())) {
    case kSetValue:
        ChooseMode(PropertyMode::Value);
        break;
    case kSetGraph:
        ChooseMode(PropertyMode::Graph);
        break;
    case kSetAutoGraph:
        ChooseMode(PropertyMode::AutoGraph);
        break;
    default:
        break;
    }
}

void CUiProperty::OnWide() {
    // Re-choosing the current mode runs ChooseMode again: in Graph mode the graph list is sent
    // again, and in AutoGraph mode the editor reopens.
    if (m_property)
        ChooseMode(m_property->GetMode());
}

void CUiProperty::Notify(std::int64_t gesture) {
    if (m_host) {
        ViewArgs args;
        // The action text names the property, or "value" when unbound. The gesture is 0 for every
        // change except a slider drag.
        args.text = "Set " + (m_property ? m_property->m_name : std::string("value"));
        args.extra = gesture;
        m_host->Send(ViewCommand::SetModified, args);
    }
    emit Changed(this);
}

void CUiProperty::resizeEvent(QResizeEvent*) {
    LayoutControls();
}

int CUiProperty::LabelNeed() const {
    if (m_label->Text().isEmpty())
        return 0;
    // An empty label needs no width; otherwise it needs the text's advance plus 4 scaled pixels of
    // slack.
    return QFontMetrics(m_label->font()).horizontalAdvance(m_label->Text()) + CUiStyle::Scaled(4);
}

int CUiProperty::EditNeed() const {
    if (!m_property)
        return 0;
    const QFontMetrics metrics(m_edit->font());
    int need = 0;
    // The minimum, maximum and current value are each formatted, because any of them can be the
    // widest text; each width adds padding on both sides plus one pixel.
    for (double v : {m_property->m_minimum, m_property->m_maximum, m_property->m_value}) {
        const QString text = QString::fromStdString(FormatPropertyValue(*m_property, v));
        need =
            std::max(need, metrics.horizontalAdvance(text) + 2 * CUiControlEdit::TextPadding() + 1);
    }
    return need;
}

void CUiProperty::SetColumnMinimum(int label, int edit) {
    // Same widths as before: no relayout, so repeated calls across a page cost nothing.
    if (label == m_labelMinimum && edit == m_editMinimum)
        return;
    m_labelMinimum = label;
    m_editMinimum = edit;
    LayoutControls();
}

void CUiProperty::LayoutControls() {
    const int w = width();
    const int h = height();
    // o is the control height (one font line plus 6 scaled pixels); the mode button is a square of
    // o + 2 at the right edge, or pushed off to w when not automatable.
    const int o = QFontMetrics(CUiStyle::Font()).height() + CUiStyle::Scaled(6);
    const int top = std::max(0, (h - o) / 2);
    const int side = o + 2;
    const int modeLeft = m_automatable ? w - side : w;
    const int gap = CUiStyle::Scaled(9);
    // The nominal edit width, or what the widest value of the property (or of the page's
    // rows) needs.
    const int editWidth = std::max({CUiStyle::Scaled(50), EditNeed(), m_editMinimum});
    // The nominal label width, widened for a label text that would be cut (or to the page's
    // label column), as far as a short slider still fits beside the edit.
    int labelWidth =
        std::min(CUiStyle::Scaled(120), std::max(CUiStyle::Scaled(65), int(w * m_labelFraction)));
    // Room left for the label after the edit, two gaps and a 40-pixel slider. Example at scale 1:
    // w = 400, automatable, o = 20, so side = 22 and modeLeft = 378. With editWidth 50, labelRoom
    // = 378 - 50 - 18 - 40 = 270. A fraction of 0.3 gives 120, and a LabelNeed of 150 then widens
    // it to 150. A negative room never shrinks the label below its nominal width.
    const int labelRoom = modeLeft - editWidth - 2 * gap - CUiStyle::Scaled(40);
    labelWidth = std::max(labelWidth, std::min(std::max(LabelNeed(), m_labelMinimum), labelRoom));
    m_label->setGeometry(0, top, labelWidth, o);
    m_edit->setGeometry(labelWidth, top, editWidth, o);
    m_mode->setGeometry(modeLeft, std::max(0, (h - side) / 2), side, side);
    // The wide button covers the edit and slider area, stopping 8 pixels before the mode button;
    // it is visible only when those two are hidden.
    m_wide->setGeometry(labelWidth, top, std::max(0, modeLeft - 8 - labelWidth), o);
    const int sliderLeft = labelWidth + editWidth + gap;
    const int sliderRight = m_automatable ? modeLeft - gap : w;
    // The slider takes the rest, up to a gap before the mode button or to the full width.
    m_slider->setGeometry(sliderLeft, top, std::max(0, sliderRight - sliderLeft), o);
}
