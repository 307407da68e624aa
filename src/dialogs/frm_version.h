#pragma once
// "Evaluator Parameter Info": the kind of system, version, system code and
// serial number of the Evaluator and its 19 parameter values, as the latest
// parameter record gave them when the window opened. It changes nothing.

#include "dialogs/evaluator_info.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
struct EvaParameters;
}

namespace dialogs {

class FrmVersion : public QDialog {
    Q_OBJECT
public:
    // Filled from the parameters at once (its opening step).
    FrmVersion(const common::EvaParameters& parameters, QWidget* parent);

    QGroupBox* Frame1 = nullptr;  // "Evaluator status"
    QLabel* LblVersion = nullptr;
    QLabel* LblVersion2 = nullptr;
    QLabel* Lbl_ID = nullptr;
    QLabel* Lbl_snr = nullptr;
    QGroupBox* Frame2 = nullptr;  // "Evaluator parameter"
    // In the order of ParameterBoxes: left column, then right.
    std::array<QLabel*, kParameterBoxCount> labels{};
    std::array<QLineEdit*, kParameterBoxCount> boxes{};
    QPushButton* CmdOk = nullptr;

    // The box of that name (Txt_almlevel, ...), or null.
    QLineEdit* box(const char* name) const;

private:
    void Form_Load(const common::EvaParameters& parameters);
};

}  // namespace dialogs
