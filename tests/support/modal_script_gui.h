#pragma once
// Answers the modal windows a window test opens in the order they are shown:
// each dialog takes the next step; message boxes are recorded and confirmed
// with OK without taking a step. Windows shown after the last step are
// rejected.

#include "support/modal_watcher_gui.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

class ModalScript {
public:
    using Step = std::function<void(QWidget* modal)>;

    ModalScript() : watcher_([this](QWidget* m) { answer(m); }) {}
    explicit ModalScript(std::vector<Step> steps) : ModalScript() { add(std::move(steps)); }

    void add(std::vector<Step> steps)
    {
        for (Step& s : steps)
            steps_.push_back(std::move(s));
    }
    // "caption|text" of every message box, in order.
    QStringList messages() const { return watcher_.messages(); }
    // Captions of every modal window that is no message box, in order.
    QStringList windows() const { return windows_; }
    // Icons of the message boxes, in order.
    std::vector<QMessageBox::Icon> icons() const { return icons_; }
    bool allStepsTaken() const { return steps_.empty(); }

private:
    void answer(QWidget* modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            icons_.push_back(box->icon());
            box->accept();
            return;
        }
        windows_ << modal->windowTitle();
        if (steps_.empty()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
    }

    ModalWatcher watcher_;
    std::deque<Step> steps_;
    QStringList windows_;
    std::vector<QMessageBox::Icon> icons_;
};

}  // namespace testsupport
