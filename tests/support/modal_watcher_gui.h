#pragma once
// Answers the modal boxes and dialogs a window test opens, so a test never
// hangs on exec(): each time a modal dialog is shown it is recorded and handed
// to the answer function (default: a message box is accepted with OK, any
// other dialog rejected).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace testsupport {

class ModalWatcher : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalWatcher(Answer answer = {});
    ~ModalWatcher() override;

    // "caption|text" of every message box seen, in order.
    QStringList messages() const { return messages_; }
    int modalCount() const { return count_; }
    void setAnswer(Answer answer) { answer_ = std::move(answer); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QWidget* modal);

    Answer answer_;
    QStringList messages_;
    int count_ = 0;
};

// Answers a file dialog with the file at path (confirmed), or cancels it when
// path is empty. False when modal is no file dialog.
bool answerFileDialog(QWidget* modal, const QString& path);

// Runs the event loop until pred() holds or the deadline passes.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

}  // namespace testsupport
