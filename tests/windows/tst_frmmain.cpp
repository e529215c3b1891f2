/*
 * Drives the main window through MainWindowFixture as a user would, by triggering menu actions,
 * typing and clicking with QTest, pasting through context menus and sending drag and drop events.
 * A fake desktop answers file dialogs from queued names and records messages, dialogs and requests
 * to end. Some tests check what stands still, such as captions, positions, tab order, palette
 * colours, accessibility names and menu states before and after a load. Others check the rules of
 * the five boxes and the presets. The rest check open, save and patch on image files in a
 * temporary folder, byte by byte.
 */
#include "MainWindowFixture.h"
#include "MapCatalogue.h"
#include "PatchApplier.h"
#include "SyntheticImage.h"
#include "SyntheticProject.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace synthetic;

namespace {

// Compared whole, including the \r\n line break, so its wording and break must match exactly.
const QString kUnsupported =
    QStringLiteral("You are using a ROM that is unsupported by this program.\r\nPlease "
                   "Open a new Gold/Silver ROM, once you open the program again.");

// A random GLD-tagged image whose four bytes at 0x1532E are set to the location. The tests read
// them as mBank, mNum, xPos and yPos, in that order.
QByteArray goldImage(rom::StartLocation location = {1, 2, 3, 4})
{
    QByteArray image = randomImage("GLD");
    putLocation(image, 0x1532E, location);
    return image;
}

// Pastes through the box's own context menu, the way a user does with the mouse.
void pasteFromContextMenu(QLineEdit *box, const QString &text)
{
    // The clipboard is set first, so the menu's Paste takes this text.
    QGuiApplication::clipboard()->setText(text);
    const QPoint centre = box->rect().center();
    // A mouse-reason context menu event at the box's centre opens the box's own menu, as a right
    // click does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, box->mapToGlobal(centre));
    QApplication::sendEvent(box, &event);
    // The menu opens as the active popup while sendEvent runs, so it is found there once the call
    // returns.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (QAction *action : menu->actions()) {
        // Strips '&' because the menu may mark a mnemonic; every action whose text starts with
        // "Paste" is triggered.
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
            action->trigger();
    }
    // Closes the menu so later tests do not find a popup still open.
    menu->close();
}

} // namespace

// MainWindowFixture is inherited privately and supplies the window, the fake desktop and the
// lookups control and item used throughout.
class TestFrmMain : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Shared by every test in the run, so imageFile overwrites fixed names such as gold.gbc from
    // test to test.
    QTemporaryDir m_dir;

    // Each lookup finds a child of the window by object name and casts it to the named type.
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    QCheckBox *check(const char *name) const { return control<QCheckBox>(name); }

    // Writes the bytes into the temporary folder under the name, replacing any file there, and
    // ends the whole run with qFatal if it cannot.
    QString imageFile(const QByteArray &bytes, const QString &name = QStringLiteral("gold.gbc"))
    {
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write the test image");
        return path;
    }

    // The queued path answers the next file dialog, which the triggered command opens; Open ROM is
    // the default, and mnuNewROM and mnuOpenProject use the same route.
    void choose(const QString &path, const char *command = "mnuOpen")
    {
        m_desktop->fileNamesToChoose.append(path);
        item(command)->trigger();
    }

    // Focuses first so the key clicks pass through the box's own key handling, as real typing
    // does.
    void typeInto(const char *name, const QString &keys)
    {
        QLineEdit *edit = box(name);
        edit->setFocus();
        QTest::keyClicks(edit, keys);
    }

    // Each location box is cleared and given "9". Text1 is clicked first, because a primary click
    // empties its hint (see moneyHint), and then gets 4660, which is 0x1234. The saved bytes in
    // saveWritesExactlySixBytes follow from these values.
    void fillAllBoxes()
    {
        for (const char *name : {"mBank", "mNum", "xPos", "yPos"}) {
            box(name)->clear();
            typeInto(name, QStringLiteral("9"));
        }
        QTest::mouseClick(box("Text1"), Qt::LeftButton);
        typeInto("Text1", QStringLiteral("4660"));
    }

    // Drags the files (or text) over the widget and drops them, as the desktop does; whether the window took
    // the drag.
    static bool drop(const QStringList &paths, QWidget *on, const QString &text = {})
    {
        // File URLs are set only when paths were given and text only when text was given, so each
        // row can drop files, text or both.
        QMimeData dragged;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        if (!urls.isEmpty())
            dragged.setUrls(urls);
        if (!text.isEmpty())
            dragged.setText(text);
        const QPoint at = on->rect().center();
        // The drop is sent only if the drag-enter event was accepted, as a desktop would do; a
        // refused enter returns false at once.
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        return dropped.isAccepted();
    }

    // Empty when nothing was shown, so contains() can be called on it without a check.
    QString lastMessage() const
    {
        return m_desktop->messages.isEmpty() ? QString() : m_desktop->messages.last().text;
    }

private slots:
    // Each test starts with a freshly shown window and closes it in cleanup; the temporary folder
    // stays.
    void init()
    {
        QVERIFY(m_dir.isValid());
        showWindow();
    }

    void cleanup() { closeWindow(); }

    // clang-format off
    void menusFollowTheState_data()
    {
        // Each row gives an action's name, caption, shortcut, and whether it is enabled before and
        // after a Gold image opens.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("enabledAtStart");
        QTest::addColumn<bool>("enabledAfterLoad");
        // Open ROM is turned off once an image is loaded; Open New ROM takes its place.
        QTest::newRow("mnuOpen") << "mnuOpen"
                                 << "Open ROM" << QKeySequence(QStringLiteral("Ctrl+O")) << true << false;
        QTest::newRow("mnuNewROM") << "mnuNewROM" << "Open New ROM" << QKeySequence() << false << true;
        QTest::newRow("mnuOpenProject") << "mnuOpenProject" << "Open Project Folder…"
                                        << QKeySequence(QStringLiteral("Ctrl+Shift+O")) << true << true;
        QTest::newRow("mnuSave") << "mnuSave"
                                 << "Save ROM" << QKeySequence(QStringLiteral("Ctrl+S")) << false << true;
        QTest::newRow("mnuSavePatch") << "mnuSavePatch" << "Save Patch…"
                                      << QKeySequence(QStringLiteral("Ctrl+Shift+S")) << false << true;
        QTest::newRow("mnuExit") << "mnuExit" << "Exit Program" << QKeySequence() << true << true;
        QTest::newRow("mnuCredits") << "mnuCredits" << "Credits" << QKeySequence() << true << true;
        QTest::newRow("mnuBugs") << "mnuBugs" << "Bugs/Oddities" << QKeySequence() << false << true;
        QTest::newRow("mnuHelp") << "mnuHelp" << "Help" << QKeySequence(QStringLiteral("F1")) << true << true;
        QTest::newRow("mnuSend") << "mnuSend" << "Send Feedback" << QKeySequence() << false << true;
    }
    // clang-format on

    void menusFollowTheState()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, enabledAtStart);
        QFETCH(bool, enabledAfterLoad);
        // Looks the action up by object name through the fixture.
        QAction *action = item(qPrintable(name));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isEnabled(), enabledAtStart);

        choose(imageFile(goldImage()));

        QCOMPARE(action->isEnabled(), enabledAfterLoad);
    }

    void menuBarAndSeparators()
    {
        // The '&' marks each menu's mnemonic letter.
        QCOMPARE(control<QMenu>("mnuFile")->title(), QStringLiteral("&File"));
        QCOMPARE(control<QMenu>("mnuAbout")->title(), QStringLiteral("&About"));
        QVERIFY(item("mnuSeperate")->isSeparator());
        QVERIFY(item("mnuSep")->isSeparator());
        // Collects object names in menu order, separators included, so the test checks the order
        // as well as the members.
        const auto names = [](QMenu *menu) {
            QStringList list;
            for (QAction *action : menu->actions())
                list << action->objectName();
            return list;
        };
        QCOMPARE(names(control<QMenu>("mnuFile")),
                 QStringList({"mnuOpen", "mnuNewROM", "mnuOpenProject", "mnuSave", "mnuSavePatch",
                              "mnuSeperate", "mnuExit"}));
        QCOMPARE(names(control<QMenu>("mnuAbout")),
                 QStringList({"mnuCredits", "mnuBugs", "mnuHelp", "mnuSep", "mnuSend"}));
    }

    // clang-format off
    void controlsFollowTheState_data()
    {
        // Each row gives a control's name and whether it is enabled before any load; every one of
        // them must be enabled after a load.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabledAtStart");
        for (const char *name : {"Frame1", "tBank", "mBank", "tNum", "mNum", "txPos", "xPos", "tyPos", "yPos",
                                 "Check1", "lblMoney", "Text1", "Check2", "Check3", "Romload", "lblSize"})
            QTest::newRow(name) << name << false;
        // Controls in the second group are enabled from the start.
        for (const char *name : {"Frame2", "Label7", "Label8", "Frame3", "Label11", "Label10"})
            QTest::newRow(name) << name << true;
    }
    // clang-format on

    void controlsFollowTheState()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabledAtStart);
        QWidget *widget = control<QWidget>(qPrintable(name));
        QCOMPARE(widget->isEnabled(), enabledAtStart);

        choose(imageFile(goldImage()));

        QVERIFY(widget->isEnabled());
    }

    void windowAtStart()
    {
        // The client area is fixed at 413 by 305, the window cannot be resized (minimum equals
        // maximum), and it has a close button but no minimise or maximise button.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Verindel"));
        QCOMPARE(m_window->centralWidget()->size(), QSize(413, 305));
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        const Qt::WindowFlags flags = m_window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Text1 starts out showing its hint text, and the other boxes start empty.
        QCOMPARE(box("Text1")->text(), QStringLiteral("[Enter amount here]"));
        for (const char *name : {"mBank", "mNum", "xPos", "yPos"})
            QVERIFY(box(name)->text().isEmpty());
        for (const char *name : {"Check1", "Check2", "Check3"})
            QVERIFY(!check(name)->isChecked());
    }

    // clang-format off
    void controlsStandWhereTheLayoutPutsThem_data()
    {
        // Each row gives a control, the object name of its parent, its caption and its position
        // within that parent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("Frame1") << "Frame1" << "client" << "Where would you like to start the game?" << QPoint(8, 16);
        QTest::newRow("tBank") << "tBank" << "Frame1" << "Map Bank:" << QPoint(8, 16);
        QTest::newRow("mBank") << "mBank" << "Frame1" << "" << QPoint(8, 32);
        QTest::newRow("tNum") << "tNum" << "Frame1" << "Map Number:" << QPoint(8, 64);
        QTest::newRow("mNum") << "mNum" << "Frame1" << "" << QPoint(8, 80);
        QTest::newRow("txPos") << "txPos" << "Frame1" << "X-position" << QPoint(128, 16);
        QTest::newRow("xPos") << "xPos" << "Frame1" << "" << QPoint(128, 32);
        QTest::newRow("tyPos") << "tyPos" << "Frame1" << "Y-position" << QPoint(128, 64);
        QTest::newRow("yPos") << "yPos" << "Frame1" << "" << QPoint(128, 80);
        QTest::newRow("Check1") << "Check1" << "client" << "Default Location" << QPoint(288, 120);
        QTest::newRow("Frame2") << "Frame2" << "client" << "" << QPoint(8, 160);
        QTest::newRow("lblMoney") << "lblMoney" << "Frame2"
                                  << "Amount of Money to start off with: " << QPoint(16, 16);
        QTest::newRow("Text1") << "Text1" << "Frame2" << "[Enter amount here]" << QPoint(16, 32);
        QTest::newRow("Label7") << "Label7" << "Frame2" << "0 = Min" << QPoint(16, 56);
        QTest::newRow("Label8") << "Label8" << "Frame2" << "65535 = Max" << QPoint(80, 56);
        QTest::newRow("Check2") << "Check2" << "Frame2" << "Default Amount" << QPoint(16, 80);
        QTest::newRow("Check3") << "Check3" << "Frame2" << "Maximun Amount" << QPoint(128, 80);
        QTest::newRow("Frame3") << "Frame3" << "client" << "" << QPoint(256, 160);
        QTest::newRow("Romload") << "Romload" << "Frame3" << "Loaded ROM:" << QPoint(32, 16);
        QTest::newRow("Label11") << "Label11" << "Frame3" << "" << QPoint(40, 32);
        QTest::newRow("lblSize") << "lblSize" << "Frame3" << "FileSize:" << QPoint(40, 56);
        QTest::newRow("Label10") << "Label10" << "Frame3" << "" << QPoint(40, 72);
    }
    // clang-format on

    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QString, caption);
        QFETCH(QPoint, position);
        QWidget *widget = control<QWidget>(qPrintable(name));
        // The parent widget's object name; "client" marks a control placed directly in the central
        // widget.
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->pos(), position);
        // The caption is read according to the widget's kind. Boxes compare their text, which is
        // empty before a load except for Text1's hint.
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QCheckBox *>(widget))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(widget))
            text = frame->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            text = edit->text();
        QCOMPARE(text, caption);
    }

    // With the fonts this system has, no caption may be cut off by its own size or by its container.
    void captionsAreNotCutOff()
    {
        // Loaded first so every control is enabled; there must be 18 captions in all among labels,
        // check boxes and group boxes.
        choose(imageFile(goldImage()));
        QList<QWidget *> captions;
        for (QLabel *label : m_window->findChildren<QLabel *>())
            captions << label;
        for (QCheckBox *checkBox : m_window->findChildren<QCheckBox *>())
            captions << checkBox;
        for (QGroupBox *frame : m_window->findChildren<QGroupBox *>())
            captions << frame;
        QCOMPARE(captions.size(), 18);
        for (QWidget *caption : captions) {
            const QString name = caption->objectName();
            // Group boxes are measured by their minimum size hint, other captions by their size
            // hint, against their actual width and height.
            const QSize needed =
                qobject_cast<QGroupBox *>(caption) ? caption->minimumSizeHint() : caption->sizeHint();
            QVERIFY2(needed.width() <= caption->width() && needed.height() <= caption->height(),
                     qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                    .arg(name)
                                    .arg(needed.width())
                                    .arg(needed.height())
                                    .arg(caption->width())
                                    .arg(caption->height())));
            // The whole caption must lie inside its parent's contents rectangle, not just fit its
            // own size.
            QVERIFY2(caption->parentWidget()->contentsRect().contains(caption->geometry()),
                     qPrintable(name
                                + QStringLiteral(" reaches outside its container: %1 %2")
                                      .arg(QDebug::toString(caption->geometry()),
                                           QDebug::toString(caption->parentWidget()->contentsRect()))));
        }
    }

    // The map note, at its longest for every map, stays in Frame1's free area, overlaps nothing and needs no
    // scrolling.
    void mapNoteFitsItsPlace()
    {
        choose(imageFile(goldImage()));
        auto *note = control<QLabel>("lblMapName");
        auto *area = control<QScrollArea>("lblMapNameArea");
        QGroupBox *frame = control<QGroupBox>("Frame1");
        // The scroll area must lie inside Frame1's contents, and neither it nor the note takes
        // focus, so tabbing passes them by.
        QVERIFY(frame->contentsRect().contains(area->geometry()));
        QCOMPARE(note->focusPolicy(), Qt::NoFocus);
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
        const QRect check1 = check("Check1")->geometry();
        // Check1 sits in the client, not in Frame1, so its rectangle is moved by Frame1's position
        // into Frame1's coordinates before the overlap test.
        QList<QRect> others{check1.translated(-frame->pos())};
        // Only Frame1's direct children are compared; the area's own note and scroll bars are not.
        for (QWidget *control : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control != area)
                others << control->geometry();
        }
        for (const QRect &other : others)
            QVERIFY2(!area->geometry().intersects(other), qPrintable(QDebug::toString(other)));

        // 255 lies outside every map, so every note gets its second "Outside" line, the longest
        // form, and must still fit the viewport without scrolling.
        for (const maps::MapInfo &map : maps::MapCatalogue::goldSilver().all()) {
            box("mBank")->setText(QString::number(map.group));
            box("mNum")->setText(QString::number(map.number));
            box("xPos")->setText(QStringLiteral("255"));
            box("yPos")->setText(QStringLiteral("255"));
            QVERIFY2(note->text().startsWith(QString::fromStdString(map.name) + QStringLiteral("\nOutside")),
                     qPrintable(note->text()));
            // heightForWidth at the viewport's width gives the height the wrapped text needs.
            QVERIFY2(note->heightForWidth(area->viewport()->width()) <= area->viewport()->height(),
                     qPrintable(note->text()));
        }

        // The game's word beside it may run longer: all of it can be scrolled to.
        box("xPos")->setText(QStringLiteral("3"));
        box("yPos")->setText(QStringLiteral("3"));
        const QString longWord = QStringLiteral("The game: he stands on New Bark Town. ").repeated(8);
        note->setText(note->text() + QLatin1Char('\n') + longWord);
        // QTRY waits for the layout to give the label its new height before the scroll bar is
        // read.
        QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
    }

    // clang-format off
    void boxesAndCheckBoxesAreAnnounced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        // Each row gives a control and the name a screen reader hears; the boxes take their
        // caption's text without the trailing space lblMoney shows.
        QTest::newRow("mBank") << "mBank" << "Map Bank:";
        QTest::newRow("mNum") << "mNum" << "Map Number:";
        QTest::newRow("xPos") << "xPos" << "X-position";
        QTest::newRow("yPos") << "yPos" << "Y-position";
        QTest::newRow("Text1") << "Text1" << "Amount of Money to start off with:";
        QTest::newRow("Check1") << "Check1" << "Default Location";
        QTest::newRow("Check2") << "Check2" << "Default Amount";
        QTest::newRow("Check3") << "Check3" << "Maximun Amount";
    }
    // clang-format on

    void boxesAndCheckBoxesAreAnnounced()
    {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        QWidget *widget = control<QWidget>(qPrintable(name));
        // A check box with no accessible name of its own is heard by its text, so the caption
        // counts as its name.
        const QString announced = widget->accessibleName().isEmpty()
                                      ? qobject_cast<QCheckBox *>(widget)->text()
                                      : widget->accessibleName();
        QCOMPARE(announced, accessibleName);
    }

    // clang-format off
    void valuesAreHeardWithTheirCaptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heard");
        // Each row gives a value label, its caption label and the name heard for the value after a
        // Gold image loads.
        QTest::newRow("kind") << "Label11" << "Romload" << "Gold ROM";
        QTest::newRow("size") << "Label10" << "lblSize" << "2097152(bytes)";
    }
    // clang-format on

    void valuesAreHeardWithTheirCaptions()
    {
        QFETCH(QString, value);
        QFETCH(QString, caption);
        QFETCH(QString, heard);
        choose(imageFile(goldImage()));

        QAccessibleInterface *shown =
            QAccessible::queryAccessibleInterface(control<QLabel>(qPrintable(value)));
        QCOMPARE(shown->text(QAccessible::Name), heard);
        QAccessibleInterface *label =
            QAccessible::queryAccessibleInterface(control<QLabel>(qPrintable(caption)));
        const auto labelledBy = shown->relations(QAccessible::Label);
        QVERIFY(
            std::ranges::any_of(labelledBy, [&](const auto &relation) { return relation.first == label; }));
        const auto labels = label->relations(QAccessible::Labelled);
        QVERIFY(std::ranges::any_of(labels, [&](const auto &relation) { return relation.first == shown; }));
    }

    // The icon comes once the window is on the screen, with the drawn images and the desktop's sizes.
    void theWindowGetsItsIcon()
    {
        // QTRY waits until the icon arrives; every one of the four sizes must be there.
        QTRY_VERIFY(!m_window->windowIcon().availableSizes().isEmpty());
        const QList<QSize> sizes = m_window->windowIcon().availableSizes();
        for (const int size : {16, 32, 48, 64})
            QVERIFY(sizes.contains(QSize(size, size)));
    }

    void tabOrder()
    {
        choose(imageFile(goldImage()));
        // The order of the eight controls that take focus once an image is loaded.
        const QStringList expected = {"Check1", "Check2", "Text1", "mBank", "mNum", "xPos", "yPos", "Check3"};
        QWidget *widget = check("Check1");
        QStringList order;
        for (int i = 0; i < expected.size(); ++i) {
            order << widget->objectName();
            // From Check1 each step follows the focus chain, skipping widgets that take no focus
            // or are disabled, just as Tab would.
            widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
                widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }

    void coloursComeFromThePalette()
    {
        const QPalette system = QGuiApplication::palette();
        // The caption labels draw their text in the system palette's Highlight colour.
        for (const char *name : {"tBank", "tNum", "txPos", "tyPos", "lblMoney", "Romload", "lblSize"})
            QCOMPARE(control<QLabel>(name)->palette().color(QPalette::Active, QPalette::WindowText),
                     system.color(QPalette::Highlight));
        // Label7, Label8 and Text1, while it shows its hint, use the grey of disabled text.
        const QColor grey = system.color(QPalette::Disabled, QPalette::WindowText);
        for (const char *name : {"Label7", "Label8"})
            QCOMPARE(control<QLabel>(name)->palette().color(QPalette::Active, QPalette::WindowText), grey);
        QCOMPARE(box("Text1")->palette().color(QPalette::Active, QPalette::Text), grey);
        QVERIFY(control<QLabel>("Romload")->font().bold());
        QVERIFY(control<QLabel>("lblSize")->font().bold());
    }

    // clang-format off
    void typingRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // Each row gives a box, the keys typed into it after it is cleared and the text that must
        // remain. A number above a box's limit becomes the limit: 26 for mBank, 82 for mNum, 255
        // for X and Y, 65535 for Text1.
        QTest::newRow("99 in mBank") << "mBank" << "99" << "26";
        QTest::newRow("99 in mNum") << "mNum" << "99" << "82";
        QTest::newRow("300 in xPos") << "xPos" << "300" << "255";
        QTest::newRow("256 in yPos") << "yPos" << "256" << "255";
        QTest::newRow("99999 in Text1") << "Text1" << "99999" << "65535";
        QTest::newRow("26 in mBank stays") << "mBank" << "26" << "26";
        QTest::newRow("82 in mNum stays") << "mNum" << "82" << "82";
        QTest::newRow("65535 in Text1 stays") << "Text1" << "65535" << "65535";
        // mBank takes two digits and Text1 five, so a third digit, or a sixth, is dropped: "123"
        // leaves "12".
        QTest::newRow("third digit in mBank") << "mBank" << "123" << "12";
        QTest::newRow("sixth digit in Text1") << "Text1" << "123456" << "12345";
        // "\b" is sent as a backspace key, so "12\b" leaves "1".
        QTest::newRow("backspace") << "xPos" << "12\b" << "1";
        QTest::newRow("backspace, then type again") << "mNum" << "8\b7" << "7";
        // Every box refuses letters, signs, the decimal point, space, Enter and the superscript
        // two, each typed after a "1" that stays alone.
        for (const char *name : {"mBank", "mNum", "xPos", "yPos", "Text1"}) {
            for (const char *refused : {"a", "Z", "-", ".", " ", "+", "\r", "²"})
                QTest::newRow(qPrintable(QStringLiteral("%1 refuses '%2'").arg(name, refused)))
                    << name << QStringLiteral("1%1").arg(QString::fromUtf8(refused)) << "1";
        }
    }
    // clang-format on

    void typingRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        choose(imageFile(goldImage()));
        QLineEdit *edit = box(qPrintable(name));
        // Clicking Text1 empties its hint, so rows for Text1 start from an empty box; for other
        // boxes the click only moves focus away first.
        QTest::mouseClick(box("Text1"), Qt::LeftButton);
        edit->clear();

        typeInto(qPrintable(name), keys);

        QCOMPARE(edit->text(), expected);
        // The caret ends after the text, also when the limit replaced what was typed.
        QCOMPARE(edit->cursorPosition(), expected.size());
    }

    void limitPutsTheCaretAfterTheText()
    {
        // xPos shows "12"; with the caret at 0, typing 5 makes "512". That exceeds 255, so the box
        // shows "255" with the caret after it, at 3.
        choose(imageFile(goldImage({0, 0, 12, 0})));
        QLineEdit *edit = box("xPos");
        edit->setFocus();
        edit->setCursorPosition(0);

        QTest::keyClicks(edit, QStringLiteral("5"));

        QCOMPARE(edit->text(), QStringLiteral("255"));
        QCOMPARE(edit->cursorPosition(), 3);
    }

    void typedDigitReplacesTheSelection()
    {
        choose(imageFile(goldImage({12, 0, 0, 0})));
        QLineEdit *edit = box("mBank");
        QCOMPARE(edit->text(), QStringLiteral("12"));
        // The whole "12" is selected, so the typed digit replaces it rather than being refused as
        // a third digit.
        edit->selectAll();

        typeInto("mBank", QStringLiteral("5"));

        QCOMPARE(edit->text(), QStringLiteral("5"));
    }

    void keysThatTypeNothingKeepTheirEffect()
    {
        choose(imageFile(goldImage({12, 0, 0, 0})));
        QLineEdit *edit = box("mBank");
        edit->setFocus();
        edit->setCursorPosition(2);

        // From the end of "12", Left puts the caret between the digits and Delete removes the '2'.
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(edit->cursorPosition(), 1);
        // Tab is not eaten by the box's filtering; focus moves to the next box, mNum.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box("mNum"));
    }

    void ctrlVDoesNotPaste()
    {
        choose(imageFile(goldImage({12, 0, 0, 0})));
        QGuiApplication::clipboard()->setText(QStringLiteral("3"));
        QLineEdit *edit = box("mBank");
        edit->setFocus();
        edit->setCursorPosition(0);
        // Backspace at position 0 deletes nothing, so "12" stays as loaded.
        QTest::keyClick(edit, Qt::Key_Backspace);

        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

        // Ctrl+V does not insert the clipboard's "3", which would have made "312".
        QCOMPARE(edit->text(), QStringLiteral("12"));
    }

    // clang-format off
    void pastedTextPassesTheLimitOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        // Pasted text is only held to the limit, not filtered: "999" becomes 26 and "70000"
        // becomes 65535, while "1a" is kept as pasted, to be refused at save time.
        QTest::newRow("999 into mBank") << "mBank" << "999" << "26";
        QTest::newRow("1a into mNum") << "mNum" << "1a" << "1a";
        QTest::newRow("70000 into Text1") << "Text1" << "70000" << "65535";
    }
    // clang-format on

    void pastedTextPassesTheLimitOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        choose(imageFile(goldImage()));
        QLineEdit *edit = box(qPrintable(name));
        // The whole text is selected, so the paste replaces it.
        edit->selectAll();

        pasteFromContextMenu(edit, pasted);

        QCOMPARE(edit->text(), expected);
    }

    void moneyHint()
    {
        choose(imageFile(goldImage()));
        QLineEdit *money = box("Text1");
        // typeInto only focuses, and typing while the hint is shown changes nothing.
        typeInto("Text1", QStringLiteral("12"));
        QCOMPARE(money->text(), QStringLiteral("[Enter amount here]"));

        // A primary click empties the hint and turns the text to the palette's ButtonText colour.
        QTest::mouseClick(money, Qt::LeftButton);
        QVERIFY(money->text().isEmpty());
        QCOMPARE(money->palette().color(QPalette::Active, QPalette::Text),
                 QGuiApplication::palette().color(QPalette::ButtonText));

        typeInto("Text1", QStringLiteral("1234"));
        // A second primary click empties the box again, though it now holds typed digits rather
        // than the hint.
        QTest::mouseClick(money, Qt::LeftButton);
        QVERIFY(money->text().isEmpty());
    }

    void onlyThePrimaryButtonEmptiesText1()
    {
        choose(imageFile(goldImage()));
        QLineEdit *money = box("Text1");
        // Middle and right clicks leave the hint in place.
        QTest::mouseClick(money, Qt::MiddleButton);
        QCOMPARE(money->text(), QStringLiteral("[Enter amount here]"));

        QTest::mouseClick(money, Qt::RightButton);
        QCOMPARE(money->text(), QStringLiteral("[Enter amount here]"));

        // With the hint selected, the context menu's Copy is enabled. Escape closes the menu, and
        // the hint stays, so opening the menu does not empty the box.
        money->selectAll();
        const QPoint centre = money->rect().center();
        QContextMenuEvent opening(QContextMenuEvent::Mouse, centre, money->mapToGlobal(centre));
        QApplication::sendEvent(money, &opening);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        const auto copy = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
            return action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Copy"));
        });
        QVERIFY(copy != actions.end());
        QVERIFY((*copy)->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
        QCOMPARE(money->text(), QStringLiteral("[Enter amount here]"));
    }

    // What an input method asks before it sends text, and what a drag looks for before it drops any.
    void inputMethodsAndDropsAreOff()
    {
        choose(imageFile(goldImage()));
        for (const char *name : {"mBank", "mNum", "xPos", "yPos", "Text1"}) {
            QLineEdit *edit = box(name);
            edit->setFocus();
            // An input method asks ImEnabled before it sends text; every box answers false and
            // accepts no drops.
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QApplication::sendEvent(edit, &query);
            QVERIFY2(!query.value(Qt::ImEnabled).toBool(), name);
            QVERIFY2(!edit->acceptDrops(), name);
        }
    }

    void locationPreset()
    {
        choose(imageFile(goldImage()));
        QCheckBox *preset = check("Check1");

        // Checking Check1 fills the four boxes with 24, 7, 3 and 3.
        QTest::mouseClick(preset, Qt::LeftButton);
        const QStringList defaults = {"24", "7", "3", "3"};
        const auto texts = [this] {
            return QStringList{box("mBank")->text(), box("mNum")->text(), box("xPos")->text(),
                               box("yPos")->text()};
        };
        QCOMPARE(texts(), defaults);

        box("mBank")->clear();
        typeInto("mBank", QStringLiteral("5"));
        // Typing into a box leaves Check1 checked.
        QVERIFY(preset->isChecked());
        QTest::mouseClick(preset, Qt::LeftButton);
        QVERIFY(!preset->isChecked());
        // Unchecking keeps what the boxes show, the typed 5 and the preset's other values, not the
        // image's own 1, 2, 3, 4.
        QCOMPARE(texts(), QStringList({"5", "7", "3", "3"}));

        preset->setFocus();
        // Space checks the box again like a click and writes the defaults over the typed 5.
        QTest::keyClick(preset, Qt::Key_Space);
        QCOMPARE(texts(), defaults);
    }

    void moneyPresetsExcludeEachOther()
    {
        choose(imageFile(goldImage()));
        QCheckBox *defaultAmount = check("Check2");
        QCheckBox *maximumAmount = check("Check3");
        QLineEdit *money = box("Text1");

        QTest::mouseClick(defaultAmount, Qt::LeftButton);
        // Check2 gives 3000 and draws it in WindowText, not the hint's grey.
        QCOMPARE(money->text(), QStringLiteral("3000"));
        QCOMPARE(money->palette().color(QPalette::Active, QPalette::Text),
                 QGuiApplication::palette().color(QPalette::WindowText));

        // Check3 gives 65535 and clears Check2: the two presets exclude each other.
        QTest::mouseClick(maximumAmount, Qt::LeftButton);
        QCOMPARE(money->text(), QStringLiteral("65535"));
        QVERIFY(maximumAmount->isChecked());
        QVERIFY(!defaultAmount->isChecked());

        defaultAmount->setFocus();
        QTest::keyClick(defaultAmount, Qt::Key_Space);
        QCOMPARE(money->text(), QStringLiteral("3000"));
        QVERIFY(defaultAmount->isChecked());
        QVERIFY(!maximumAmount->isChecked());

        // Clicking Text1 leaves Check2 checked. Text1 ends as "77" after the typing, and
        // unchecking Check2 then keeps it.
        QTest::mouseClick(money, Qt::LeftButton);
        QVERIFY(defaultAmount->isChecked());
        typeInto("Text1", QStringLiteral("77"));
        QTest::mouseClick(defaultAmount, Qt::LeftButton);
        QVERIFY(!defaultAmount->isChecked());
        QCOMPARE(money->text(), QStringLiteral("77"));
    }

    void openShowsTheImage()
    {
        // The image holds 200, 99, 255 and 0. Opening shows the bank held to 26 and the number to
        // 82, while X 255 and Y 0 are within their limits.
        const QString path = imageFile(goldImage({200, 99, 255, 0}));

        choose(path);

        // The open dialog's title and its filter string are checked as recorded by the fake
        // desktop.
        QCOMPARE(m_desktop->dialogTitles, QStringList{"Open your favorite Pokemon ROM"});
        QCOMPARE(m_desktop->dialogFilters, QStringList{"GBC ROMs(*.gbc);;All Files (*.*)"});
        QCOMPARE(m_window->windowTitle(), QLatin1Char('[') + path + QLatin1Char(']'));
        // A random image is 2097152 bytes long (2 MiB), and the size label must fit its own width.
        QCOMPARE(control<QLabel>("Label10")->text(), QStringLiteral("2097152(bytes)"));
        QVERIFY(control<QLabel>("Label10")->sizeHint().width() <= control<QLabel>("Label10")->width());
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Gold ROM"));
        QCOMPARE(box("mBank")->text(), QStringLiteral("26"));
        QCOMPARE(box("mNum")->text(), QStringLiteral("82"));
        QCOMPARE(box("xPos")->text(), QStringLiteral("255"));
        QCOMPARE(box("yPos")->text(), QStringLiteral("0"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("[Enter amount here]"));
        QVERIFY(m_desktop->messages.isEmpty());
    }

    void loadKeepsText1AndTheChecks()
    {
        choose(imageFile(goldImage()));
        QTest::mouseClick(check("Check3"), Qt::LeftButton);
        // Check3 and Check1 are checked before the second image opens.
        QTest::mouseClick(check("Check1"), Qt::LeftButton);

        // Open New ROM loads other.gbc, whose location is 9, 9, 9, 9.
        choose(imageFile(goldImage({9, 9, 9, 9}), QStringLiteral("other.gbc")), "mnuNewROM");

        // The boxes take the new image's values though Check1 stays checked, while Text1 and all
        // three checks keep what they were.
        QCOMPARE(box("mBank")->text(), QStringLiteral("9"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("65535"));
        QVERIFY(check("Check1")->isChecked());
        QVERIFY(!check("Check2")->isChecked());
        QVERIFY(check("Check3")->isChecked());
    }

    void mapNoteFollowsTheBoxes()
    {
        auto *note = control<QLabel>("lblMapName");
        QCOMPARE(note->text(), QString());

        // X 8 is past the map's 0–7 range, so the note adds the range line.
        choose(imageFile(goldImage({24, 7, 8, 3})));
        QCOMPARE(note->text(), QStringLiteral("Player's House 2F\nOutside this map: X 0–7, Y 0–5"));

        // Check1 puts the player at 3, 3, inside the map, and the range line goes.
        QTest::mouseClick(check("Check1"), Qt::LeftButton);
        QCOMPARE(note->text(), QStringLiteral("Player's House 2F"));

        box("mNum")->selectAll();
        pasteFromContextMenu(box("mNum"), QStringLiteral("15"));
        // Group 24 has no number 15, so the note says "No such map".
        QCOMPARE(note->text(), QStringLiteral("No such map"));

        box("mBank")->clear();
        typeInto("mBank", QStringLiteral("1"));
        QCOMPARE(note->text(), QStringLiteral("No such map"));
        box("mNum")->clear();
        // An empty mNum leaves the note empty rather than naming no map.
        QCOMPARE(note->text(), QString());
        typeInto("mNum", QStringLiteral("14"));
        QCOMPARE(note->text(), QStringLiteral("Olivine City"));

        // The note is heard with the same text that it shows.
        QCOMPARE(heardName(note), note->text());
    }

    void shortcutsOpenAndSave()
    {
        const QString path = imageFile(goldImage());
        m_desktop->fileNamesToChoose.append(path);

        // Ctrl+O sent to the window opens the queued image without the menu.
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_window->windowTitle(), QLatin1Char('[') + path + QLatin1Char(']'));

        box("mBank")->clear();
        // Ctrl+S reaches Save ROM while an emptied box has focus, and the save is refused for that
        // box.
        QTest::keyClick(box("mBank"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(lastMessage(), QStringLiteral("Please fill all textboxes in."));
    }

    void cancelChangesNothing()
    {
        // Nothing is queued, so the open dialog comes back empty, as if cancelled.
        item("mnuOpen")->trigger();

        // One dialog was shown, and the window stays as at start with no message.
        QCOMPARE(m_desktop->dialogTitles.size(), 1);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Verindel"));
        QVERIFY(item("mnuOpen")->isEnabled());
        QVERIFY(!box("mBank")->isEnabled());
        QVERIFY(m_desktop->messages.isEmpty());
    }

    // clang-format off
    void unsupportedImageEndsTheProgram_data()
    {
        QTest::addColumn<QString>("command");
        // Each row names the command that opens the image of another game.
        QTest::newRow("Open ROM") << "mnuOpen";
        QTest::newRow("Open New ROM") << "mnuNewROM";
    }
    // clang-format on

    void unsupportedImageEndsTheProgram()
    {
        QFETCH(QString, command);
        const QByteArray gold = goldImage();
        const QString goldPath = imageFile(gold);
        // For Open New ROM a Gold image is loaded and filled first, so the test also shows that it
        // is not saved when the program ends.
        if (command == QStringLiteral("mnuNewROM")) {
            choose(goldPath);
            fillAllBoxes();
        }
        const QString caption = m_window->windowTitle();
        const QByteArray other = randomImage("RED");
        const QString otherPath = imageFile(other, QStringLiteral("red.gbc"));

        choose(otherPath, qPrintable(command));

        // Exactly one Critical message with the full kUnsupported text, and one request to end.
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Critical);
        QCOMPARE(m_desktop->messages.first().text, kUnsupported);
        QCOMPARE(m_desktop->endRequests, 1);
        // The title stays as it was before the attempt, and neither file is written.
        QCOMPARE(m_window->windowTitle(), caption);
        QCOMPARE(readFile(otherPath), other);
        QCOMPARE(readFile(goldPath), gold);
    }

    void loadFailureIsShownAndChangesNothing()
    {
        // 0x1000 bytes with the tag, too short to hold the start data.
        const QString path = imageFile(QByteArray(0x1000, '\0').replace(0x13C, 3, "GLD"));

        choose(path);

        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Critical);
        // The message names the file and says it is too short; unlike an unsupported image, it
        // does not end the program.
        QVERIFY(lastMessage().contains(path));
        QVERIFY(lastMessage().contains(QStringLiteral("too short")));
        QCOMPARE(m_desktop->endRequests, 0);
        // Title, Open ROM and the size label stay as at start.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Verindel"));
        QVERIFY(item("mnuOpen")->isEnabled());
        QVERIFY(control<QLabel>("Label10")->text().isEmpty());
    }

    void saveWritesExactlySixBytes()
    {
        const QByteArray before = goldImage();
        const QString path = imageFile(before);
        choose(path);
        fillAllBoxes();

        item("mnuSave")->trigger();

        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Information);
        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), before.size());
        // The four location bytes at 0x1532E and the money's two bytes, at 0x5D01 and 0x5D06, are
        // the only ones that differ. 4660 is 0x1234, so the high byte 0x12 goes to 0x5D01 and the
        // low byte 0x34 to 0x5D06.
        QCOMPARE(differences(before, after),
                 (QList<qsizetype>{0x5D01, 0x5D06, 0x1532E, 0x1532F, 0x15330, 0x15331}));
        QCOMPARE(after.mid(0x1532E, 4), QByteArray("\x09\x09\x09\x09", 4));
        QCOMPARE(byteAt(after, 0x5D01), quint8(0x12));
        QCOMPARE(byteAt(after, 0x5D06), quint8(0x34));
    }

    void saveWritesTheLimitedBank()
    {
        // Bank 200 is shown as 26, and Check2 sets the money to 3000.
        const QByteArray before = goldImage({200, 7, 3, 3});
        const QString path = imageFile(before);
        choose(path);
        QTest::mouseClick(check("Check2"), Qt::LeftButton);

        item("mnuSave")->trigger();

        const QByteArray after = readFile(path);
        // Only bytes whose value changed differ: the bank, written as 26 at 0x1532E, and the two
        // money bytes. The number, X and Y match the image already.
        QCOMPARE(differences(before, after), (QList<qsizetype>{0x5D01, 0x5D06, 0x1532E}));
        QCOMPARE(byteAt(after, 0x1532E), quint8(26));
    }

    void usImageIsShownAndSavedWhereItKeepsTheStartData()
    {
        // A US-layout Silver image with location 9, 8, 7, 6, named with a space.
        const QByteArray before = usImage("SLV", {9, 8, 7, 6});
        const QString path = imageFile(before, QStringLiteral("us silver.gbc"));

        choose(path);
        QCOMPARE(box("mBank")->text(), QStringLiteral("9"));
        QCOMPARE(box("mNum")->text(), QStringLiteral("8"));
        QCOMPARE(box("xPos")->text(), QStringLiteral("7"));
        QCOMPARE(box("yPos")->text(), QStringLiteral("6"));
        // Check1 sets 24, 7, 3, 3, and Check3 sets 65535.
        QTest::mouseClick(check("Check1"), Qt::LeftButton);
        QTest::mouseClick(check("Check3"), Qt::LeftButton);
        item("mnuSave")->trigger();

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        const QByteArray after = readFile(path);
        QCOMPARE(differences(before, after),
                 (QList<qsizetype>{kUsMoneyHigh, kUsMoneyLow, kUsLocation, kUsLocation + 1, kUsLocation + 2,
                                   kUsLocation + 3}));
        // 24, 7, 3, 3 as bytes 0x18, 0x07, 0x03, 0x03 at the US location offset, and 65535 as 0xFF
        // in both money bytes.
        QCOMPARE(after.mid(kUsLocation, 4), QByteArray("\x18\x07\x03\x03", 4));
        QCOMPARE(byteAt(after, kUsMoneyHigh), quint8(0xFF));
        QCOMPARE(byteAt(after, kUsMoneyLow), quint8(0xFF));
    }

    void saveAfterOpenNewRomWritesTheNewImageOnly()
    {
        const QByteArray gold = goldImage();
        const QString goldPath = imageFile(gold);
        QByteArray silver = randomImage("SLV");
        // A Silver image whose location 5, 6, 7, 8 is set at the same offset as in the Gold
        // images.
        putLocation(silver, 0x1532E, {5, 6, 7, 8});
        const QString silverPath = imageFile(silver, QStringLiteral("silver.gbc"));
        choose(goldPath);

        choose(silverPath, "mnuNewROM");
        QCOMPARE(m_window->windowTitle(), QLatin1Char('[') + silverPath + QLatin1Char(']'));
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Silver ROM"));
        QCOMPARE(box("mBank")->text(), QStringLiteral("5"));
        QTest::mouseClick(check("Check3"), Qt::LeftButton);
        item("mnuSave")->trigger();

        QCOMPARE(readFile(goldPath), gold);
        const QByteArray after = readFile(silverPath);
        // Only the money changed, to 65535, so only its two bytes differ in the Silver file, and
        // the Gold file opened first is untouched.
        QCOMPARE(differences(silver, after), (QList<qsizetype>{0x5D01, 0x5D06}));
        QCOMPARE(byteAt(after, 0x5D01), quint8(0xFF));
        QCOMPARE(byteAt(after, 0x5D06), quint8(0xFF));
    }

    // clang-format off
    void saveRefusesEmptyOrUnreadableBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row gives a box, the text left in it and a fragment of the refusal.
        const QString fill = QStringLiteral("Please fill all textboxes in.");
        for (const char *name : {"mBank", "mNum", "xPos", "yPos", "Text1"})
            QTest::newRow(qPrintable(QStringLiteral("%1 empty").arg(name))) << name << "" << fill;
        // A pasted "1a" passes the box but cannot be read, and the refusal names the box's
        // caption.
        QTest::newRow("1a pasted into mNum") << "mNum" << "1a" << "Map Number";
        // Text1 showing its hint text counts as unreadable, not as empty.
        QTest::newRow("Text1 still shows the hint") << "Text1" << "[Enter amount here]" << "Amount of Money";
    }
    // clang-format on

    void saveRefusesEmptyOrUnreadableBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QByteArray before = goldImage();
        const QString path = imageFile(before);
        choose(path);
        fillAllBoxes();
        // With everything selected, Delete empties the box and a paste replaces its text.
        box(qPrintable(name))->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box(qPrintable(name)), Qt::Key_Delete);
        else
            pasteFromContextMenu(box(qPrintable(name)), text);

        item("mnuSave")->trigger();

        // One message, and the file keeps every byte.
        QCOMPARE(m_desktop->messages.size(), 1);
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        QCOMPARE(readFile(path), before);
    }

    // clang-format off
    void saveFailureIsShownAndChangesNothing_data()
    {
        // Each row gives the bytes written over the file after the load, whether the file is made
        // read-only, and a fragment of the reason.
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << goldImage() << true << "read-only";
        // A Gold-tagged image of 0x8000 bytes, too short for the start data.
        QTest::newRow("now too short") << randomImage("GLD", 0x8000) << false << "changed on disk";
        QTest::newRow("now another game") << randomImage("RED") << false << "changed on disk";
    }
    // clang-format on

    void saveFailureIsShownAndChangesNothing()
    {
        QFETCH(QByteArray, replacement);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        const QString path = imageFile(goldImage());
        choose(path);
        fillAllBoxes();
        // Overwrites gold.gbc, the same default name, after the image has been loaded from it.
        imageFile(replacement);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const QString caption = m_window->windowTitle();

        item("mnuSave")->trigger();

        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Critical);
        QVERIFY(lastMessage().contains(path));
        QVERIFY2(lastMessage().contains(reason), qPrintable(lastMessage()));
        QCOMPARE(readFile(path), replacement);
        QCOMPARE(m_window->windowTitle(), caption);
        // The boxes keep the filled values after the refusal.
        QCOMPARE(box("mBank")->text(), QStringLiteral("9"));
        // Gives write permission back, so later tests can overwrite gold.gbc.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // clang-format off
    void savePatchWritesWhatSaveWouldAgainstTheImageAsOpened_data()
    {
        // Each row gives the filter chosen in the save dialog, the patch's name, the format
        // expected in the file and whether Save ROM runs first.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("IPS") << "IPS patches (*.ips)" << "start.ips" << "IPS" << false;
        QTest::newRow("BPS") << "BPS patches (*.bps)" << "start.bps" << "BPS" << false;
        // The name's .bps ending decides the format over the IPS filter.
        QTest::newRow("a .bps name under the IPS filter") << "IPS patches (*.ips)" << "start.bps" << "BPS" << false;
        // Even after Save ROM has written the image, the patch is made against the image as it was
        // opened.
        QTest::newRow("BPS after Save ROM") << "BPS patches (*.bps)" << "start.bps" << "BPS" << true;
    }
    // clang-format on

    void savePatchWritesWhatSaveWouldAgainstTheImageAsOpened()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, savedFirst);
        const QByteArray before = usImage("GLD", {24, 7, 3, 3});
        const QString path = imageFile(before);
        choose(path);
        fillAllBoxes();
        if (savedFirst)
            item("mnuSave")->trigger();
        // The file as it is when the patch is saved; saving the patch must not change it.
        const QByteArray atPatch = readFile(path);
        const QString patchPath = m_dir.filePath(name);
        m_desktop->fileNamesToChoose.append(patchPath);
        m_desktop->saveFilterToChoose = filter;

        // Ctrl+Shift+S is Save Patch's shortcut.
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(m_desktop->dialogTitles.last(), QStringLiteral("Save Patch"));
        QCOMPARE(m_desktop->dialogFilters.last(), QStringLiteral("IPS patches (*.ips);;BPS patches (*.bps)"));
        // Beside the image, named for it.
        QCOMPARE(m_desktop->proposedPaths.last(), m_dir.filePath(QStringLiteral("gold.ips")));
        QCOMPARE(m_desktop->messages.last().icon, Desktop::Icon::Information);
        QCOMPARE(lastMessage(), QStringLiteral("The patch was saved to %1.").arg(patchPath));
        QCOMPARE(readFile(path), atPatch);
        const QByteArray patch = readFile(patchPath);
        // IPS files start with "PATC" and BPS files with "BPS1".
        QCOMPARE(patch.left(4), format == QStringLiteral("IPS") ? QByteArray("PATC") : QByteArray("BPS1"));
        // Saves the image, then applies the patch to the opened bytes: the result must equal the
        // saved file, so the patch holds exactly the save's changes.
        item("mnuSave")->trigger();
        const patching::Bytes image(before.begin(), before.end()), patchBytes(patch.begin(), patch.end());
        const patching::Applied applied = format == QStringLiteral("IPS")
                                              ? patching::applyIps(image, patchBytes)
                                              : patching::applyBps(image, patchBytes);
        // An empty refusal means the patch applied.
        QCOMPARE(applied.refusal, std::string());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(applied.image.data()),
                            static_cast<qsizetype>(applied.image.size())),
                 readFile(path));
    }

    // clang-format off
    void savePatchRefusesWhatItCannotWrite_data()
    {
        // Each row gives a situation and a fragment of the refusal; an empty fragment means no
        // message at all.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("an empty box") << "empty box" << "Please fill all textboxes in.";
        QTest::newRow("the image itself") << "image itself" << "that is the image itself";
        QTest::newRow("another cartridge image") << "another image" << "a patch's name ends in .ips or .bps";
        QTest::newRow("a folder that is not there") << "no folder" << "Could not save the patch to";
        QTest::newRow("a file longer than any cartridge") << "too long" << "longer than any Game Boy Color cartridge";
        QTest::newRow("the dialog cancelled") << "cancelled" << "";
    }
    // clang-format on

    void savePatchRefusesWhatItCannotWrite()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        const QByteArray before = goldImage();
        // Eight more MiB than the image makes a file longer than any cartridge, and it is refused
        // before any dialog.
        const QByteArray contents =
            situation == QStringLiteral("too long") ? before + QByteArray(8 * 1024 * 1024, '\0') : before;
        // An image whose name a patch could have, to be refused for being the image.
        const QString path =
            imageFile(contents, situation == QStringLiteral("image itself") ? QStringLiteral("gold.ips")
                                                                            : QStringLiteral("gold.gbc"));
        const QString other = imageFile(before, QStringLiteral("other.gbc"));
        choose(path);
        fillAllBoxes();
        if (situation == QStringLiteral("empty box"))
            box("xPos")->clear();
        // The image itself for "image itself", the other image for "another image", and otherwise
        // a path in a folder that does not exist.
        const QString patchPath = situation == QStringLiteral("image itself") ? path
                                  : situation == QStringLiteral("another image")
                                      ? other
                                      : m_dir.filePath(QStringLiteral("missing/start.ips"));
        // A cancelled dialog has nothing queued and must show no message.
        if (situation != QStringLiteral("cancelled"))
            m_desktop->fileNamesToChoose.append(patchPath);
        // Counts the dialogs shown so far, so the test can tell whether Save Patch opened one.
        const qsizetype dialogs = m_desktop->dialogTitles.size();

        item("mnuSavePatch")->trigger();

        QCOMPARE(m_desktop->messages.size(), message.isEmpty() ? 0 : 1);
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        // An empty box and a too-long image are refused before the save dialog opens.
        if (situation == QStringLiteral("empty box") || situation == QStringLiteral("too long"))
            QCOMPARE(m_desktop->dialogTitles.size(), dialogs);
        QCOMPARE(readFile(path), contents);
        QCOMPARE(readFile(other), before);
        // A failed save may not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
    }

    // A file shorter than its header's cartridge, as a download cut short leaves it, opens with a word of it.
    void anImageCutShortOpensWithAWarning()
    {
        // Only the first MiB is kept, while the header byte claims 2 MiB.
        QByteArray image = usImage("GLD", {24, 7, 3, 3}).left(1024 * 1024);
        image[0x148] = 0x06; // 2 MiB
        const QString path = imageFile(image);

        choose(path);

        // The image still loads, with one Information message giving both sizes, and the file is
        // untouched.
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.front().icon, Desktop::Icon::Information);
        QCOMPARE(lastMessage(),
                 QStringLiteral("The file is shorter than its cartridge header says: 1048576 of "
                                "2097152 bytes. It may have been cut short, as by a download that "
                                "did not finish."));
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Gold ROM"));
        QCOMPARE(readFile(path), image);
    }

    void droppingAnImageOpensItAsOpenWould()
    {
        const QString gold = imageFile(goldImage({5, 6, 7, 8}));
        const QString silver = imageFile(randomImage("SLV"), QStringLiteral("silver.gbc"));

        // Dropped on a box, the image opens as Open ROM would; QTRY allows for an open that runs
        // after the drop returns.
        QVERIFY(drop({gold}, box("mBank")));
        QTRY_COMPARE(m_window->windowTitle(), QLatin1Char('[') + gold + QLatin1Char(']'));
        QCOMPARE(box("mBank")->text(), QStringLiteral("5"));
        // After this drop Open ROM is disabled as after a menu load, and Check3 then sets 65535.
        QVERIFY(!item("mnuOpen")->isEnabled());
        QTest::mouseClick(check("Check3"), Qt::LeftButton);

        // Now as Open New ROM: the money stays.
        QVERIFY(drop({silver}, control<QLabel>("Label11")));
        QTRY_COMPARE(m_window->windowTitle(), QLatin1Char('[') + silver + QLatin1Char(']'));
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Silver ROM"));
        // The second drop keeps the money of 65535, as Open New ROM does.
        QCOMPARE(box("Text1")->text(), QStringLiteral("65535"));
        QVERIFY(m_desktop->messages.isEmpty());
        // Drops never show a file dialog.
        QVERIFY(m_desktop->dialogTitles.isEmpty());
    }

    // Without a build, the sources alone: the start and the money are edited and saved into them, the note
    // names the map as they do and says what a build would bring.
    void aProjectFolderOpensAndSavesItsSources()
    {
        using namespace synthetic::project;
        const QString folder = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(write(folder));
        // The Makefile lists two images, but none is built, so the sources alone are loaded.
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("Makefile")),
                          "roms := pokegold.gbc pokesilver.gbc\n"));
        m_desktop->fileNamesToChoose << folder;

        // Ctrl+Shift+O opens the project; the queued folder answers the dialog.
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(m_window->windowTitle(), QLatin1Char('[') + folder + QLatin1Char(']'));
        // Named for the Makefile's images, and the label must fit that name.
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Gold/Silver project"));
        QVERIFY(control<QLabel>("Label11")->sizeHint().width() <= control<QLabel>("Label11")->width());
        QCOMPARE(control<QLabel>("Label10")->text(), QString());
        // The four boxes read 2, 2, 3, 3, as the sources say.
        QCOMPARE(box("mBank")->text() + box("mNum")->text() + box("xPos")->text() + box("yPos")->text(),
                 QStringLiteral("2233"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("3000"));
        QCOMPARE(control<QLabel>("lblMapName")->text(),
                 QStringLiteral("PLAYERS_HOUSE_2F\n") + sources::kBuildFirst + QLatin1Char('.'));
        // With no image there is nothing to patch or play, but Save ROM writes the sources.
        QVERIFY(!item("mnuSavePatch")->isEnabled());
        QVERIFY(!item("mnuPlay")->isEnabled());
        QVERIFY(item("mnuSave")->isEnabled());
        QVERIFY(m_desktop->messages.isEmpty());

        // Number 3 in the sources' map constants is the long-named route, and the note must show
        // its constant.
        box("mNum")->clear();
        typeInto("mNum", QStringLiteral("3"));
        QCOMPARE(control<QLabel>("lblMapName")->text(),
                 QStringLiteral("A_ROUTE_WITH_A_VERY_LONG_CONSTANT_NAME\n") + sources::kBuildFirst
                     + QLatin1Char('.'));
        QTest::mouseClick(box("Text1"), Qt::LeftButton);
        // 99999 is held to 65535 by the box, and Ctrl+S saves from Text1.
        typeInto("Text1", QStringLiteral("99999"));
        QTest::keyClick(box("Text1"), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        const auto source = [&](const QString &name) { return readFile(QDir(folder).filePath(name)); };
        // The line is rewritten with the long constant and ", 3, 3", and not with the old line's
        // column spacing.
        QCOMPARE(source(sources::kSpawnPointsFile),
                 QByteArray(kSpawnPoints)
                     .replace("PLAYERS_HOUSE_2F,            3,  3",
                              "A_ROUTE_WITH_A_VERY_LONG_CONSTANT_NAME, 3, 3"));
        // Only the value of the money constant changes in its file.
        QCOMPARE(source(sources::kMoneyFile), QByteArray(kMoney).replace("EQU 3000", "EQU 65535"));
        // The map constants are read but never written.
        QCOMPARE(source(sources::kMapConstantsFile), kMaps);
    }

    void droppingAProjectFolderOpensIt()
    {
        const QString folder = m_dir.filePath(QStringLiteral("dropped"));
        QVERIFY(synthetic::project::write(folder));

        QVERIFY(drop({folder}, box("mBank")));

        QTRY_COMPARE(m_window->windowTitle(), QLatin1Char('[') + folder + QLatin1Char(']'));
        // A dropped folder is read as a project.
        QCOMPARE(box("mBank")->text(), QStringLiteral("2"));
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Project")); // no Makefile
        QVERIFY(m_desktop->dialogTitles.isEmpty());
    }

    void anythingElseDroppedIsIgnored_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        // Each row drops files by name, or text alone, and none of them may open anything.
        QTest::newRow("two images") << QStringList{"gold.gbc", "silver.gbc"} << QString();
        QTest::newRow("a text file") << QStringList{"notes.txt"} << QString();
        // A folder whose name ends in .gbc is still refused as an image.
        QTest::newRow("a folder") << QStringList{"folder.gbc"} << QString();
        QTest::newRow("text") << QStringList() << QStringLiteral("gold.gbc");
    }

    void anythingElseDroppedIsIgnored()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        // Makes every file the rows drop: two images, a text file and a folder.
        imageFile(goldImage());
        imageFile(goldImage(), QStringLiteral("silver.gbc"));
        imageFile("Olivine City", QStringLiteral("notes.txt"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.gbc")));
        QStringList paths;
        for (const QString &name : names)
            paths << m_dir.filePath(name);

        // Dropped on the window itself, and the drag must be refused.
        QVERIFY(!drop(paths, m_window.get(), text));
        // Gives any open run after the drop time to show before the test checks that nothing
        // opened.
        QTest::qWait(50);

        QCOMPARE(m_window->windowTitle(), QStringLiteral("Verindel"));
        QVERIFY(m_desktop->messages.isEmpty());
        QCOMPARE(m_desktop->endRequests, 0);
    }

    // Crystal's own list names its maps, its numbers and sizes; a save writes where Crystal keeps the data.
    void crystalIsShownNamedAndSaved()
    {
        // A Crystal image whose start is group 22, number 16, X 8, Y 15.
        const QByteArray before = crystalImage({22, 16, 8, 15});
        const QString path = imageFile(before, QStringLiteral("crystal.gbc"));

        choose(path);
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Crystal ROM"));
        // The note names the map from Crystal's own list, not the Gold/Silver one.
        QCOMPARE(control<QLabel>("lblMapName")->text(), QStringLiteral("Battle Tower Outside"));
        box("mBank")->clear();
        typeInto("mBank", QStringLiteral("3"));
        box("mNum")->clear();
        typeInto("mNum", QStringLiteral("37"));
        box("yPos")->clear();
        typeInto("yPos", QStringLiteral("36"));
        // Y 36 is past the map's 0–35, so the range line is shown.
        QCOMPARE(control<QLabel>("lblMapName")->text(),
                 QStringLiteral("Union Cave 1F\nOutside this map: X 0–19, Y 0–35"));
        QTest::mouseClick(check("Check3"), Qt::LeftButton);
        item("mnuSave")->trigger();

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        const QByteArray after = readFile(path);
        // The money goes at kCrystalMoneyCode + 4 and + 9. The location bytes at + 0, + 1 and + 3
        // change, while + 2 keeps X 8.
        QCOMPARE(differences(before, after),
                 (QList<qsizetype>{kCrystalMoneyCode + 4, kCrystalMoneyCode + 9, kCrystalLocation,
                                   kCrystalLocation + 1, kCrystalLocation + 3}));
        // 3, 37, 8 and 36 as bytes: 0x03, 0x25, 0x08, 0x24.
        QCOMPARE(after.mid(kCrystalLocation, 4), QByteArray("\x03\x25\x08\x24", 4));

        // Its maps are looked for by Crystal's code, which this image lacks, and the Map window says so.
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        auto *mapWindow = m_window->findChild<QWidget *>(QStringLiteral("MapWindow"));
        QVERIFY(mapWindow);
        QCOMPARE(
            control<QLabel>("mapUnreadable", mapWindow)->text(),
            QStringLiteral("This image's maps cannot be shown: the code that reads the map groups is not "
                           "found."));
    }

    void aCrystalHeaderOverOtherCodeIsRefusedWithTheReason()
    {
        QByteArray image = usImage("GLD");
        // Gives a US Gold image the Crystal header while its code stays Gold's.
        putCrystalHeader(image);
        const QString path = imageFile(image, QStringLiteral("not crystal.gbc"));

        choose(path);

        // Refused with one message giving that reason, without ending the program, with the title
        // as at start and the file unchanged.
        QCOMPARE(m_desktop->messages.size(), 1);
        QVERIFY2(
            lastMessage().contains(QStringLiteral("its header names Pokémon Crystal, but its code is not "
                                                  "Crystal's")),
            qPrintable(lastMessage()));
        QCOMPARE(m_desktop->endRequests, 0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Verindel"));
        QCOMPARE(readFile(path), image);
    }

    void exitEndsTheProgram()
    {
        // Exit asks the desktop once to end the program, without any message.
        item("mnuExit")->trigger();

        QCOMPARE(m_desktop->endRequests, 1);
        QVERIFY(m_desktop->messages.isEmpty());
    }
};

// QTEST_MAIN makes a full QApplication, which the widgets, clipboard and popups need.
QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
