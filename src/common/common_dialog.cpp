/*
 * Runs Qt's file dialog from the caller's fields, in the manner the header sets out. nameFilters
 * turns the Filter text into Qt name filters. show() builds the dialog in open or save mode,
 * presets its folder and file from FileName, and then writes the result back into FileName.
 * ShowOpen and ShowSave differ only in the mode they pass.
 */
#include "common/common_dialog.h"

#include "common/owner_modality.h"

#include <QFileDialog>
#include <QFileInfo>

namespace common {

// Pairs are read two parts at a time, so "Logfile|*.nrd" gives "Logfile (*.nrd)". An odd last part
// has no partner and is dropped by the loop test.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Text with no "|" is one bare pattern. Empty text gives no filters, so the dialog keeps its
    // own default.
    if (parts.size() == 1)
        return filter.isEmpty() ? QStringList{} : QStringList{filter};
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // Descriptions usually name their pattern already; Qt reads the
        // patterns from the last parentheses, so keep exactly one pair.
        filters << (description.contains(QLatin1Char('(')) ? description : description + " (" + pattern + ")");
    }
    return filters;
}

void CommonDialog::ShowOpen() { show(false); }
void CommonDialog::ShowSave() { show(true); }

void CommonDialog::show(bool save)
{
    // Qt's own dialog, the same on every desktop and answerable in tests.
    QFileDialog dialog(parent_);
    holdUpOnlyItsOwners(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Saving never asks about overwriting a file that exists; that choice is left to the caller.
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!FileName.isEmpty()) {
        const QFileInfo preset(FileName);
        // A preset folder that is missing leaves the dialog in its default folder, but the name is
        // still preselected.
        if (preset.dir().exists())
            dialog.setDirectory(preset.absolutePath());
        dialog.selectFile(preset.fileName());
    }
    // A cancel, or an accept with no selection, leaves FileName empty.
    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    FileName = confirmed ? dialog.selectedFiles().first() : QString();
}

}  // namespace common
