#pragma once

#include "AppIcon.h"
#include "controls/Application.h"

#include <QFont>
#include <QTest>

// QTEST_MAIN with the program's own application object, so that the dispatch rules and
// the focus guard are in force as they are in the program: the test class's initMain()
// runs before the application object exists, the application is set up as QTEST_MAIN
// sets it up, and then as the program's main sets it up (icon, default font) before
// any window is made.
#define TARVI_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QTest::Internal::callInitMain<TestObject>();                                               \
        TApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                            \
        app.setWindowIcon(applicationIcon());                                                      \
        QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));                                 \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
