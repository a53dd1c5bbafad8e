#pragma once
// The session length dialog: a time box "HH:MM:SS" (at most 23:59:59) with a description.
// Committing the box sets the length in seconds; lengths below 10 seconds are raised to 10
// with a message, and the box is rewritten with the result. OK returns the length.
// UI thread only.

#include "ui/kit/UiDialog.h"

class CUiControlButtonText;
class CUiControlLabel;
class CUiControlTime;

class CDlgSessionLength : public CUiDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumSeconds = 10;
    static constexpr int kMaximumSeconds = 86399;
    static constexpr char kHelpTopic[] = "SessionLength";

    explicit CDlgSessionLength(int seconds, QWidget* parent = nullptr);
    ~CDlgSessionLength() override;

    /// The length in seconds.
    int Seconds() const { return m_seconds; }
    CUiControlTime* TimeBox() const { return m_time; }
    CUiControlButtonText* OkButton() const { return m_ok; }
    CUiControlButtonText* CancelButton() const { return m_cancel; }
    CUiControlButtonText* HelpButton() const { return m_help; }

    /// A committed length: below 10 seconds the "Session" message is shown and 10 returned.
    static int CheckedLength(int seconds);
    /// "%02.2d:%02.2d:%02.2d" of hours, minutes and seconds.
    static QString FormatLength(int seconds);
    /// The description under the time box.
    static QString Description();

    /// Runs the dialog; true with `seconds` replaced when it closed with OK.
    static bool Ask(int& seconds, QWidget* parent = nullptr);

    void done(int result) override;

signals:
    /// "Help" was pressed: the view shows the topic; the dialog stays open.
    void HelpRequested(const QString& topic);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCommitted();
    void OnOk();

    CUiControlLabel* m_label;
    CUiControlTime* m_time;
    CUiControlLabel* m_hint;
    CUiControlLabel* m_description;
    CUiControlButtonText* m_ok;
    CUiControlButtonText* m_cancel;
    CUiControlButtonText* m_help;
    int m_seconds;
    QString m_shown;
    bool m_closing = false;
};
