/*
 * Builds the auto-graph dialog from two temporary limit properties bound to property rows, plus a
 * change-rate list. Row edits go through CAutoGraphLimits, which keeps the lower limit from rising
 * above the upper; the pushed-along value is written into the other temporary property and its row
 * refreshed. OK copies the limits into the property's auto-graph, while the change rate is written
 * to it whenever the selection changes. Edit runs the dialog modally on the stack, and the
 * destructor unbinds the rows before deleting the temporary properties.
 */
#include "ui/properties/DlgAutoGraph.h"

#include "model/SmartProperty.h"
#include "ui/kit/UiControlButtonText.h"
#include "ui/kit/UiControlDroplist.h"
#include "ui/kit/UiControlLabel.h"
#include "ui/kit/UiStyle.h"
#include "ui/properties/PropertiesHost.h"
#include "ui/properties/PropertyEditRules.h"
#include "ui/properties/UiProperty.h"

namespace {
// Share of a row's width given to its label; resizeEvent uses it too, so the change-rate list
// starts where the rows' edit fields do.
constexpr double kLabelFraction = 0.32;

// Creates a value property limited to [low, high] for one row; the dialog owns it and deletes it
// in its destructor.
CSmartProperty* MakeLimit(const char* name, const std::string& unit, int low, int high,
                          double value) {
    auto* p = new CSmartProperty;
    p->Init(PropertyMode::Value, name, unit, false, low, high);
    p->m_value = value;
    return p;
}
} // namespace

// Member order matters here: m_limits is built from the property before m_lower and m_upper read
// their range and values from it.
CDlgAutoGraph::CDlgAutoGraph(CSmartProperty& property, IPropertiesHost* host, QWidget* parent)
    : CUiDialog(parent), m_property(property), m_host(host), m_limits(property.m_autoGraph),
      m_lower(MakeLimit("Lower limit", property.m_unit, m_limits.RangeLow(), m_limits.RangeHigh(),
                        m_limits.Lower())),
      m_upper(MakeLimit("Upper limit", property.m_unit, m_limits.RangeLow(), m_limits.RangeHigh(),
                        m_limits.Upper())),
      m_title(new CUiControlLabel(this)), m_lowerRow(new CUiProperty(this)),
      m_upperRow(new CUiProperty(this)),
      m_rateLabel(new CUiControlLabel(QStringLiteral("Change rate"), this)),
      m_rate(new CUiControlDroplist(this)),
      m_help(new CUiControlButtonText(QStringLiteral("Help"), this)),
      m_ok(new CUiControlButtonText(QStringLiteral("OK"), this)) {
    SetCaption(QStringLiteral("Auto-Graph"));
    m_title->SetText(TitleLine());
    for (CUiProperty* row : {m_lowerRow, m_upperRow}) {
        row->SetAutomatable(false);
        row->SetLabelFraction(kLabelFraction);
    }
    m_lowerRow->Bind(m_lower);
    m_upperRow->Bind(m_upper);
    connect(m_lowerRow, &CUiProperty::Changed, this, &CDlgAutoGraph::LowerChanged);
    connect(m_upperRow, &CUiProperty::Changed, this, &CDlgAutoGraph::UpperChanged);
    // Items are added in index order, so a list index equals the change-rate value kept in
    // m_changeRate.
    for (int i = 0; i < CAutoGraph::kChangeRates; ++i)
        m_rate->AddItem(QString::fromLatin1(ChangeRateName(i)));
    m_rate->SetSelected(property.m_autoGraph.m_changeRate);
    // The rate is written at once and stays even when the dialog closes without OK.
    connect(m_rate, &CUiControlDroplist::SelectionChanged, this,
            [this](int index) { m_property.m_autoGraph.m_changeRate = index; });
    connect(m_help, &CUiControlButton::Clicked, this, [this] {
        // Without a host the Help button does nothing.
        if (m_host) {
            ViewArgs args;
            args.text = "AutoGraphProperty";
            m_host->Send(ViewCommand::ShowHelpTopic, args);
        }
    });
    connect(m_ok, &CUiControlButton::Clicked, this, &CDlgAutoGraph::Ok);
    SetNominalSize(420, 190);
}

CDlgAutoGraph::~CDlgAutoGraph() {
    // The rows are children and go with the dialog; unbind them before their properties go.
    m_lowerRow->Bind(nullptr);
    m_upperRow->Bind(nullptr);
    delete m_lower;
    delete m_upper;
}

// The dialog lives on the stack, so it and its temporary properties are destroyed when exec
// returns.
void CDlgAutoGraph::Edit(CSmartProperty& property, IPropertiesHost* host, QWidget* parent) {
    CDlgAutoGraph dialog(property, host, parent);
    dialog.CentreOnParent();
    dialog.exec();
}

QString CDlgAutoGraph::TitleLine() const {
    return QStringLiteral("Auto-Graph settings for property: ") +
           QString::fromStdString(PropertyLabel(m_property.m_name, m_property.m_unit));
}

void CDlgAutoGraph::Ok() {
    // Only here do the edited limits reach the auto-graph.
    m_limits.Store(m_property.m_autoGraph);
    accept();
}

void CDlgAutoGraph::LowerChanged() {
    // Refreshing the other row may emit Changed again; the guard keeps that from bouncing back.
    // Example: lower set to 50 with upper at 30 makes SetLower raise upper to 50, which is written
    // to m_upper and shown in its row.
    if (m_guard)
        return;
    m_guard = true;
    m_limits.SetLower(m_lower->m_value);
    m_upper->m_value = m_limits.Upper();
    m_upperRow->Refresh();
    m_guard = false;
}

void CDlgAutoGraph::UpperChanged() {
    // Mirrors LowerChanged: an upper limit below the lower one pulls the lower row down with it.
    if (m_guard)
        return;
    m_guard = true;
    m_limits.SetUpper(m_upper->m_value);
    m_lower->m_value = m_limits.Lower();
    m_lowerRow->Refresh();
    m_guard = false;
}

void CDlgAutoGraph::resizeEvent(QResizeEvent*) {
    const int m = CUiStyle::Scaled(12);
    const int w = width() - 2 * m;
    const int line = CUiStyle::Scaled(30);
    int y = m;
    m_title->setGeometry(m, y, w, line);
    y += line + CUiStyle::Scaled(4);
    m_lowerRow->setGeometry(m, y, w, line);
    y += line;
    m_upperRow->setGeometry(m, y, w, line);
    y += line + CUiStyle::Scaled(4);
    // The list lines up with the rows' edit fields.
    const int labelWidth =
        std::min(CUiStyle::Scaled(120), std::max(CUiStyle::Scaled(65), int(w * kLabelFraction)));
    m_rateLabel->setGeometry(m, y, labelWidth, line);
    m_rate->setGeometry(m + labelWidth, y, w - labelWidth, CUiStyle::Scaled(26));
    const int bw = CUiStyle::Scaled(90);
    const int bh = CUiStyle::Scaled(28);
    // Both buttons sit on the bottom margin: Help on the left, OK flush right.
    const int by = height() - m - bh;
    m_help->setGeometry(m, by, bw, bh);
    m_ok->setGeometry(width() - m - bw, by, bw, bh);
}
