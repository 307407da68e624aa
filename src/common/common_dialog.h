#pragma once
// The file dialog of the logger, in the shape its callers use it: a filter and
// a preset name written before it is shown, a modal open or save form, and
// afterwards the full path of the chosen file, or an empty name after a cancel.
// Shown from a window on screen, it holds up that window and its owners only,
// as the message boxes do, so that the alarm window stays confirmable.

#include <QString>
#include <QStringList>

class QWidget;

namespace common {

class CommonDialog {
public:
    explicit CommonDialog(QWidget* parent = nullptr) : parent_(parent) {}

    // Description and pattern pairs separated by "|" ("Logfile (*.nrd)|*.nrd"),
    // or a single pattern ("*.nrd").
    QString Filter;
    // The preset before the dialog is shown; the chosen path, or "", after it.
    QString FileName;

    void ShowOpen();
    void ShowSave();

private:
    void show(bool save);

    QWidget* parent_;
};

// The Qt name filters that a filter text of the dialog stands for.
QStringList nameFilters(const QString& filter);

}  // namespace common
