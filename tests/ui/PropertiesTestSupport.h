/*
 * Each class implements one of the pane's interfaces without doing any real work. Every call is
 * appended to a public vector or counter, and each answer comes from a public field that the test
 * sets beforehand, such as playing, files, canOpen or canPlay. Tests drive the code under test and
 * then read those vectors, so the order inside a vector is the order of the calls. Send grows
 * commands, texts and values together, so index i in each of them belongs to the same call.
 */
#pragma once
// Fakes for the properties pane tests: a host that records the view commands and plays a
// session on demand, file choosers and preview players that answer from a script.

#include "model/SmartProperty.h"
#include "ui/properties/PropertiesHost.h"

#include <deque>
#include <string>
#include <vector>

class FakePropertiesHost : public IPropertiesHost {
public:
    // Returns 0 for every command, so code that reads the host's answer always sees zero.
    intptr_t Send(ViewCommand command, const ViewArgs& args = {}) override {
        commands.push_back(command);
        texts.push_back(args.text);
        values.push_back(args.value);
        return 0;
    }
    void ShowPropertyGraph(CSmartProperty* property) override { graphs.push_back(property); }
    bool IsPlaying() const override { return playing; }
    // Both transport calls set playing and log a word, so a test can check the resulting state and
    // the order of stops and starts.
    void StopPlayback() override {
        playing = false;
        transport.push_back("stop");
    }
    void RestartPlayback() override {
        playing = true;
        transport.push_back("start");
    }
    int SampleRate() const override { return 44100; }
    // Only the key is kept and the second argument is ignored; every key is reported as handled.
    bool HandleKey(int key, int) override {
        keys.push_back(key);
        return true;
    }

    // Tallies matching entries in commands, e.g. two SessionRefresh sends and one SegmentSelected
    // send give Count(SessionRefresh) == 2.
    int Count(ViewCommand command) const {
        int n = 0;
        for (ViewCommand c : commands)
            n += c == command;
        return n;
    }

    bool playing = false;
    std::vector<ViewCommand> commands;
    std::vector<std::string> texts;
    std::vector<std::int64_t> values;
    std::vector<CSmartProperty*> graphs;
    std::vector<std::string> transport;
    std::vector<int> keys;
};

class FakeFileChooser : public IPropertiesFileChooser {
public:
    // Returns the whole scripted list, so an empty files vector reads as nothing chosen.
    std::vector<std::string> OpenFiles(const std::string& title,
                                       const std::string& folder) override {
        titles.push_back(title);
        folders.push_back(folder);
        return files;
    }
    // Answers with the first scripted file; with an empty list it returns false and leaves path as
    // it was.
    bool OpenFile(const std::string& title, const std::string& folder, std::string& path) override {
        titles.push_back(title);
        folders.push_back(folder);
        if (files.empty())
            return false;
        path = files.front();
        return true;
    }
    std::vector<std::string> files;
    std::vector<std::string> titles;
    std::vector<std::string> folders;
};

class FakePreviewPlayer : public IPreviewPlayer {
public:
    bool Open(const std::string& path) override {
        opened.push_back(path);
        return canOpen;
    }
    // A refused play (canPlay false) leaves playing false as well as returning false.
    bool Play() override {
        playing = canPlay;
        return canPlay;
    }
    void Close() override {
        playing = false;
        ++closes;
    }
    double Length() const override { return 2.5; }

    bool canOpen = true;
    bool canPlay = true;
    bool playing = false;
    int closes = 0;
    std::vector<std::string> opened;
};

class FakeInstrumentPreviewer : public IInstrumentPreviewer {
public:
    // Open answers canOpen; Play stores id and volume at the same index of their vectors.
    bool Open() override { return canOpen; }
    void Play(int id, double volume) override { played.push_back(id), volumes.push_back(volume); }
    void Release() override { ++releases; }
    void Close() override { ++closes; }

    bool canOpen = true;
    std::vector<int> played;
    std::vector<double> volumes;
    int releases = 0;
    int closes = 0;
};
