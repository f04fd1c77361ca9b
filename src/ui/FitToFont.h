#pragma once

class QWidget;

// The windows are laid out in pixels for a small Windows font; the desktop's fonts may need more.
// Within container (and the plain containers inside it), a control whose text needs more room
// grows; what lies to the right of a widened control, or below a taller text, moves along; the
// container grows by as much as its content did. Where the text fits, nothing moves.
void FitToFont(QWidget* container);
