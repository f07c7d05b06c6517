#pragma once
// The one main of the tests that show windows: the process prepared as start-up prepares it
// (before the application object, which reads some of it once), the fonts substituted, and
// the end of the program left to the end rule, never to Qt.
//
//   VOSTREL_GUI_TEST_MAIN(DrawWindowTest)

#include <QApplication>
#include <QTest>

namespace support {
// What start-up does to the process before and after the application object exists.
void prepareTestProcess();
void prepareTestApplication();
} // namespace support

#define VOSTREL_GUI_TEST_MAIN(TestClass)                                                                              \
  int main(int argc, char **argv) {                                                                                    \
    support::prepareTestProcess();                                                                                     \
    QApplication application(argc, argv);                                                                              \
    support::prepareTestApplication();                                                                                 \
    TestClass test;                                                                                                    \
    return QTest::qExec(&test, argc, argv);                                                                            \
  }
