// The information windows: the About box, the Evaluator parameter window,
// the software info window with its diagnostic labels, the status window and
// the extended message window, each as the operator sees and uses it.

#include "dialogs/frm_log.h"
#include "dialogs/frm_message_show.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_status_text.h"
#include "dialogs/frm_version.h"
#include "dialogs/menu_commands.h"

#include "dialogs/dialog_test_support.h"
#include "instruments/instrument_color.h"
#include "monitor/frm_main_controls.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <optional>

namespace {

using dialogtest::as;
using dialogtest::ModalScript;
using dialogtest::settingsText;
using dialogtest::usualLines;

// Gives the dialogs the folder named by the TEST_SOURCE_ASSETS macro, set at compile time; the
// picture-size checks below pass only if the pictures found there load.
QString assetFolder() { return QStringLiteral(TEST_SOURCE_ASSETS); }

// ---------------------------------------------------------------- About

TEST(FrmSplash, ShowsNameVersionNoticeAndPictures)
{
    // The box is built but never shown: title, size, fonts and palette are read straight from the
    // widgets, which needs no window on screen.
    dialogs::FrmSplash box(assetFolder(), nullptr);
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(513, 224));
    EXPECT_EQ(box.lblProductName->text(), "Tarquen / Tivex Data Logger");
    EXPECT_EQ(box.lblProductName->font().pointSizeF(), 24.0);
    EXPECT_TRUE(box.lblProductName->font().bold());
    EXPECT_EQ(box.lblProductName->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    // Compared character for character, so the spacing between version and date is part of what is
    // checked.
    EXPECT_EQ(box.LblVersion->text(), "Version 3.16_1      02/06/2023");  // six blanks
    EXPECT_EQ(box.LblVersion->font().pointSizeF(), 12.0);
    EXPECT_FALSE(box.lbllogo->text().isEmpty());
    EXPECT_EQ(box.lbllogo->font().pointSizeF(), 11.25);
    // A picture that failed to load would leave a null pixmap of size 0 by 0, so these sizes show
    // that both files were read.
    EXPECT_EQ(box.Image2->pixmap().size(), QSize(48, 120));
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(132, 60));
    // isHidden, not isVisible: in a box never shown every child reports not visible, while
    // isHidden tells only whether the picture itself was hidden.
    EXPECT_FALSE(box.Image1->isHidden());
    // These read only the palette; whether the colour is really painted is checked with
    // freeAreaColour below.
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(box.Frame1->palette().color(QPalette::Window), QColor(Qt::white));
}

// The colour a panel shows in its window where none of its controls lies
// (its outermost pixels, where a frame line runs, left out); nothing when it
// is all covered. Taken from a picture of the whole window, as the operator
// sees it: a picture of the panel alone would always show its own colour.
std::optional<QColor> freeAreaColour(QWidget& panel)
{
    // The pixel is taken from the top-level window's image, so the panel's point is mapped into
    // window coordinates with mapTo.
    QWidget& window = *panel.window();
    const QImage image = window.grab().toImage();
    // Rows are scanned top to bottom, each from left to right, skipping two pixels at every edge;
    // the first point where childAt finds no child gives the colour. For a panel 100 by 50 that is
    // x from 2 to 97 and y from 2 to 47.
    for (int y = 2; y < panel.height() - 2; ++y)
        for (int x = 2; x < panel.width() - 2; ++x)
            if (!panel.childAt(x, y))
                return image.pixelColor(panel.mapTo(&window, QPoint(x, y)));
    // Every scanned point lies under a child; callers assert that a colour was found, so such a
    // panel fails the test instead of passing unchecked.
    return std::nullopt;
}

// The grey and white panels are painted so, not only given the colour.
TEST(DialogLook, PanelsArePaintedInTheirColours)
{
    // Neither window is shown; grab in freeAreaColour renders each as it would be painted.
    dialogs::FrmSplash splash(assetFolder(), nullptr);
    dialogs::FrmLog log(assetFolder(), "0", nullptr);
    // The table holds pointers into splash and log, which live to the end of the test and so
    // outlive the loop. For "About" the panel is the window itself, so mapTo maps it onto itself.
    const struct {
        const char* what;
        QWidget* panel;
        QColor colour;
    } cases[] = {
        {"About", &splash, QColor(0x80, 0x80, 0x80)},
        {"About, its frame", splash.Frame1, QColor(Qt::white)},
        {"Software information, its frame", log.Frame1, QColor(Qt::white)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QColor> painted = freeAreaColour(*c.panel);
        ASSERT_TRUE(painted.has_value());
        EXPECT_EQ(*painted, c.colour);
    }
}

TEST(FrmSplash, AKeyWithACharacterOrAClickOnTheFreeAreaClosesIt)
{
    struct Case {
        const char* what;
        std::function<void(dialogs::FrmSplash&)> act;
        bool closes;
    };
    // Only keys that give a character close the box, so the arrow and Shift must leave it open; of
    // the clicks, only the one on Frame1's free area closes it.
    const Case cases[] = {
        {"Enter", [](dialogs::FrmSplash& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
        {"a letter", [](dialogs::FrmSplash& b) { QTest::keyClick(&b, Qt::Key_A); }, true},
        {"Escape", [](dialogs::FrmSplash& b) { QTest::keyClick(&b, Qt::Key_Escape); }, true},
        {"an arrow", [](dialogs::FrmSplash& b) { QTest::keyClick(&b, Qt::Key_Left); }, false},
        {"shift", [](dialogs::FrmSplash& b) { QTest::keyClick(&b, Qt::Key_Shift); }, false},
        {"the product name", [](dialogs::FrmSplash& b) { QTest::mouseClick(b.lblProductName, Qt::LeftButton); },
         false},
        {"the version", [](dialogs::FrmSplash& b) { QTest::mouseClick(b.LblVersion, Qt::LeftButton); }, false},
        {"the sensor picture", [](dialogs::FrmSplash& b) { QTest::mouseClick(b.Image2, Qt::LeftButton); }, false},
        {"the free area",
         [](dialogs::FrmSplash& b) { QTest::mouseClick(b.Frame1, Qt::LeftButton, {}, QPoint(10, 200)); }, true},
    };
    for (const Case& c : cases) {
        // A fresh box for each case, so a box closed by one case cannot hide a failure in the
        // next.
        dialogs::FrmSplash box(assetFolder(), nullptr);
        box.show();
        // Waits until the box is on screen before keys and clicks are sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The free-area case clicks at (10, 200) in Frame1's own coordinates, a point expected to
        // lie under none of its labels or pictures.
        c.act(box);
        // A box that should close must be hidden afterwards, and one that should stay must still
        // show.
        EXPECT_EQ(!box.isVisible(), c.closes) << c.what;
    }
}

// ---------------------------------------------------------------- Evaluator parameters

common::EvaParameters parameters(const std::string& systemCode)
{
    // Fills only the fields the tests read; words not set here, such as the pre-alarm level, are
    // expected to show as 0 in the parameter window.
    common::EvaParameters p;
    p.EvaSystemCode = systemCode;
    p.EvaVersionText = "V2.07 12/2022";
    p.EvaSerialNo = "00123456";
    p.SensorCount = 12;
    p.Words[common::EvaAlarmLevel] = -5;
    // This second alarm level of 100 is expected to appear as OFF, not as a number.
    p.Words[common::EvaAlarmLevel2] = 100;
    p.Words[common::EvaTdAlarmInhibitTemp] = 85;
    return p;
}

TEST(FrmVersion, SystemLineByTheCodeTableInItsColour)
{
    struct Case {
        std::string code;
        const char* caption;
        QColor colour;
    };
    // The last two codes differ from a known one only by letter case or a trailing blank and still
    // count as unknown, so the table lookup is exact.
    const Case cases[] = {
        {"05W02", "Wendrup Ravo CAN System connected", QColor(0, 128, 0)},
        {"02B03", "Brelvik Ravo Vesk connected", QColor(255, 0, 0)},
        {"05w02", "Unknown System connected", QColor(0, 0, 255)},
        {"02B03 ", "Unknown System connected", QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        dialogs::FrmVersion window(parameters(c.code), nullptr);
        EXPECT_EQ(window.LblVersion->text(), c.caption) << c.code;
        EXPECT_EQ(window.LblVersion->palette().color(QPalette::WindowText), c.colour) << c.code;
        EXPECT_EQ(window.LblVersion->font().pointSizeF(), 16.0);
        // The ID label repeats the code as given, trailing blank included.
        EXPECT_EQ(window.Lbl_ID->text(), QString::fromStdString("ID: " + c.code));
    }
}

TEST(FrmVersion, ShowsVersionSerialAndEveryParameterAsSent)
{
    dialogs::FrmVersion window(parameters("05W01"), nullptr);
    EXPECT_EQ(window.windowTitle(), "Evaluator Parameter Info");
    EXPECT_EQ(window.Frame1->title(), "Evaluator status");
    EXPECT_EQ(window.Frame2->title(), "Evaluator parameter");
    EXPECT_EQ(window.LblVersion2->text(), "V2.07 12/2022");
    EXPECT_EQ(window.Lbl_snr->text(), "Serial No.: 00123456");
    // box finds a parameter box by its object name.
    EXPECT_EQ(window.box("Txt_eva_nrsens")->text(), "12");
    EXPECT_EQ(window.box("Txt_almlevel")->text(), "-5");
    EXPECT_EQ(window.box("Txt_malarmlevel2")->text(), "OFF");
    EXPECT_EQ(window.box("Txt_td_talminh")->text(), "85");
    EXPECT_EQ(window.box("Txt_prealarmlevel")->text(), "0");
    EXPECT_EQ(window.CmdOk->text(), "ok");
    // The labels follow the column table of the next test: 10 in the left column and 9 in the
    // right make 19, so index 0 is the first left label and index 18 the last right one.
    EXPECT_EQ(window.labels[18]->text(), "Temp.Diff.  Alarm inhibit temperature");
    EXPECT_EQ(window.labels[0]->objectName(), "Lbl_eva_nesens");
}

TEST(FrmVersion, ParameterBoxesStandInTheirColumnsAndRowsBesideTheirLabels)
{
    dialogs::FrmVersion window(parameters("05W01"), nullptr);
    // Column by column, top to bottom: the box and its label.
    const std::vector<std::pair<const char*, const char*>> columns[2] = {
        {{"Txt_eva_nrsens", "Lbl_eva_nesens"}, {"Txt_almlevel", "Lbl_almlevel"},
         {"Txt_prealarmlevel", "Lbl_palarmlevel"}, {"Txt_talmlevel", "Lbl_talmlevel"},
         {"Txt_talmplevel", "Lbl_talmplevel"}, {"Txt_trsdirty", "Lbl_trsdirty"}, {"Txt_trshyst", "Lbl_trshyst"},
         {"Txt_opalimit", "Lbl_opalimit"}, {"Txt_talmlevel2", "Lbl_talmlevel2"},
         {"Txt_talmplevel2", "Lbl_talmplevel2"}},
        {{"Txt_malarmlevel2", "Lbl_malarmlevel2"}, {"Txt_alm2sensor", "Lbl_alm2sensor"},
         {"Txt_td_ena", "Lbl_td_ena"}, {"Txt_td_ssens", "Lbl_td_ssens"}, {"Txt_td_nsens", "Lbl_td_nsens"},
         {"Txt_td_alarmlevel", "Lbl_td_alarmlevel"}, {"Txt_td_palarmlevel", "Lbl_td_palarmlevel"},
         {"Txt_td_almena", "Lbl_td_almena"}, {"Txt_td_talminh", "Lbl_td_talminh"}},
    };
    // contentsRect is in Frame2's own coordinates, as are the geometries of its direct children;
    // the parentWidget check below makes the two comparable.
    const QRect inside = window.Frame2->contentsRect();
    // leftColumnRight and rowTops are filled while walking the left column and read while walking
    // the right one.
    int leftColumnRight = 0;
    std::vector<int> rowTops;
    for (int column = 0; column < 2; ++column) {
        // A null rect for each column's first row, so the row-below check starts afresh at the top
        // of the right column.
        QRect above;
        for (std::size_t row = 0; row < columns[column].size(); ++row) {
            const auto [boxName, labelName] = columns[column][row];
            SCOPED_TRACE(boxName);
            QLineEdit* box = window.box(boxName);
            auto* label = window.Frame2->findChild<QLabel*>(labelName);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(label, nullptr);
            const QRect b = box->geometry();
            const QRect l = label->geometry();
            EXPECT_EQ(box->parentWidget(), window.Frame2);
            EXPECT_TRUE(inside.contains(b));
            EXPECT_TRUE(inside.contains(l));
            // The label on the box's row, to its left; the right column right of the left one.
            EXPECT_LT(l.right(), b.left());
            // The label's vertical centre must fall between the box's top and bottom, which lets
            // label and box differ in height.
            EXPECT_TRUE(b.top() <= l.center().y() && l.center().y() <= b.bottom());
            if (column == 1) {
                EXPECT_GT(l.left(), leftColumnRight);
            }
            // Each row below the one before, the rows of both columns level.
            if (!above.isNull()) {
                EXPECT_GT(b.top(), above.bottom());
            }
            if (column == 0) {
                // The left column gives 10 tops; the right column's 9 rows are checked against the
                // first 9, and at() would throw if the right column ever had more.
                rowTops.push_back(b.top());
            } else {
                EXPECT_EQ(b.top(), rowTops.at(row));
            }
            above = b;
        }
        // The right edge of the left column's last box, not of its widest, is what the right
        // column's labels must clear.
        if (column == 0)
            leftColumnRight = above.right();
    }
    // The status frame above the parameters, "ok" below them.
    EXPECT_LT(window.Frame1->geometry().bottom(), window.Frame2->geometry().top());
    // The OK button must start below the parameter frame.
    EXPECT_GT(window.CmdOk->geometry().top(), window.Frame2->geometry().bottom());
}

// ---------------------------------------------------------------- software info

TEST(FrmLog, TitleAndRowsInTheirFaces)
{
    dialogs::FrmLog window(assetFolder(), "0", nullptr);
    // The title ends in a blank and is compared with it.
    EXPECT_EQ(window.windowTitle(), "Software info ");
    EXPECT_EQ(window.size(), QSize(355, 364));
    EXPECT_EQ(window.Label1->text(), "Tarquen / Tivex Data Logger Info");
    EXPECT_EQ(window.Label1->font().pointSizeF(), 14.25);
    EXPECT_TRUE(window.Label1->font().bold());
    EXPECT_EQ(window.Label1->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    QStringList rows;
    // findChildren yields the labels in their child order, so the expected list, alternating
    // caption and value, also fixes that order.
    for (QLabel* l : window.Frame1->findChildren<QLabel*>()) {
        if (l == window.Label1 || l == window.Image1)
            continue;
        EXPECT_EQ(l->font().pointSizeF(), 11.25) << l->text().toStdString();
        EXPECT_TRUE(l->font().bold()) << l->text().toStdString();
        rows << l->text();
    }
    EXPECT_EQ(rows, (QStringList{"Type:", "one system", "Version:", "Version 3.16_1", "Date:", "  02/06/2023",
                                 "developed by:", "H.K.", "programmed by:", "M.S."}));
    EXPECT_EQ(window.Image1->pixmap().size(), QSize(132, 60));
    EXPECT_EQ(window.Cmd_ok->text(), "ok");
    // Masking with AlignRight tests only the horizontal alignment and leaves the vertical one
    // free.
    EXPECT_EQ(window.Lbl_nSek->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST(FrmLog, InfoRowsAndDiagnosticLabelsWhereTheyBelong)
{
    dialogs::FrmLog window(assetFolder(), "0", nullptr);
    // Returns the first label in Frame1 whose text matches exactly; the cast makes both returns
    // QLabel*, since a bare nullptr would deduce a different return type.
    const auto caption = [&](const QString& text) {
        for (QLabel* l : window.Frame1->findChildren<QLabel*>())
            if (l->text() == text)
                return l;
        return static_cast<QLabel*>(nullptr);
    };
    const std::pair<QString, QLabel*> rows[] = {{"Type:", window.Lbllogtype},     {"Version:", window.LblVersion},
                                                {"Date:", window.Lbldate},          {"developed by:", window.Lbldev},
                                                {"programmed by:", window.Lblprog}};
    const QRect inside = window.Frame1->contentsRect();
    QRect above = window.Label1->geometry();  // the title heads the rows
    // Each pass checks one row and then moves above to its caption, so the rows must run down the
    // frame in the listed order.
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text.toStdString());
        QLabel* name = caption(text);
        ASSERT_NE(name, nullptr);
        const QRect n = name->geometry();
        const QRect v = value->geometry();
        EXPECT_EQ(value->parentWidget(), window.Frame1);
        EXPECT_TRUE(inside.contains(n));
        EXPECT_TRUE(inside.contains(v));
        EXPECT_EQ(v.top(), n.top());       // one row
        EXPECT_LT(n.right(), v.left());   // the value right of its caption
        EXPECT_GT(n.top(), above.bottom());  // below the row before
        above = n;
    }
    // The logo below the rows; below the frame "ok", then the diagnostics:
    // the reject count over the build at the left, the seconds right-aligned
    // at the right.
    EXPECT_GT(window.Image1->geometry().top(), above.bottom());
    const QRect frame = window.Frame1->geometry();
    const QRect ok = window.Cmd_ok->geometry();
    EXPECT_GT(ok.top(), frame.bottom());
    // Both the reject count at the left and the seconds at the right must start below the OK
    // button.
    for (QLabel* l : {window.Lbl_rserr1, window.Lbl_nSek})
        EXPECT_GT(l->geometry().top(), ok.bottom()) << l->objectName().toStdString();
    EXPECT_LT(window.Lbl_rserr1->geometry().bottom(), window.Lbl_build->geometry().top());
    EXPECT_LT(window.Lbl_nSek->geometry().bottom(), window.Lbl_NSekold->geometry().top());
    EXPECT_LT(window.Lbl_rserr1->geometry().right(), window.Lbl_nSek->geometry().left());
    // Equal right edges and right alignment make the seconds and the previous seconds end in the
    // same column.
    EXPECT_EQ(window.Lbl_nSek->geometry().right(), window.Lbl_NSekold->geometry().right());
    EXPECT_EQ(window.Lbl_NSekold->alignment() & Qt::AlignRight, Qt::AlignRight);
    // The seconds label ends inside the window but right of its centre, while the reject count
    // starts left of it.
    EXPECT_LE(window.Lbl_nSek->geometry().right(), window.rect().right());
    EXPECT_GT(window.Lbl_nSek->geometry().right(), window.rect().center().x());
    EXPECT_LT(window.Lbl_rserr1->geometry().left(), window.rect().center().x());
}

// ---------------------------------------------------------------- on the main window

class InfoWindowTest : public dialogtest::MainWindowTest {
protected:
    void startMeasuring()
    {
        // With usualLines("1") logging is expected to run right after the start; the assert ends
        // the test if it does not.
        start(settingsText(usualLines("1")));
        ASSERT_TRUE(window->LoggingActive());
    }
    // Reads a fixed file name in the test folder anew on each call.
    std::string dataLog() const { return testsupport::readFile(folder / "20240203Vu_Main_Engine.nrd"); }
    bool logged(const std::string& text)
    {
        // Polls the data log until the text appears; waitUntil gives false on time-out, which
        // callers may assert.
        return testsupport::waitUntil([&] { return dataLog().find(text) != std::string::npos; });
    }
    // Through MenuCommands the tests see whether the software info and extended message windows
    // exist.
    dialogs::MenuCommands& commands() { return window->commands(); }
};

TEST_F(InfoWindowTest, EachCommandOpensItsWindowModal)
{
    start(settingsText(usualLines()));
    // Shown first, so the double-clicks on its label and event box reach widgets on screen.
    window->show();
    struct Case {
        std::function<void()> trigger;
        const char* caption;
    };
    const Case cases[] = {
        {[&] { c().MenueSetupInstallation->trigger(); }, "Setup Installation"},
        {[&] { c().MenueSetupSerial->trigger(); }, "Setup Serial Port"},
        {[&] { c().MenueSetupPassword->trigger(); }, "Setup Password"},
        {[&] { c().about->trigger(); }, "About"},
        {[&] { c().MenueEvaParameter->trigger(); }, "Evaluator Parameter Info"},
        {[&] { c().cmd_ext->click(); }, "Evaluator messages extended"},
        {[&] { QTest::mouseDClick(c().Lbl_name, Qt::LeftButton); }, "Software info "},
        {[&] { QTest::mouseDClick(c().Txt_event->viewport(), Qt::LeftButton); }, "Status window"},
    };
    for (const Case& k : cases) {
        bool modalToMainWindow = false;
        // Each case gets its own one-step script that closes whatever window opened, so windows()
        // must list exactly that one caption.
        ModalScript script({[&](QWidget* m) {
            // Read while the window is open: after closing, some of these windows are destroyed,
            // as the software info tests show.
            modalToMainWindow = m->windowModality() == Qt::WindowModal && m->parentWidget() == window.get();
            m->close();
        }});
        k.trigger();
        EXPECT_EQ(script.windows(), QStringList{k.caption});
        EXPECT_TRUE(modalToMainWindow) << k.caption;
    }
    // The widgets used as triggers keep their captions and their place in the message frame.
    EXPECT_EQ(c().Lbl_name->text(), "Data Logger");
    EXPECT_EQ(c().cmd_ext->text(), "extended");
    EXPECT_EQ(c().cmd_ext->parentWidget(), c().FrameMessages);
}

TEST_F(InfoWindowTest, ParameterWindowShowsTheStoredValuesAgainAtEachOpening)
{
    start(settingsText(usualLines()));
    // The values the parameter window is expected to show at each opening.
    data.parameters = parameters("05W03");
    QStringList seen;
    // The first opening overwrites a box and closes with OK; the second must show the stored -5
    // again, so an edit never reaches the parameters.
    ModalScript script({[&](QWidget* m) {
                            auto* w = as<dialogs::FrmVersion>(m);
                            w->box("Txt_almlevel")->setText("999");
                            w->CmdOk->click();
                        },
                        [&](QWidget* m) {
                            auto* w = as<dialogs::FrmVersion>(m);
                            seen << w->box("Txt_almlevel")->text() << w->LblVersion->text();
                            w->CmdOk->click();
                        }});
    c().MenueEvaParameter->trigger();
    c().MenueEvaParameter->trigger();
    EXPECT_EQ(seen, (QStringList{"-5", "Wendrup Ravo Vesk connected"}));
}

TEST_F(InfoWindowTest, SoftwareInfoBeforeAnyTelegramHoldsZeroAndEmptySeconds)
{
    start(settingsText(usualLines()));
    // No software info window exists before a telegram or an opening.
    EXPECT_EQ(commands().softwareInfo(), nullptr);
    QStringList seen;
    ModalScript script({[&](QWidget* m) {
        auto* w = as<dialogs::FrmLog>(m);
        seen << w->Lbl_rserr1->text() << w->Lbl_nSek->text() << w->Lbl_NSekold->text() << w->Lbl_build->text();
        seen << (w->Lbl_rserr1->isHidden() && w->Lbl_nSek->isHidden() && w->Lbl_NSekold->isHidden() ? "hidden"
                                                                                                    : "shown");
        seen << w->Lbllogtype->text() << w->LblVersion->text() << w->Lbldate->text();
        w->Cmd_ok->click();
    }});
    QTest::mouseDClick(c().Lbl_name, Qt::LeftButton);
    // Before any telegram the reject count reads 0, both seconds labels are empty, the build label
    // reads B1 and the three diagnostic labels are hidden.
    EXPECT_EQ(seen, (QStringList{"0", "", "", "B1", "hidden", "one system", "Version 3.16_1", "  02/06/2023"}));
    EXPECT_EQ(commands().softwareInfo(), nullptr);  // closed means gone
}

TEST_F(InfoWindowTest, DiagnosticLabelsFollowTheTelegramsHiddenAndTheBuildLabelTogglesThem)
{
    startMeasuring();
    // Three lines in one write; the test waits for the last to be logged, after which the reject
    // count reads 2.
    pty.write(":1F0000\r\n:82\r\n:0300010002000300040005000600\r\n");
    ASSERT_TRUE(logged(":030001"));
    // Written while the window does not show: made hidden, never shown.
    dialogs::FrmLog* hidden = commands().softwareInfo();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->Lbl_rserr1->text(), "2");
    // Seconds from 2010-01-01 12:00 to 2024-02-03 14:05:09.
    const QString seconds = "444621909";
    EXPECT_EQ(hidden->Lbl_nSek->text(), seconds);
    EXPECT_EQ(hidden->Lbl_NSekold->text(), seconds);

    struct Seen {
        QString reject;
        std::vector<bool> shown;  // the three labels after each double-click
        QString liveReject;
    };
    Seen seen;
    const auto shownNow = [](dialogs::FrmLog* w) {
        return w->Lbl_rserr1->isVisible() && w->Lbl_nSek->isVisible() && w->Lbl_NSekold->isVisible();
    };
    ModalScript script({[&](QWidget* m) {
        auto* w = as<dialogs::FrmLog>(m);
        seen.reject = w->Lbl_rserr1->text();  // no second opening step: the latest value
        seen.shown.push_back(shownNow(w));
        // Each double-click on the build label toggles the three diagnostic labels together:
        // hidden at opening, then shown, hidden, shown.
        QTest::mouseDClick(w->Lbl_build, Qt::LeftButton);
        seen.shown.push_back(shownNow(w));
        // Written while the window is open; waitUntil keeps events flowing until the shown reject
        // count rises to 3.
        pty.write(":FF\r\n:0300010002000300040005000600\r\n");
        testsupport::waitUntil([&] { return w->Lbl_rserr1->text() == "3"; });
        seen.liveReject = w->Lbl_rserr1->text();
        QTest::mouseDClick(w->Lbl_build, Qt::LeftButton);
        // An OR here, so the labels count as hidden only when none of the three shows.
        seen.shown.push_back(w->Lbl_rserr1->isVisible() || w->Lbl_nSek->isVisible() || w->Lbl_NSekold->isVisible());
        QTest::mouseDClick(w->Lbl_build, Qt::LeftButton);
        seen.shown.push_back(shownNow(w));
        w->close();
    }});
    QTest::mouseDClick(c().Lbl_name, Qt::LeftButton);
    EXPECT_EQ(seen.reject, "2");
    EXPECT_EQ(seen.shown, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(seen.liveReject, "3");
    // Closing destroys the window again.
    EXPECT_EQ(commands().softwareInfo(), nullptr);

    // Opened again: from its design state, labels hidden until the first double-click.
    std::vector<bool> again;
    QStringList texts;
    ModalScript second({[&](QWidget* m) {
        auto* w = as<dialogs::FrmLog>(m);
        again.push_back(shownNow(w));
        QTest::mouseDClick(w->Lbl_build, Qt::LeftButton);
        again.push_back(shownNow(w));
        texts << w->Lbl_rserr1->text() << w->Lbl_nSek->text();
        w->Cmd_ok->click();
    }});
    // The new window shows the reject count of 3 carried over, while its seconds label starts
    // empty.
    QTest::mouseDClick(c().Lbl_name, Qt::LeftButton);
    EXPECT_EQ(again, (std::vector<bool>{false, true}));
    EXPECT_EQ(texts, (QStringList{"3", ""}));
}

TEST_F(InfoWindowTest, StatusWindowCopiesTheEventBoxAtOpeningAndAtRefresh)
{
    start(settingsText(usualLines()));
    // The line this event writes is the one expected in the copy taken at opening.
    window->SetEventtext(1, 0);
    QStringList seen;
    ModalScript script({[&](QWidget* m) {
        auto* w = as<dialogs::FrmStatusText>(m);
        seen << w->Text_status->toPlainText();
        window->SetEventtext(2, 0);  // a line comes while it is open
        seen << w->Text_status->toPlainText();
        // Refresh copies the main window's event box again, so only now does the second line
        // appear.
        w->Cmdrefresh->click();
        seen << w->Text_status->toPlainText();
        EXPECT_TRUE(w->Text_status->isReadOnly());
        w->Cmdclose->click();
    }});
    QTest::mouseDClick(c().Txt_event->viewport(), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "02-03-2024 14:05:09 Measure Started\n");
    // Without a refresh the copy taken at opening stays as it was.
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], c().Txt_event->toPlainText());
    EXPECT_TRUE(seen[2].endsWith("Measure Stopped\n"));
}

TEST_F(InfoWindowTest, ExtendedWindowMirrorsTelegramsExceptBetweenStopAndContinue)
{
    startMeasuring();
    QString afterFirst, afterStop, afterContinue;
    ModalScript script({[&](QWidget* m) {
        auto* w = as<dialogs::FrmMessageShow>(m);
        EXPECT_TRUE(w->TxtMessages_ext->toPlainText().isEmpty());
        pty.write(":8001\r\n");
        logged(":8001");
        afterFirst = w->TxtMessages_ext->toPlainText();
        // Stop turns mirroring off: :8002 is logged but not shown, and Continue lets :8003 in
        // again.
        w->Cmdstop->click();
        pty.write(":8002\r\n");
        logged(":8002");
        afterStop = w->TxtMessages_ext->toPlainText();
        w->Cmdcontinue->click();
        pty.write(":8003\r\n");
        logged(":8003");
        afterContinue = w->TxtMessages_ext->toPlainText();
        w->Cmdclose->click();
    }});
    c().cmd_ext->click();
    // Telegrams show without their CR.
    EXPECT_EQ(afterFirst, ":8001\n");
    EXPECT_EQ(afterStop, ":8001\n");
    EXPECT_EQ(afterContinue, ":8001\n:8003\n");
    EXPECT_EQ(commands().messageWindow(), nullptr);

    // Closed: nothing is mirrored; opened again it starts empty.
    pty.write(":8004\r\n");
    logged(":8004");
    QString reopened;
    ModalScript second({[&](QWidget* m) {
        auto* w = as<dialogs::FrmMessageShow>(m);
        reopened = w->TxtMessages_ext->toPlainText();
        w->close();
    }});
    c().cmd_ext->click();
    EXPECT_EQ(reopened, "");
}

// The lines the operator sees in a text box, as it wraps them.
QStringList shownLines(const QPlainTextEdit* box)
{
    QStringList lines;
    // Each block is one paragraph of the document; its layout holds the visual lines after
    // wrapping, and each line's start and length cut its text from the block. A block of 51
    // characters wrapped after 30 gives entries of 30 and 21.
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << b.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return lines;
}

TEST_F(InfoWindowTest, ASensorTelegramShowsInTheMessageBoxWithoutBreakingAfterItsColon)
{
    startMeasuring();
    window->show();
    // Sensor records of every length up to all twelve words, the widest hex letters too.
    const std::string telegrams[] = {":0F" + std::string(48, '0'), ":0E" + std::string(48, 'D'),
                                     ":0D00010002000300040005000600070008000900"};
    for (const std::string& telegram : telegrams) {
        SCOPED_TRACE(telegram);
        pty.write(telegram + "\r\n");
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return c().TextMessages->toPlainText().startsWith(QString::fromStdString(telegram)); }));
        // Lets the box lay out the new text, so the wrapped lines read next are current.
        QApplication::processEvents();
        const QStringList lines = shownLines(c().TextMessages);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_GT(lines[0].size(), 3) << lines.join("|").toStdString();  // more than ":0F" on the first line
        // The joined lines must equal this telegram alone, so each new telegram replaces the last
        // one in the box.
        EXPECT_EQ(lines.join(""), QString::fromStdString(telegram));    // every character shown
        // A scroll range of 0 means the whole telegram fits in view.
        EXPECT_EQ(c().TextMessages->verticalScrollBar()->maximum(), 0) << lines.join("|").toStdString();
    }
}

TEST(FrmMessageShow, MirrorFlagFollowsTheButtonsAndEveryClosing)
{
    // Both ways of closing are tried: the close button and closing the window itself.
    for (const bool closeBox : {false, true}) {
        // The window writes the caller's flag: 1 on construction, 0 on Stop, 1 on Continue and 0
        // on either closing.
        std::uint8_t mirrorOn = 0;
        dialogs::FrmMessageShow window(mirrorOn, nullptr);
        EXPECT_EQ(mirrorOn, 1);
        window.show();
        window.Cmdstop->click();
        EXPECT_EQ(mirrorOn, 0);
        EXPECT_TRUE(window.isVisible());
        window.Cmdcontinue->click();
        EXPECT_EQ(mirrorOn, 1);
        if (closeBox)
            window.close();
        else
            window.Cmdclose->click();
        EXPECT_EQ(mirrorOn, 0);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(FrmMessageShow, AfterAClickIntoTheTextTheNextTelegramStillGoesToTheEnd)
{
    std::uint8_t mirrorOn = 0;
    dialogs::FrmMessageShow window(mirrorOn, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::string expected;
    // i runs from 0 to 59, giving :801000 to :801059; each is appended with CR LF and expected
    // with LF only.
    for (int i = 0; i < 60; ++i) {
        const std::string telegram = ":80" + std::to_string(1000 + i) + "\r\n";
        window.appendTelegram(telegram);
        expected += ":80" + std::to_string(1000 + i) + "\n";
    }
    // The operator clicks into the first line, the view scrolled to the top.
    QPlainTextEdit* box = window.TxtMessages_ext;
    // Scrolled to the top and clicked near the top left, the cursor lands in the first line, as
    // the assert checks with a position under 8.
    box->verticalScrollBar()->setValue(0);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_LT(box->textCursor().position(), 8);

    // Despite the click, the new line must land at the end, with the cursor moved there and
    // scrolled into view.
    window.appendTelegram(":8099\r\n");
    EXPECT_EQ(box->toPlainText().toStdString(), expected + ":8099\n");
    EXPECT_EQ(box->textCursor().position(), box->toPlainText().size());
    EXPECT_TRUE(box->viewport()->rect().contains(box->cursorRect()));  // the newest in view
}

TEST(FrmMessageShow, TheTelegramThatPassesSixtyThousandCharactersEmptiesTheBox)
{
    std::uint8_t mirrorOn = 0;
    dialogs::FrmMessageShow window(mirrorOn, nullptr);
    const std::string telegram = ":0300010002000300040005000600070008000900\r\n";  // 44 characters
    const std::size_t fits = 60000 / telegram.size();                                 // 1363 telegrams
    for (std::size_t i = 0; i < fits; ++i)
        window.appendTelegram(telegram);
    const QString full = window.TxtMessages_ext->toPlainText();
    // Shown without CRs, 43 characters each, the box shows 58609; counted as appended, 44 each, it
    // already holds 59972.
    EXPECT_EQ(full.size(), static_cast<qsizetype>(fits * (telegram.size() - 1)));  // shown without the CRs
    EXPECT_TRUE(full.endsWith(":0300010002000300040005000600070008000900\n"));
    EXPECT_EQ(window.TxtMessages_ext->textCursor().position(), full.size());

    // The limit counts what was appended, CRs included; this telegram overflows it, and the box
    // ends up empty, this telegram included.
    window.appendTelegram(telegram);  // 59972 + 44 > 60000
    EXPECT_EQ(window.TxtMessages_ext->toPlainText(), "");
    EXPECT_EQ(window.TxtMessages_ext->textCursor().position(), 0);
    // After emptying, the next telegram starts the box afresh.
    window.appendTelegram(":8001\r\n");
    EXPECT_EQ(window.TxtMessages_ext->toPlainText(), ":8001\n");
}

}  // namespace
