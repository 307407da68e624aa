#include "support/modal_watcher_gui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace testsupport {

ModalWatcher::ModalWatcher(Answer answer) : answer_(std::move(answer))
{
    qApp->installEventFilter(this);
}

ModalWatcher::~ModalWatcher() { qApp->removeEventFilter(this); }

bool ModalWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dlg = qobject_cast<QDialog*>(watched);
        if (dlg && dlg->isModal()) {
            ++count_;
            if (auto* box = qobject_cast<QMessageBox*>(dlg))
                messages_ << box->windowTitle() + "|" + box->text();
            // Answer once the dialog's own event loop runs.
            QPointer<QDialog> p(dlg);
            QTimer::singleShot(0, this, [this, p] {
                if (p)
                    answer(p);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalWatcher::answer(QWidget* modal)
{
    if (answer_) {
        answer_(modal);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->accept();
    } else if (auto* dlg = qobject_cast<QDialog*>(modal)) {
        dlg->reject();
    }
}

bool answerFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog)
        return false;
    if (path.isEmpty()) {
        dialog->reject();
        return true;
    }
    // selectFile() leaves the file name box as it is while it has the focus
    // (the operator may be typing), as it has once the dialog is active.
    if (QWidget* focus = dialog->focusWidget())
        focus->clearFocus();
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // runs QFileDialog's own accept
    return true;
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace testsupport
