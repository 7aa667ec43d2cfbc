// The QCoreApplication of a test program without widgets.
#include <QCoreApplication>

#include "support/qt_app.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp =
    ::testing::AddGlobalTestEnvironment(new orvane::testing::QtAppEnvironment<QCoreApplication>);

}  // namespace
