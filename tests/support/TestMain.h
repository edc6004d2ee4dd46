#pragma once

#include "AppIcon.h"
#include "ProgramStart.h"
#include "application/Application.h"

#include <QTest>

// QTEST_MAIN with the program's own application object, so that its dispatch rules are
// in force as they are in the program: the test class's initMain() runs before the
// application object exists, the application is set up as QTEST_MAIN sets it up, and
// then as the program's start-up sets it up before any window is made. The program
// gives its window the icon after the first frame; a test's windows have it from the
// start. The process ends as the program's does (EndProcess).
#define TARVI_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QTest::Internal::callInitMain<TestObject>();                                               \
        TApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                            \
        ApplyProgramDefaults();                                                                    \
        app.setWindowIcon(applicationIcon());                                                      \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return EndProcess(QTest::qExec(&tc, argc, argv));                                          \
    }
