// The QApplication of a test program that shows widgets.
#include <QApplication>

#include "support/qt_app.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp =
    ::testing::AddGlobalTestEnvironment(new orvane::testing::QtAppEnvironment<QApplication>);

}  // namespace
