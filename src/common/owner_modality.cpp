#include "common/owner_modality.h"

#include <QDialog>

namespace common {

namespace {

// The window a dialog is shown from, followed up through its owners: the main
// window for the main window's own dialogs and for those of its dialogs.
const QWidget* topOwner(const QWidget* w)
{
    const QWidget* top = w->window();
    while (const QWidget* owner = top->parentWidget())
        top = owner->window();
    return top;
}

}  // namespace

void holdUpOnlyItsOwners(QDialog& dialog)
{
    // Left non-modal otherwise: exec() then holds up the whole program.
    const QWidget* parent = dialog.parentWidget();
    if (parent && topOwner(parent)->isVisible())
        dialog.setWindowModality(Qt::WindowModal);
}

}  // namespace common
