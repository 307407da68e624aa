#include "dialogs/dialog_look.h"

#include "common/design_font.h"
#include "instruments/instrument_color.h"
#include "monitor/twips_geometry.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace dialogs {

void setupDialog(QDialog* dialog, const QString& caption, double widthTw, double heightTw)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(common::twipsToPx(widthTw), common::twipsToPx(heightTw));
    dialog->setFont(common::designFont(8));
    dialog->setWindowModality(Qt::WindowModal);
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget* w, std::uint32_t color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, instruments::toQColor(color));
    w->setPalette(pal);
}

QLabel* labelTw(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* label = new QLabel(text, parent);
    monitor::placeTw(label, l, t, w, h);
    return label;
}

QPushButton* buttonTw(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* button = new QPushButton(text, parent);
    monitor::placeTw(button, l, t, w, h);
    return button;
}

int showModal(QDialog* dialog)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    return dialog->exec();
}

QComboBox* editableListTw(QWidget* parent, double l, double t, double w, double h)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);  // Enter adds no entry
    monitor::placeTw(combo, l, t, w, h);
    return combo;
}

int chosenEntry(const QComboBox* combo)
{
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace dialogs
