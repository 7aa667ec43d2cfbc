// The desktop prompts: the message box and the file dialogs carry what the
// panel asks for, the dialog folder falls back where the user may not
// write, and the end of the program ends the event loop.
#include "window/qt_prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace orvane {
namespace {

// Runs `inspect` on the modal dialog as soon as it is open.
void WhenModalOpens(std::function<void(QWidget*)> inspect) {
  QTimer::singleShot(0, [inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    inspect(modal);
  });
}

TEST(QtPrompts, MessageBoxHasTheCaptionTheLinesAndOneOkButtonWithoutIcon) {
  QtPrompts prompts;
  bool seen = false;
  WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvane-C V1.0"));
    EXPECT_EQ(box->text(), QStringLiteral("   找不到有效的\n串行通讯端口！！！"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons()[0]), QMessageBox::Ok);
    box->buttons()[0]->click();
  });
  prompts.MessageBox("   找不到有效的\r\n串行通讯端口！！！", "Orvane-C V1.0");
  EXPECT_TRUE(seen);
}

TEST(QtPrompts, SaveDialogCarriesTitleFilterFolderAndOverwritePrompt) {
  QTemporaryDir dir;
  QtPrompts prompts;
  FileDialogRequest r;
  r.title = "保存文件";
  r.filter = "*.dat|*.dat";
  r.initDir = dir.path().toStdString();
  r.flags = 2;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存文件"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.dat (*.dat)")});
    // The list of file types shows the filter's text alone, not Qt's "(pattern)" after it.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemText(0), QStringLiteral("*.dat"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->reject();
  });
  EXPECT_EQ(prompts.ShowSave(r), "") << "cancel gives an empty name";
}

TEST(QtPrompts, OpenDialogWithFileMustExistReturnsTheChosenFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("set.dat"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtPrompts prompts;
  FileDialogRequest r;
  r.title = "打开文件";
  r.filter = "*.dat|*.dat";
  r.initDir = dir.path().toStdString();
  r.flags = 0x1000;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->selectFile(file);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(QFileInfo(QString::fromStdString(prompts.ShowOpen(r))).canonicalFilePath(),
            QFileInfo(file).canonicalFilePath());
}

// A closed file dialog is torn down a moment later, not before the panel
// can act on the name (a load then starts an upload at once).
TEST(QtPrompts, AClosedFileDialogIsTornDownAMomentLater) {
  QTemporaryDir dir;
  QtPrompts prompts;
  FileDialogRequest r;
  r.title = "打开文件";
  r.filter = "*.dat|*.dat";
  r.initDir = dir.path().toStdString();
  QPointer<QFileDialog> shown;
  WhenModalOpens([&shown](QWidget* w) {
    shown = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(shown, nullptr);
    shown->reject();
  });
  prompts.ShowOpen(r);
  ASSERT_FALSE(shown.isNull()) << "still there, hidden, when the name is handed over";
  EXPECT_FALSE(shown->isVisible());
  for (int waited = 0; !shown.isNull() && waited < 5000; waited += 10) {
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(shown.isNull()) << "torn down a moment later";
}

struct FilterCase {
  const char* filter;
  QStringList expected;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, CommonDialogFilterBecomesQtNameFilters) {
  EXPECT_EQ(QtPrompts::NameFilters(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, NameFilterTest,
                         ::testing::Values(FilterCase{"*.dat|*.dat", {"*.dat (*.dat)"}},
                                           FilterCase{"Sets|*.dat;*.txt|All|*.*",
                                                      {"Sets (*.dat *.txt)", "All (*.*)"}},
                                           FilterCase{"", {"* (*)"}}));

TEST(QtPrompts, DialogFolderIsTheProgramFolderWhereWritableElseDocuments) {
  QTemporaryDir dir;
  EXPECT_EQ(QtPrompts::FolderFor(dir.path(), "/docs"), dir.path());
  EXPECT_EQ(QtPrompts::FolderFor(dir.filePath("gone"), "/docs"), QStringLiteral("/docs"));
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(QtPrompts::FolderFor(dir.path(), "/docs"), QStringLiteral("/docs"));
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(QtPrompts, EndProgramEndsTheEventLoopOnceTheCurrentEventReturns) {
  QtPrompts prompts;
  bool ranAfter = false;
  QTimer::singleShot(0, [&] {
    prompts.EndProgram();
    ranAfter = true;  // the handler that asked for the end still finishes
  });
  // A guard against a hang, not a measurement.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace orvane
