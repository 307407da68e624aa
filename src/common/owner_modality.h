#pragma once
// How much of the program a modal box or dialog holds up. Once the window it
// is shown from is on screen, only that window and its owners (a dialog and
// the main window under it), as the setup dialogs do: the alarm window, which
// has no owner, stays confirmable. A box of the start-up, before the main
// window is shown, or one without a window holds up the whole program.

class QDialog;

namespace common {

// Sets that modality on a dialog about to be shown with exec(), from its parent.
void holdUpOnlyItsOwners(QDialog& dialog);

}  // namespace common
