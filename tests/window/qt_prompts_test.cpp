// The desktop prompts: the message box and the file dialogs carry what the
// panel asks for, a box is wide enough for its caption and its lines and
// speaks the panel's language on its button, a typed name gets its .dat,
// the dialog folder follows the last file and keeps out of the system's
// folders, and the end of the program ends the event loop.
#include "window/qt_prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "panel/messages.h"
#include "support/case_name.h"
#include "support/orvane_tables.h"

namespace orvane {
namespace {

// Runs `inspect` on the modal dialog as soon as it is open.
void WhenModalOpens(std::function<void(QWidget*)> inspect) {
  QTimer::singleShot(0, [inspect = std::move(inspect)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    inspect(modal);
  });
}

TEST(QtPrompts, MessageBoxHasTheCaptionTheLinesAndOneOkButtonWithoutIcon) {
  QtPrompts prompts;
  // Set inside the callback and checked at the end. Without it the test would pass even if no box
  // had ever opened, because none of the checks would have run.
  bool seen = false;
  WhenModalOpens([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvane-C V1.0"));
    // The text is passed in with "\r\n" and must reach the box with a plain "\n".
    EXPECT_EQ(box->text(), QStringLiteral("   找不到有效的\n串行通讯端口！！！"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons()[0]), QMessageBox::Ok);
    // The click closes the box, which ends its modal loop and lets MessageBox return to the test.
    box->buttons()[0]->click();
  });
  prompts.MessageBox("   找不到有效的\r\n串行通讯端口！！！", "Orvane-C V1.0");
  EXPECT_TRUE(seen);
}

// Every box the panel shows, in both languages, opened under the language
// it is written in: wide enough for its caption and for each line as
// written, and its one button in that language.
class MessageBoxFitTest : public ::testing::TestWithParam<std::tuple<Message, bool>> {};

TEST_P(MessageBoxFitTest, BoxFitsItsCaptionAndEveryLineAndSpeaksThePanelsLanguage) {
  const auto [message, chinese] = GetParam();
  const QString caption = QStringLiteral("Orvane-C V1.0");
  QtPrompts prompts;
  prompts.FollowLanguage([chinese = chinese] { return chinese ? kChinese : kEnglish; });
  const std::string text = MessageText(message, chinese ? kChinese : kEnglish);
  bool seen = false;
  WhenModalOpens([&, chinese = chinese](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_GE(box->width(), QtPrompts::CaptionWidth(caption));
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(line))
          << line.toStdString();
    }
    EXPECT_LE(label->geometry().right(), box->width()) << "the text lies inside the box";
    EXPECT_LT(label->height(), (lines.size() + 1) * metrics.lineSpacing()) << "no line wraps";
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), chinese ? QStringLiteral("确定") : QStringLiteral("OK"));
    box->buttons()[0]->click();
  });
  prompts.MessageBox(text, caption.toStdString());
  EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMessage, MessageBoxFitTest,
    ::testing::Combine(::testing::Values(Message::NotCom, Message::SelectCom, Message::Error,
                                         Message::Offline, Message::FileError, Message::SaveError,
                                         Message::PortDenied, Message::PortLost,
                                         Message::PortOpenFailed),
                       ::testing::Bool()),
    [](const auto& info) {
      // The name joins the message's number and the language, which keeps it unique for each pair
      // and within the letters and digits that GoogleTest accepts in a test name.
      return std::to_string(static_cast<int>(std::get<0>(info.param))) +
             (std::get<1>(info.param) ? "Chinese" : "English");
    });

TEST(QtPrompts, CaptionWidthLeavesRoomForTitleBarButtonsBothSides) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QString caption = QStringLiteral("Orvane-C V1.0");
  // The margin is three times the font height on each side. With a bold font 20 pixels high the
  // caption needs its own width plus 2 * 3 * 20 = 120 pixels.
  EXPECT_GE(QtPrompts::CaptionWidth(caption),
            QFontMetrics(bold).horizontalAdvance(caption) + 2 * 3 * QFontMetrics(bold).height());
}

TEST(QtPrompts, TheButtonTurnsBackToEnglishWhenThePanelDoes) {
  bool chinese = true;
  QtPrompts prompts;
  prompts.FollowLanguage([&chinese] { return chinese ? kChinese : kEnglish; });
  QStringList seen;
  for (bool zh : {true, false, true}) {
    chinese = zh;
    WhenModalOpens([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      seen << box->buttons().value(0)->text();
      box->buttons()[0]->click();
    });
    prompts.MessageBox("x", "Orvane-C V1.0");
  }
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("确定"), QStringLiteral("OK"), QStringLiteral("确定")}));
}

// A refused file's box: its one line as before, its details under Qt's "Show Details..." in the
// panel's language, and the details open to read without changing the line.
TEST(QtPrompts, DetailsComeUnderTheBoxInThePanelsLanguage) {
  bool chinese = true;
  QtPrompts prompts;
  prompts.FollowLanguage([&chinese] { return chinese ? kChinese : kEnglish; });
  QStringList detailButtons;
  for (bool zh : {true, false}) {
    chinese = zh;
    const std::string text = zh ? "无效文件！！！" : "Document format mistake!!!";
    const std::string details = zh ? "文件：/tmp/a.dat\n拒绝原因：它只有 1 行" : "File: /tmp/a.dat";
    bool seen = false;
    WhenModalOpens([&](QWidget* w) {
      // Closed on every way out, a failed check's too: an open box would hold the test.
      const auto close = qScopeGuard([w] { static_cast<QDialog*>(w)->done(0); });
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->text(), QString::fromStdString(text));
      EXPECT_EQ(box->detailedText(), QString::fromStdString(details));
      EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
      QAbstractButton* show = nullptr;
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
        if (box->buttonRole(b) == QMessageBox::ActionRole) show = b;
      }
      ASSERT_NE(show, nullptr) << "the button that shows the details";
      detailButtons << show->text();
      show->click();
      auto* shown = box->findChild<QTextEdit*>();
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->isVisible());
      EXPECT_EQ(shown->toPlainText(), QString::fromStdString(details));
      EXPECT_EQ(box->text(), QString::fromStdString(text));
      box->button(QMessageBox::Ok)->click();
    });
    prompts.MessageBoxWithDetails(text, "Orvane-C V1.0", details);
    EXPECT_TRUE(seen);
  }
  ASSERT_EQ(detailButtons.size(), 2);
  EXPECT_NE(detailButtons[0], detailButtons[1]) << "Qt's own words follow the language";
  EXPECT_TRUE(detailButtons[1].startsWith(QStringLiteral("Show Details")));
}

// The list of Qt's file dialog, as it opens: each column as wide as its texts need ("546 bytes",
// the type, the date and time), and all of them within the list's width, in both languages.
TEST(QtPrompts, TheDialogsColumnsFitTheirTextsAtTheSizeItOpensAt) {
  QTemporaryDir dir;
  for (const char* name : {"evening.dat", "morning.dat"}) {
    QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(546, 'x'));  // as long as the panel's own files
  }
  for (bool save : {false, true}) {
    for (bool chinese : {true, false}) {
      QtPrompts prompts;
      prompts.FollowLanguage([chinese] { return chinese ? kChinese : kEnglish; });
      bool seen = false;
      WhenModalOpens([&](QWidget* w) {
        const auto close = qScopeGuard([w] { static_cast<QDialog*>(w)->reject(); });
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const QSize opened = dialog->size();
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QElapsedTimer waited;
        waited.start();
        while (tree->model()->rowCount(tree->rootIndex()) < 2 && waited.elapsed() < 5000) {
          QTest::qWait(10);
        }
        ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 2) << "the folder was listed";
        QTest::qWait(20);  // the widths follow the folder's listing
        seen = true;
        const QAbstractItemView* list = tree;
        QHeaderView* header = tree->header();
        int total = 0;
        for (int c = 0; c < header->count(); ++c) {
          if (header->isSectionHidden(c)) continue;
          EXPECT_GE(header->sectionSize(c), list->sizeHintForColumn(c))
              << "column " << c << (save ? " saving" : " opening")
              << (chinese ? " in Chinese" : " in English");
          total += header->sectionSize(c);
        }
        EXPECT_LE(total, tree->viewport()->width());
        EXPECT_EQ(dialog->size(), opened) << "measured at the size it opened at";
      });
      FileDialogRequest r;
      r.initDir = dir.path().toStdString();
      r.filter = "*.dat|*.dat";
      r.title = save ? "保存文件" : "打开文件";
      r.flags = save ? 2 : 0x1000;
      if (save) {
        prompts.ShowSave(r);
      } else {
        prompts.ShowOpen(r);
      }
      EXPECT_TRUE(seen);
    }
  }
}

TEST(QtPrompts, SaveDialogCarriesTitleFilterFolderAndOverwritePrompt) {
  QTemporaryDir dir;
  QtPrompts prompts;
  FileDialogRequest r;
  r.title = "保存文件";
  r.filter = "*.dat|*.dat";
  r.initDir = dir.path().toStdString();
  // The value goes with the check below that the dialog asks before it overwrites a file.
  r.flags = 2;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存文件"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.dat (*.dat)")});
    // The list of file types shows the filter's text alone, not Qt's "(pattern)" after it.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // This name belongs to the combo box in Qt's own widget dialog. A native dialog would have no
    // such child.
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemText(0), QStringLiteral("*.dat"));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // Rejecting closes the dialog without a choice, which ShowSave must report as an empty string.
    dialog->reject();
  });
  EXPECT_EQ(prompts.ShowSave(r), "") << "cancel gives an empty name";
}

TEST(QtPrompts, OpenDialogWithFileMustExistReturnsTheChosenFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("set.dat"));
  {
    // The file has to exist, since a dialog in ExistingFile mode accepts no other name. The inner
    // scope closes it before the dialog opens.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtPrompts prompts;
  FileDialogRequest r;
  r.title = "打开文件";
  r.filter = "*.dat|*.dat";
  r.initDir = dir.path().toStdString();
  // The value goes with the check below that only an existing file may be chosen.
  r.flags = 0x1000;
  WhenModalOpens([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    dialog->selectFile(file);
    // accept() is a protected slot of QFileDialog, so it is called by name through the
    // meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
  // compares equal.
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
  // A QPointer turns null by itself when its object is destroyed, so the test can watch the
  // deletion without touching freed memory.
  QPointer<QFileDialog> shown;
  WhenModalOpens([&shown](QWidget* w) {
    shown = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(shown, nullptr);
    shown->reject();
  });
  prompts.ShowOpen(r);
  ASSERT_FALSE(shown.isNull()) << "still there, hidden, when the name is handed over";
  EXPECT_FALSE(shown->isVisible());
  // Polls in steps of 10 ms for up to 5 seconds and stops as soon as the dialog is gone.
  for (int waited = 0; !shown.isNull() && waited < 5000; waited += 10) {
    QTest::qWait(10);
    // Delivers pending deleteLater requests by hand, because no exec() loop is running at this
    // point of the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(shown.isNull()) << "torn down a moment later";
}

struct FilterCase {
  const char* name;
  const char* filter;
  QStringList expected;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, CommonDialogFilterBecomesQtNameFilters) {
  EXPECT_EQ(QtPrompts::NameFilters(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, NameFilterTest,
                         ::testing::Values(FilterCase{"OneEntry", "*.dat|*.dat", {"*.dat (*.dat)"}},
                                           FilterCase{"TwoEntriesOneWithTwoPatterns",
                                                      "Sets|*.dat;*.txt|All|*.*",
                                                      {"Sets (*.dat *.txt)", "All (*.*)"}},
                                           FilterCase{"Empty", "", {"* (*)"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Folders made for one case: a program folder, a documents folder, a home,
// and the folder of an earlier file; `Gone` is a name that does not exist.
struct FolderRig {
  QTemporaryDir root;
  QString Make(const QString& name) {
    // mkpath also creates missing parents, so a name such as "src/build" works in one call. The
    // whole tree goes away with `root`.
    QDir(root.path()).mkpath(name);
    return QDir(root.path()).filePath(name);
  }
  QString Gone() { return QDir(root.path()).filePath(QStringLiteral("gone")); }
};

TEST(QtPromptsFolder, LastFileFolderFirstThenTheUsersProgramFolderThenDocumentsThenHome) {
  FolderRig rig;
  // The fields are given in the order last, program, documents, home, which is also the order of
  // preference the test expects.
  QtPrompts::Folders f{rig.Make("last"), rig.Make("build"), rig.Make("Documents"),
                       rig.Make("home")};
  for (DialogUse use : {DialogUse::Open, DialogUse::Save}) {
    EXPECT_EQ(QtPrompts::FolderFor(use, f), f.last);
    // Each copy below keeps the changes made before it, so one more candidate drops out at each
    // step until only home is left.
    QtPrompts::Folders noLast = f;
    noLast.last.clear();
    EXPECT_EQ(QtPrompts::FolderFor(use, noLast), f.program) << "a build folder is the user's";
    noLast.last = rig.Gone();
    EXPECT_EQ(QtPrompts::FolderFor(use, noLast), f.program) << "a last folder since removed";
    QtPrompts::Folders system = noLast;
    system.program = QStringLiteral("/usr/bin");
    EXPECT_EQ(QtPrompts::FolderFor(use, system), f.documents) << "installed for the system";
    system.documents = rig.Gone();
    EXPECT_EQ(QtPrompts::FolderFor(use, system), f.home) << "no documents folder";
  }
}

TEST(QtPromptsFolder, SaveNeedsToWriteItsFolderAndOpenOnlyToReadIt) {
  // Root passes permission checks, so the read-only folder would still count as writable and the
  // Save cases would fail.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  FolderRig rig;
  // The empty last folder makes the program folder the first candidate.
  QtPrompts::Folders f{QString(), rig.Make("readonly"), rig.Make("Documents"), rig.Make("home")};
  // The execute bit stays because a folder cannot be entered without it. Only writing is taken
  // away.
  QFile::setPermissions(f.program, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(QtPrompts::FolderFor(DialogUse::Open, f), f.program);
  EXPECT_EQ(QtPrompts::FolderFor(DialogUse::Save, f), f.documents);
  f.last = f.program;  // a file opened from a read-only folder
  EXPECT_EQ(QtPrompts::FolderFor(DialogUse::Open, f), f.program);
  EXPECT_EQ(QtPrompts::FolderFor(DialogUse::Save, f), f.documents);
  // Write permission is given back before the rig removes its tree.
  QFile::setPermissions(f.program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(QtPromptsFolder, SystemFoldersAreTheSystemsTheInstallPrefixAndAnInstalledBin) {
  FolderRig rig;
  for (const char* dir : {"/", "/usr/bin", "/usr/local/bin", "/opt", "/bin", "/etc"}) {
    // Folders that this machine does not have are skipped, since a missing folder is not expected
    // to count as a system one, as the `Gone` check below shows.
    if (QFileInfo(QString::fromLatin1(dir)).isDir()) {
      EXPECT_TRUE(QtPrompts::IsSystemFolder(QString::fromLatin1(dir), QString())) << dir;
    }
  }
  const QString build = rig.Make("src/build");
  EXPECT_FALSE(QtPrompts::IsSystemFolder(build, QStringLiteral("/usr/local")));
  EXPECT_FALSE(QtPrompts::IsSystemFolder(rig.Gone(), QString()));
  EXPECT_TRUE(QtPrompts::IsSystemFolder(build, rig.root.path())) << "under the install prefix";
  // "srcbin" begins with the letters of "src" but does not lie inside it, so the prefix has to
  // match whole path components and not just characters.
  EXPECT_FALSE(QtPrompts::IsSystemFolder(rig.Make("srcbin"), rig.Make("src"))) << "a mere prefix";
  // cmake --install --prefix ~/.local: bin/ with the desktop entry under share/.
  const QString bin = rig.Make("local/bin");
  // The same folder is asked about twice. Between the two calls only the desktop entry is added,
  // so that file alone turns the answer from false to true.
  EXPECT_FALSE(QtPrompts::IsSystemFolder(bin, QString()));
  QFile entry(rig.Make("local/share/applications") +
              QStringLiteral("/io.github.orvane.panel.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.close();
  EXPECT_TRUE(QtPrompts::IsSystemFolder(bin, QString()));
}

// The save dialog with a name typed into it and accepted. A question that follows (whether to
// replace a file) is answered Yes and its text kept in `asked`.
std::string SaveTyping(QtPrompts& prompts, const QString& folder, const QString& typed,
                       QString* asked = nullptr) {
  FileDialogRequest r;
  r.title = "保存文件";
  r.filter = "*.dat|*.dat";
  r.initDir = folder.toStdString();
  r.flags = 2;
  r.defaultExt = "dat";
  WhenModalOpens([typed, asked](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    // Runs in the question's own event loop when one opens from the accept below.
    QTimer::singleShot(0, dialog, [asked] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!question) return;
      if (asked) *asked = question->text();
      question->button(QMessageBox::Yes)->click();
    });
    QMetaObject::invokeMethod(dialog, "accept");
  });
  return prompts.ShowSave(r);
}

// A typed name and the files already in the folder: the file the save writes, and the file the
// question to replace one was about ("" for no question).
struct SuffixCase {
  const char* name;
  const char* typed;
  std::vector<const char*> existing;
  const char* saved;
  const char* askedAbout;
};

class SaveSuffixTest : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SaveSuffixTest, ANameThatIsAFileIsThatFileANewOneWithoutSuffixGetsDat) {
  const SuffixCase& c = GetParam();
  QTemporaryDir dir;
  for (const char* e : c.existing) {
    QFile f(QDir(dir.path()).filePath(QString::fromUtf8(e)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtPrompts prompts;
  QString asked;
  const std::string chosen = SaveTyping(prompts, dir.path(), QString::fromUtf8(c.typed), &asked);
  EXPECT_EQ(QFileInfo(QString::fromStdString(chosen)).fileName().toStdString(), c.saved);
  if (*c.askedAbout) {
    EXPECT_TRUE(asked.startsWith(QString::fromUtf8(c.askedAbout) + QLatin1Char(' ')))
        << asked.toStdString();
  } else {
    EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveSuffixTest,
    ::testing::Values(
        SuffixCase{"NoSuffix", "mysettings", {}, "mysettings.dat", ""},
        SuffixCase{"Dat", "mysettings.dat", {}, "mysettings.dat", ""},
        SuffixCase{"Txt", "mysettings.txt", {}, "mysettings.txt", ""},
        SuffixCase{"DotInside", "my.settings", {}, "my.settings", ""},
        SuffixCase{"ChineseNoSuffix", "混响设置", {}, "混响设置.dat", ""},
        SuffixCase{"ExistingFileWithoutSuffix", "oldset", {"oldset"}, "oldset", "oldset"},
        SuffixCase{
            "ExistingFileBesideItsDat", "oldset", {"oldset", "oldset.dat"}, "oldset", "oldset"},
        SuffixCase{"NewNameWhoseDatExists", "oldset", {"oldset.dat"}, "oldset.dat", "oldset.dat"},
        SuffixCase{"ExistingDat", "oldset.dat", {"oldset.dat"}, "oldset.dat", "oldset.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtPromptsFolder, DialogsOpenWhereTheLastFileWasChosen) {
  QTemporaryDir dir;
  QtPrompts prompts;
  // A subfolder made for this test, so a match can only come from the file chosen there and not
  // from one of the fallback folders.
  const QString sub = QDir(dir.path()).filePath(QStringLiteral("sets"));
  QDir().mkpath(sub);
  // Choosing a name in the save dialog is enough to move the folder for both uses, Open as well as
  // Save.
  ASSERT_FALSE(SaveTyping(prompts, sub, QStringLiteral("a")).empty());
  EXPECT_EQ(QString::fromStdString(prompts.DialogFolder(DialogUse::Open)), sub);
  EXPECT_EQ(QString::fromStdString(prompts.DialogFolder(DialogUse::Save)), sub);
}

TEST(QtPrompts, EndProgramEndsTheEventLoopOnceTheCurrentEventReturns) {
  QtPrompts prompts;
  bool ranAfter = false;
  // The timer fires only inside exec() below, so EndProgram is called while the loop is running,
  // as it would be from a handler in the program.
  QTimer::singleShot(0, [&] {
    prompts.EndProgram();
    ranAfter = true;  // the handler that asked for the end still finishes
  });
  // A guard against a hang, not a measurement.
  QTimer guard;
  guard.setSingleShot(true);
  // Exit code 1 tells a timeout apart from a proper end, which gives 0.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace orvane
