#include "dialogs/dialog_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace dialogtest {

namespace {

int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

}  // namespace

QStringList captionsThatDoNotFit(QWidget* root)
{
    QStringList cut;
    const auto check = [&](QWidget* w, const QString& text, int room) {
        if (!text.isEmpty() && widestLine(w->fontMetrics(), text) > room)
            cut << text;
    };
    // The root itself and everything under it.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull() && !l->wordWrap())
            check(l, l->text(), l->contentsRect().width());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(b, b->text(), b->width() - 8);  // the button's own frame and margin
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            check(g, g->title(), g->width() - 16);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && e->echoMode() == QLineEdit::Normal)
            check(e, e->text(), e->width() - 6);
    }
    return cut;
}

bool saveForReview(QWidget* window, const QString& name)
{
    window->show();
    QCoreApplication::processEvents();
    return window->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/" + name + ".png");
}

void MainWindowTest::start(const std::string& settings)
{
    if (!settings.empty())
        testsupport::writeFile(settingsPath(), settings);
    const QString dir = QString::fromStdString(folderText());
    window = std::make_unique<monitor::FrmMain>(data, dir, dir, clock);
    window->setEndProcess([] {});
    ASSERT_TRUE(window->Form_Load());
}

}  // namespace dialogtest
