#pragma once

#include "FakeDesktop.h"
#include "frmMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTest>

#include <memory>

// The main window over a stand-in desktop, shown afresh for every test function: call showWindow() from
// init() and closeWindow() from cleanup().
class MainWindowFixture {
protected:
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<frmMain> m_window;

    void showWindow()
    {
        m_desktop = std::make_unique<FakeDesktop>();
        m_window = std::make_unique<frmMain>(*m_desktop);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void closeWindow()
    {
        m_window.reset();
        m_desktop.reset();
    }

    // A control of the main window, or of another window where in is given.
    template <typename Widget> Widget *control(const char *name, const QWidget *in = nullptr) const
    {
        auto *widget = (in ? in : m_window.get())->findChild<Widget *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }
    QAction *item(const char *name) const { return control<QAction>(name); }

    // What a screen reader hears a widget called.
    static QString heardName(QWidget *widget)
    {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};
