/*
 * Turns writer progress reports into the dialog's status text and bar fraction. It stores them so
 * another thread can read them: the text under a mutex, the fraction in a lock-free atomic double.
 */
#include "media/cd/CdBurnStatus.h"

#include <cstdio>

double BurnFraction(const DiscProgress& progress) {
    if (progress.sectorCount <= 0)
        return 0.0;
    return static_cast<double>(progress.sectorsDone) / static_cast<double>(progress.sectorCount);
}

std::optional<std::string> BurnStatusText(const DiscProgress& progress) {
    const double f = BurnFraction(progress);
    // Example: 100 of 2000 sectors gives 0.05, so the text stays "Preparing..." even while
    // writing. 1000 of 2000 while writing gives "Writing...50%".
    if (progress.action == DiscAction::Preparing || f < 0.06)
        return std::string("Preparing...");
    if (progress.action == DiscAction::Finishing || f > 0.94)
        return std::string("Finishing...");
    if (progress.action == DiscAction::Writing) {
        char text[32];
        std::snprintf(text, sizeof text, "Writing...%d%%", static_cast<int>(f * 100.0));
        return std::string(text);
    }
    return std::nullopt;
}

void CdBurnStatus::Set(const std::string& text, double fraction) {
    SetText(text);
    m_fraction.store(fraction);
}

void CdBurnStatus::SetText(const std::string& text) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_text = text;
}

void CdBurnStatus::OnProgress(const DiscProgress& progress) {
    // Reports that yield no text keep the previous text but still move the bar.
    if (auto text = BurnStatusText(progress))
        SetText(*text);
    m_fraction.store(BurnFraction(progress));
}

std::string CdBurnStatus::Text() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_text;
}
