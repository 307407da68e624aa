/*
 * Helpers shared by the dialog tests: choosing menu items by mouse or through accessibility,
 * finding captions wider than their widgets, saving window pictures, and starting or stopping the
 * main window fixture. Both menu helpers judge success the same way: they watch the item's
 * triggered signal while the action runs, not the menu's state. The fixture's start builds the
 * main window from the temporary folder, the test's data and its manual clock, and
 * stopWithPassword answers the stop prompt through a modal script.
 */
#include "dialogs/dialog_test_support.h"

#include "monitor/frm_abort.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

namespace dialogtest {

namespace {

// The widest line of a multi-line caption decides whether it fits, not the advance of the whole
// string.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Runs act and tells whether item was triggered meanwhile.
bool triggers(QAction* item, const std::function<void()>& act)
{
    bool triggered = false;
    // The connection is dropped right after act, so the lambda holding a reference to the local
    // flag can never fire once it is gone.
    const QMetaObject::Connection seen = QObject::connect(item, &QAction::triggered, [&triggered] { triggered = true; });
    act();
    QObject::disconnect(seen);
    return triggered;
}

}  // namespace

bool chooseFromMenu(QMainWindow& window, QMenu* menu, QAction* item)
{
    // The menu bar has geometry to click only once the window is shown.
    window.show();
    return triggers(item, [&] {
        QMenuBar* bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        // A menu that did not pop up, for example a disabled one, gets no second click, and
        // triggers then reports false.
        if (!menu->isVisible())
            return;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        menu->hide();  // a disabled item leaves it open
    });
}

bool pressThroughAccessibility(QMenu* menu, QAction* item)
{
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
    if (!menuInterface)
        return false;
    for (int i = 0; i < menuInterface->childCount(); ++i) {
        QAccessibleInterface* child = menuInterface->child(i);
        // The first child whose accessible name equals the item's text decides. A match without an
        // action interface gives false; no further children are tried.
        if (!child || child->text(QAccessible::Name) != item->text())
            continue;
        QAccessibleActionInterface* actions = child->actionInterface();
        if (!actions)
            return false;
        return triggers(item, [actions] { actions->doAction(QAccessibleActionInterface::pressAction()); });
    }
    return false;
}

QStringList captionsThatDoNotFit(QWidget* root)
{
    QStringList cut;
    const auto check = [&](QWidget* w, const QString& text, int room) {
        if (!text.isEmpty() && widestLine(w->fontMetrics(), text) > room)
            cut << text;
    };
    // The root itself and everything under it.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root is prepended so that its own caption is checked as well.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Labels that show a pixmap or wrap words are skipped, because their text is not laid out
        // one line per newline. Line edits outside Normal echo mode are skipped too, since they do
        // not show their text.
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
    // Pending layout and paint events are handled first, so the grab shows the window as laid out.
    QCoreApplication::processEvents();
    return window->grab().save(QStringLiteral(TEST_BUILD_DIR) + "/" + name + ".png");
}

void MainWindowTest::start(const std::string& settings)
{
    if (!settings.empty())
        testsupport::writeFile(settingsPath(), settings);
    const QString dir = QString::fromStdString(folderText());
    window = std::make_unique<window::FrmMain>(data, dir, dir, clock);
    window->setEndProcess([] {});
    // An ASSERT in this void helper returns only from start; the calling test goes on unless it
    // checks for a fatal failure itself.
    ASSERT_TRUE(window->Form_Load());
}

void MainWindowTest::stopWithPassword()
{
    // The script is set up before the click, because MenueStartStop_Click opens the stop prompt as
    // a modal; the step types the password and presses stop.
    ModalScript prompt({[](QWidget* m) {
        auto* p = as<monitor::FrmAbort>(m);
        p->TextPassword->setText("tpx");
        p->Cmdstop->click();
    }});
    window->MenueStartStop_Click();
}

}  // namespace dialogtest
