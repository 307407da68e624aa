#pragma once
// The extended message window: while it is open and not stopped, every
// incoming telegram is appended to its box (MessageMirrorOn is 1). The box is
// emptied when its text passes 60000 characters.

#include "link/message_mirror.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace dialogs {

class FrmMessageShow : public QDialog {
    Q_OBJECT
public:
    // mirrorOn: the decoder's MessageMirrorOn, which only this window writes;
    // the opening step sets it to 1.
    FrmMessageShow(std::uint8_t& mirrorOn, QWidget* parent);
    ~FrmMessageShow() override;

    // A telegram as received, CR LF included (the decoder calls this only
    // while MessageMirrorOn is 1).
    void appendTelegram(const std::string& telegram);

    QGroupBox* Frame1 = nullptr;
    QPlainTextEdit* TxtMessages_ext = nullptr;
    QPushButton* Cmdstop = nullptr;
    QPushButton* Cmdcontinue = nullptr;
    QPushButton* Cmdclose = nullptr;

    void done(int result) override;  // every closing: Form_Unload

private:
    void Form_Load();
    void Form_Unload();

    std::uint8_t& mirrorOn_;
    evalink::MessageMirror text_;
};

}  // namespace dialogs
