#pragma once
// The one main of the tests that show windows: the process prepared as start-up prepares it
// (before the application object, which reads some of it once), the fonts substituted, the
// end of the program left to the end rule, never to Qt, and the platform's own chatter kept
// out of the log so a real warning stands out.
//
//   VOSTREL_GUI_TEST_MAIN(DrawWindowTest)

#include <QApplication>
#include <QTest>

namespace support {
// What start-up does to the process before and after the application object exists.
void prepareTestProcess();
void prepareTestApplication();
// Drops the warnings a windowing platform gives about what it cannot do (the offscreen one
// cannot raise a window or grab the keyboard); every other message goes to the handler
// that was in place.
void dropPlatformNoise();
} // namespace support

#define VOSTREL_GUI_TEST_MAIN(TestClass)                                                                               \
  int main(int argc, char **argv) {                                                                                    \
    support::prepareTestProcess();                                                                                     \
    QApplication application(argc, argv);                                                                              \
    support::prepareTestApplication();                                                                                 \
    TestClass test;                                                                                                    \
    QTest::qInit(&test, argc, argv);                                                                                   \
    support::dropPlatformNoise(); /* over the test log's own handler */                                                \
    const int failures = QTest::qRun();                                                                                \
    QTest::qCleanup();                                                                                                 \
    return failures;                                                                                                   \
  }
