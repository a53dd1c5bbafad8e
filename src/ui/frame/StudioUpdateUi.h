#pragma once
// What the update check reaches in the studio: the splash, the event log, the browser and
// the update dialog. UI thread only.

#include "services/UpdateChecker.h"

#include <functional>

class CEventLog;

class CStudioUpdateUi : public IUpdateUi {
public:
    /// `log` may be null; `hideSplash` may be empty.
    CStudioUpdateUi(CEventLog* log, std::function<void()> hideSplash);

    void HideSplash() override;
    void OpenUrl(const std::string& url) override;
    int RunUpdateDialog(const UpdateOffer& offer) override;
    void LogEvent(const std::string& message) override;

private:
    CEventLog* m_log;
    std::function<void()> m_hideSplash;
};
