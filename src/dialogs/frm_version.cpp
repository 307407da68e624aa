/*
 * Builds the read-only "Evaluator Parameter Info" dialog in twip coordinates and fills it from one
 * EvaParameters record. The constructor lays out a status frame of four centred labels and a
 * parameter frame of label/box pairs taken from ParameterBoxes, placed by column and row, then
 * calls Form_Load to write the texts. ParameterBoxes is called twice: once with '.' for the
 * layout, once with the system decimal separator for the shown texts, and the two results are
 * matched by index.
 */
#include "dialogs/frm_version.h"

#include "common/design_font.h"
#include "common/measurement_data.h"
#include "common/qt_text.h"
#include "dialogs/dialog_look.h"
#include "monitor/twips_geometry.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dialogs {

namespace {

using common::toQt;
using monitor::placeTw;

// Vertical distance between parameter rows in twips: a box on row r starts at 300 + r * 390, so
// row 2 starts at 1080.
constexpr double kRowPitch = 390;
// Left column, right column: the right one has the longer labels.
constexpr double kColumnLeft[] = {120, 4140};
// A box starts 60 twips after its label: at 120 + 2700 + 60 = 2880 on the left and 4140 + 3300 +
// 60 = 7500 on the right.
constexpr double kLabelWidth[] = {2700, 3300};
// With this width the right box ends at 8460, inside the frame's 8535.
constexpr double kBoxWidth = 960;

// The text stays empty here and is written by Form_Load.
QLabel* centred(QWidget* parent, double l, double t, double w, double h, const QFont& font)
{
    QLabel* label = labelTw(parent, "", l, t, w, h);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

FrmVersion::FrmVersion(const common::EvaParameters& parameters, QWidget* parent) : QDialog(parent)
{
    // The client size is 8775 x 7440 twips.
    setupDialog(this, "Evaluator Parameter Info", 8775, 7440);

    Frame1 = new QGroupBox("Evaluator status", this);
    placeTw(Frame1, 120, 60, 8535, 1935);
    // Form_Load later sets a 16-point font on this label in place of this one.
    LblVersion = centred(Frame1, 120, 270, 8295, 450, common::designFont(14.25, true));
    LblVersion2 = centred(Frame1, 120, 780, 8295, 420, common::designFont(14.25, true));
    Lbl_ID = centred(Frame1, 120, 1320, 4080, 375, common::designFont(12, true));
    Lbl_snr = centred(Frame1, 4335, 1320, 4080, 375, common::designFont(12, true));

    Frame2 = new QGroupBox("Evaluator parameter", this);
    placeTw(Frame2, 120, 2100, 8535, 4500);
    // Only the names, labels, rows and columns are used here, so the '.' separator has no effect
    // on the layout.
    const auto layout = ParameterBoxes(parameters, '.');
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const ParameterBox& b = layout[i];
        const double left = kColumnLeft[b.column];
        const double top = 300 + b.row * kRowPitch;
        // The label sits 30 twips below its box's top, so its 255-high text lines up with the
        // 315-high box.
        labels[i] = labelTw(Frame2, toQt(b.label), left, top + 30, kLabelWidth[b.column], 255);
        labels[i]->setObjectName(b.labelName);
        boxes[i] = new QLineEdit(Frame2);
        boxes[i]->setObjectName(b.name);
        placeTw(boxes[i], left + kLabelWidth[b.column] + 60, top, kBoxWidth, 315);
    }

    CmdOk = buttonTw(this, "ok", 3660, 6780, 1455, 450);
    CmdOk->setDefault(true);
    // OK only closes the dialog; nothing is written back.
    connect(CmdOk, &QPushButton::clicked, this, &FrmVersion::accept);
    // This has to run after the loop, because it writes into boxes[i] for each text.
    Form_Load(parameters);
}

QLineEdit* FrmVersion::box(const char* name) const
{
    // Linear search on the objectName set from ParameterBox::name; the result is null when no box
    // has that name.
    for (QLineEdit* b : boxes)
        if (b->objectName() == QLatin1String(name))
            return b;
    return nullptr;
}

void FrmVersion::Form_Load(const common::EvaParameters& parameters)
{
    // The system code chooses both the caption text and its colour.
    const SystemCaption system = LookupSystemCode(parameters.EvaSystemCode);
    setTextColor(LblVersion, system.color);
    LblVersion->setText(toQt(system.caption));
    LblVersion->setFont(common::designFont(16, true));
    LblVersion2->setText(toQt(parameters.EvaVersionText));
    Lbl_ID->setText("ID: " + toQt(parameters.EvaSystemCode));
    Lbl_snr->setText("Serial No.: " + toQt(parameters.EvaSerialNo));
    // texts[i] goes into the box created from layout[i], now with the locale's decimal separator.
    const auto texts = ParameterBoxes(parameters, common::systemDecimalSeparator());
    for (std::size_t i = 0; i < texts.size(); ++i)
        boxes[i]->setText(toQt(texts[i].text));
}

}  // namespace dialogs
