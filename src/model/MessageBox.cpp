/*
 * Routes every message through the installed IMessageBox or, when none is installed, a stderr
 * printer; ShowMessage only packs its arguments into a MessageRequest.
 */
#include "model/MessageBox.h"

#include <cstdio>

namespace {

// Prints to stderr and answers with the least destructive button offered.
class StderrMessageBox : public IMessageBox {
public:
    int Show(const MessageRequest& r) override {
        std::fprintf(stderr, "%s: %s%s%s\n", r.caption.c_str(), r.headline.c_str(),
                     r.text.empty() ? "" : " ", r.text.c_str());
        // Checked in this order: MB_Yes | MB_No answers MB_No, MB_OK | MB_Cancel answers
        // MB_Cancel, and buttons with no known flag answer MB_OK.
        for (int b : {MB_Cancel, MB_No, MB_OK, MB_Yes, MB_Show})
            if (r.buttons & b)
                return b;
        return MB_OK;
    }
};

StderrMessageBox g_default;
IMessageBox* g_box = nullptr;

} // namespace

IMessageBox& Messages() { return g_box ? *g_box : g_default; }

void SetMessageBox(IMessageBox* box) { g_box = box; }

int ShowMessage(const std::string& caption, const std::string& headline, const std::string& text,
                MessageIcon icon, int buttons) {
    return Messages().Show({caption, headline, text, icon, buttons});
}
