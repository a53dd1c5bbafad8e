#pragma once
// The one way the core asks the user something or tells them something. The studio installs its
// dialog-backed implementation; tests install one that records the messages and answers them.
// Called on the UI thread only.

#include <string>

enum MessageButton { MB_Yes = 1, MB_No = 2, MB_OK = 4, MB_Cancel = 8, MB_Show = 16 };
enum class MessageIcon { Question, Information, Exclamation, Stop };

struct MessageRequest {
    std::string caption;  // the topic ("Session File", "Segments", ...)
    std::string headline; // what happened
    std::string text;     // advice, may be empty
    MessageIcon icon = MessageIcon::Information;
    int buttons = MB_OK;
};

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    /// Shows the message and returns the flag of the pressed button.
    virtual int Show(const MessageRequest& request) = 0;
};

/// The installed message box (a stderr printer answering with the first button when none is set).
IMessageBox& Messages();
/// Installs a message box (not owned); nullptr restores the default.
void SetMessageBox(IMessageBox* box);

/// Shorthand: caption, headline, optional text, icon, buttons → pressed button.
int ShowMessage(const std::string& caption, const std::string& headline,
                const std::string& text = {}, MessageIcon icon = MessageIcon::Information,
                int buttons = MB_OK);
