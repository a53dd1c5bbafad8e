#pragma once
// Dialog units of the templates the dialogs are laid out from (an 8-point "MS Shell Dlg" font:
// 4 horizontal units are 6 pixels, 8 vertical units are 13 pixels at 96 dpi), turned into
// pixels at the kit's display scale. UI thread only.

#include "ui/kit/UiStyle.h"

namespace DialogUnits {

/// Pixels of `units` horizontal dialog units at the display scale.
inline int X(int units) {
    return CUiStyle::Scaled(units * 6.0 / 4.0);
}
/// Pixels of `units` vertical dialog units at the display scale.
inline int Y(int units) {
    return CUiStyle::Scaled(units * 13.0 / 8.0);
}

} // namespace DialogUnits
