#pragma once
// The status line and progress bar of the end-of-export dialog while a CD is prepared or
// written: the writing thread stores text and fraction here, the dialog's timer reads them.
// Any thread.

#include "media/cd/DiscWriter.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

/// The status text a writer progress report gives: "Preparing..." while preparing or below 6 %,
/// "Finishing..." while finishing or above 94 %, otherwise "Writing...N%" while writing; no
/// change (nullopt) for other reports. The fraction is sectorsDone / sectorCount (0 without
/// sectors).
std::optional<std::string> BurnStatusText(const DiscProgress& progress);
/// sectorsDone / sectorCount, 0 when there are no sectors.
double BurnFraction(const DiscProgress& progress);

class CdBurnStatus {
public:
    void Set(const std::string& text, double fraction);
    void SetText(const std::string& text);
    void SetFraction(double fraction) { m_fraction.store(fraction); }
    /// Applies one writer progress report (text by BurnStatusText, bar by its fraction).
    void OnProgress(const DiscProgress& progress);

    std::string Text() const;
    double Fraction() const { return m_fraction.load(); }

private:
    mutable std::mutex m_lock;
    std::string m_text;
    std::atomic<double> m_fraction{0.0};
    static_assert(std::atomic<double>::is_always_lock_free);
};
