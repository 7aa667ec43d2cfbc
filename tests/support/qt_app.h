// One Qt application for a whole test program, made before its first test
// and deleted after its last, on the offscreen platform unless the caller
// chose another. A test program links one of the two registrations:
// qt_core_app.cpp (QCoreApplication, for the serial port and the
// simulated unit) or qt_widgets_app.cpp (QApplication, for the window).
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>
#include <memory>

namespace orvane::testing {

template <class App>
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "orvane-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<App>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<App> app_;
};

}  // namespace orvane::testing
