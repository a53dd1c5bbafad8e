// The time ruler, scroll and tracks pane tests build the panes without the main view: panes made
// with a null view send their commands to a sink, and this definition only satisfies the pane
// base's reference to the view's command entry.

#include "ui/frame/VarnuView.h"

intptr_t CVarnuView::Execute(ViewCommand, const ViewArgs&) {
    return 0;
}
