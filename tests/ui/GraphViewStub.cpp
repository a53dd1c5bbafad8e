// The graph pane tests build the pane without the main view: panes made with a null view never
// call it, and this definition only satisfies the pane base's reference to it.

#include "ui/frame/VarnuView.h"

intptr_t CVarnuView::Execute(ViewCommand, const ViewArgs&) {
    return 0;
}
