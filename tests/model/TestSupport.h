#pragma once
// Test doubles shared by the model tests: a message box that records what was shown and answers
// from a script, and a file-length query backed by a table.

#include "model/MediaLength.h"
#include "model/MessageBox.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class RecordingMessageBox : public IMessageBox {
public:
    RecordingMessageBox() { SetMessageBox(this); }
    ~RecordingMessageBox() override { SetMessageBox(nullptr); }

    int Show(const MessageRequest& request) override {
        shown.push_back(request);
        if (!answers.empty()) {
            int a = answers.front();
            answers.pop_front();
            return a;
        }
        return MB_OK;
    }
    std::string LastHeadline() const { return shown.empty() ? "" : shown.back().headline; }

    std::vector<MessageRequest> shown;
    std::deque<int> answers;
};

class TableMediaLength : public IMediaLengthQuery {
public:
    TableMediaLength() { SetMediaLengthQuery(this); }
    ~TableMediaLength() override { SetMediaLengthQuery(nullptr); }
    double FileSeconds(const std::string& path) override {
        auto it = seconds.find(path);
        return it == seconds.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> seconds;
};
