// main() for the Qt tests: the program's own high-DPI set-up, then the test class.
#pragma once

#include "forms/runtime.h"

#include <QApplication>
#include <QTest>

#define ROSSIYA_QTEST_MAIN(TestClass)           \
    int main(int argc, char** argv) {           \
        forms::ConfigureHighDpi();              \
        QApplication application(argc, argv);   \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
