#pragma once

#include "controls/Application.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so that the
// dispatch rules and the focus guard are in force as they are in the program.
#define TARVI_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
