#pragma once
// Helpers of the main window tests: a message box that records what was shown and answers from
// a queue, file dialogs and session dialogs that answer as told, a playback engine whose
// position, load and running state the test sets, and a fixture with a view over a document.
// Everything runs on the test's main thread under QT_QPA_PLATFORM=offscreen.

#include "model/MessageBox.h"
#include "model/SegmentKind.h"
#include "model/SegmentPresets.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "ui/frame/FileDialogs.h"
#include "ui/frame/PlaybackEngine.h"
#include "ui/frame/VarnuView.h"
#include "ui/frame/ViewDialogs.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class RecordingMessageBox : public IMessageBox {
public:
    RecordingMessageBox() { SetMessageBox(this); }
    ~RecordingMessageBox() override { SetMessageBox(nullptr); }

    int Show(const MessageRequest& request) override {
        shown.push_back(request);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        for (int b : {MB_OK, MB_Yes, MB_No, MB_Cancel, MB_Show})
            if (request.buttons & b)
                return b;
        return MB_OK;
    }
    std::vector<std::string> Headlines() const {
        std::vector<std::string> result;
        for (const MessageRequest& r : shown)
            result.push_back(r.headline);
        return result;
    }

    std::vector<MessageRequest> shown;
    std::deque<int> answers;
};

class ScriptedFileDialogs : public IFileDialogs {
public:
    ScriptedFileDialogs() { SetFileDialogs(this); }
    ~ScriptedFileDialogs() override { SetFileDialogs(nullptr); }

    bool Ask(const FileDialogRequest& request, std::string& path) override {
        requests.push_back(request);
        if (answers.empty())
            return false;
        path = answers.front();
        answers.pop_front();
        return !path.empty();
    }

    std::vector<FileDialogRequest> requests;
    std::deque<std::string> answers; // "" = cancel
};

class ScriptedViewDialogs : public IViewDialogs {
public:
    ScriptedViewDialogs() { SetViewDialogs(this); }
    ~ScriptedViewDialogs() override { SetViewDialogs(nullptr); }

    bool AskTrackType(int32_t& kind) override {
        kind = trackKind;
        return answer;
    }
    bool AskName(const std::string& prompt, std::string& name) override {
        prompts.push_back(prompt);
        name = nameAnswer;
        return answer;
    }
    bool AskColour(CRgbColor& colour) override {
        colour = colourAnswer;
        return answer;
    }
    bool AskFade(bool fadeOut, bool crossFade, int32_t& shape, double& seconds) override {
        prompts.push_back(std::string(fadeOut ? "out" : "in") + (crossFade ? " cross" : ""));
        shape = fadeShape;
        seconds = fadeSeconds;
        return answer;
    }
    void ShowTranscript(const std::string& text) override { transcript = text; }
    void ShowAbout() override { ++aboutShown; }
    void RunExport(CVarnuDoc&, const std::string& path) override { exportPaths.push_back(path); }
    bool OpenDialog(ViewCommand command, CVarnuView&, const ViewArgs&) override {
        opened.push_back(command);
        return false;
    }

    bool answer = true;
    int32_t trackKind = 3;
    std::string nameAnswer = "Named";
    int32_t fadeShape = 2;
    double fadeSeconds = 3.0;
    CRgbColor colourAnswer = CRgbColor::FromRgb(1, 2, 3);
    std::vector<std::string> prompts;
    std::string transcript;
    int aboutShown = 0;
    std::vector<std::string> exportPaths;
    std::vector<ViewCommand> opened;
};

/// A playback engine that plays nothing: the test sets what the polls answer.
class FakePlaybackEngine : public IPlaybackEngine {
public:
    bool Start(CVarnuDoc&, double start, unsigned) override {
        ++starts;
        lastStart = start;
        running = refuse ? false : true;
        return !refuse;
    }
    void Stop() override {
        if (running)
            ++stops;
        running = false;
    }
    bool IsRunning() const override { return running; }
    double PositionSeconds() const override { return position; }
    double Load() const override { return load; }
    void Levels(double& left, double& right) override { left = right = 0.5; }
    void Spectrum(double* bars, int count) override {
        for (int i = 0; i < count; ++i)
            bars[i] = 0.25;
    }
    bool CheckDevice() override { return true; }
    bool TakeFailure(std::string& text) override {
        if (failure.empty())
            return false;
        text = failure;
        failure.clear();
        return true;
    }
    void LiveUpdate(CVarnuDoc&) override { ++liveUpdates; }

    bool refuse = false;
    bool running = false;
    double position = 0.0;
    double load = 0.1;
    double lastStart = -1.0;
    std::string failure;
    int starts = 0;
    int stops = 0;
    int liveUpdates = 0;
};

/// Adds a tone segment from `start` to `end` (fractions) to the tone track (index 3).
inline void AddToneSegment(CVarnuDoc& doc, double start, double end) {
    auto segment = CreateSegment(static_cast<int32_t>(SegmentKind::Tone));
    auto* tone = static_cast<CSegmentTone*>(segment.get());
    tone->m_start = start;
    tone->m_end = end;
    tone->m_carrier.SetValue(200);
    tone->m_overtones.SetValue(0);
    tone->m_volume.SetValue(100);
    tone->m_fadeInSeconds = 0;
    tone->m_fadeOutSeconds = 0;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(segment));
}

/// A folder under the test's home, emptied before and after.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    /// The names of the files in the folder.
    std::vector<std::string> Files() const;

private:
    std::string m_path;
};

class ViewFixture;

/// The demo session written to `folder` under `name` and opened through the window (the save
/// prompt, if any, answered from the fixture's message box).
std::string OpenDemo(ViewFixture& f, const ScratchFolder& folder, const std::string& name);
/// Selects the first segment of the first track of `kind` (through the view's selection
/// command); false when the session has none.
bool SelectKind(ViewFixture& f, SegmentKind kind);

/// A view over a fresh 60-second session with a fake engine and scripted dialogs, laid out at
/// 1600 x 1000, ready for input.
class ViewFixture {
public:
    ViewFixture();
    ~ViewFixture();

    RecordingMessageBox messages;
    ScriptedFileDialogs files;
    ScriptedViewDialogs dialogs;
    FakePlaybackEngine engine;
    CVarnuDoc doc;
    CSegmentPresets presets;
    std::unique_ptr<CVarnuView> view;
};
