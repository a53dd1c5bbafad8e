#pragma once
// The "External Audio" page: "File" (choose the segment's sound file), "Trim" (the sound editor
// in trim mode), the file name, its length and trim range, and the play method. UI thread only.

#include "ui/properties/DlgPropertiesBase.h"

class CSegmentMusicExt;
class CUiControlLabel;

class CDlgSegmentMusicExt : public CDlgPropertiesBase {
    Q_OBJECT
public:
    static constexpr char kFileTitle[] = "Select sound file";

    explicit CDlgSegmentMusicExt(const PropertiesContext& context, QWidget* parent = nullptr);
    void Refresh() override;

    void ChooseFile();
    void Trim();
    void SetPlayMethod(int index);

    /// Seconds as "%2.2d:%2.2d:%2.2d.%3.3d".
    static QString FormatTime(double seconds);
    CUiControlLabel* FileLabel() const { return m_file; }
    CUiControlLabel* LengthLabel() const { return m_length; }
    CUiControlLabel* TrimLabel() const { return m_trim; }

private:
    CSegmentMusicExt* External() const;
    /// After a new file or trim range: measure, refresh the session, reselect.
    void MediaChanged();

    CUiControlLabel* m_file;
    CUiControlLabel* m_length;
    CUiControlLabel* m_trim;
    CUiControlDroplist* m_method;
};
