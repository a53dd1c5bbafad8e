#pragma once
// The services the properties pages work with, handed down from the pane: the document, the
// view, the settings (folders of the file dialogs), the presets store and the optional seams
// for file dialogs, sound previews, the instrument preview and the trim editor. None is owned;
// any may be null. UI thread only.

class CSegmentPresets;
class CSettingsStore;
class CVarnuDoc;
class IInstrumentPreviewer;
class IPreviewPlayer;
class IPropertiesFileChooser;
class IPropertiesHost;
class ITrimEditor;

struct PropertiesContext {
    CVarnuDoc* doc = nullptr;
    IPropertiesHost* host = nullptr;
    CSettingsStore* settings = nullptr;
    CSegmentPresets* presets = nullptr;
    IPropertiesFileChooser* files = nullptr;
    IPreviewPlayer* player = nullptr;
    IInstrumentPreviewer* instruments = nullptr;
    ITrimEditor* trimmer = nullptr;
};
