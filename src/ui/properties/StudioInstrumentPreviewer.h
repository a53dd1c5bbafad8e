#pragma once
// The orchestra tab's instrument preview in the studio: InstrumentPreview on the output device
// with the program's soundfont. UI thread only.

#include "audio/device/InstrumentPreview.h"
#include "music/MidiSynth.h"
#include "ui/properties/PropertiesHost.h"

class CStudioInstrumentPreviewer : public IInstrumentPreviewer {
public:
    explicit CStudioInstrumentPreviewer(AudioDevice& device) : m_device(device) {}

    bool Open() override { return m_preview.Open(m_device, VarnuSoundfontPath()); }
    void Play(int id, double volume) override { m_preview.Play(id, volume); }
    void Release() override { m_preview.Release(); }
    void Close() override { m_preview.Close(); }

private:
    AudioDevice& m_device;
    InstrumentPreview m_preview;
};
