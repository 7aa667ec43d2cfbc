#include "window/qt_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>

#ifndef ORVANE_INSTALL_PREFIX
#define ORVANE_INSTALL_PREFIX "/usr/local"
#endif

#include "window/panel_look.h"

namespace orvane {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The window the prompt belongs to: the active one, else the panel's.
QWidget* Owner() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->inherits("QMainWindow")) return w;
  }
  return nullptr;
}

// A message box as wide as its caption and its longest line need. Qt sizes
// the box when it is shown and again on every layout request; the minimum
// width given to the text beforehand holds through each of those.
class PanelMessageBox : public QMessageBox {
 public:
  PanelMessageBox(const QString& caption, const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      label->setWordWrap(false);
      const QFontMetrics metrics(label->font());
      int widest = 0;
      for (const QString& line : text().split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
      }
      // Everything of the box's width that is not the text: margins, spacing.
      label->setMinimumWidth(0);
      layout()->activate();
      const int besides = layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
      label->setMinimumWidth(
          std::max(widest + 1, QtPrompts::CaptionWidth(windowTitle()) - std::max(0, besides)));
    }
    // The details are sentences about a file, read at leisure: room for lines of about 60
    // characters, not the width of the box's one line.
    if (auto* details = findChild<QTextEdit*>()) {
      details->setMinimumWidth(QFontMetrics(details->font()).averageCharWidth() * 60);
    }
    QMessageBox::showEvent(event);
  }
};

// Qt's file dialog opens its list's columns at widths of its own, which cut the size ("546
// bytes"), the type and the date short. Each of those gets the width its texts need, and the
// name what is left of the list's width (or its own need, where that is more). Done when the
// dialog shows and whenever it has read a folder, as the texts are only known then.
void FitColumns(QTreeView* tree) {
  QHeaderView* header = tree->header();
  // QTreeView keeps sizeHintForColumn to itself; the view's own is public.
  const QAbstractItemView* list = tree;
  if (header->count() < 2) return;
  int others = 0;
  for (int c = 1; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const int need = std::max(list->sizeHintForColumn(c), header->sectionSizeHint(c));
    header->resizeSection(c, need);
    others += need;
  }
  const int name = std::max(list->sizeHintForColumn(0), header->sectionSizeHint(0));
  header->resizeSection(0, std::max(name, tree->viewport()->width() - others));
}

void FitColumnsWhenListed(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!list || !model) return;
  const auto fit = [list] { QTimer::singleShot(0, list, [list] { FitColumns(list); }); };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, list, fit);
  fit();  // runs once the dialog is shown
}

// The file dialog of the panel: Qt's own (not the desktop's), so that its list and the name rule
// below are the panel's on every desktop. In a save, a typed name without a suffix of its own is
// that name where a file of that name exists (and the usual question whether to replace it
// follows), and takes the default suffix where none does; Qt's default suffix would make the
// existing "oldset" a new "oldset.dat" without a word.
class PanelFileDialog : public QFileDialog {
 public:
  PanelFileDialog(QWidget* owner, const QString& title, const QString& folder,
                  const QString& suffix)
      : QFileDialog(owner, title, folder), suffix_(suffix) {
    setOption(QFileDialog::DontUseNativeDialog, true);
  }

 protected:
  void accept() override {
    const QStringList typed = selectedFiles();
    if (acceptMode() == AcceptSave && !suffix_.isEmpty() && typed.size() == 1) {
      const QFileInfo name(typed.constFirst());
      if (!name.fileName().isEmpty() && !name.fileName().contains(QLatin1Char('.')) &&
          !name.exists()) {
        selectFile(name.absoluteFilePath() + QLatin1Char('.') + suffix_);
      }
    }
    QFileDialog::accept();
  }

 private:
  const QString suffix_;
};

// A closed dialog is torn down this long after it closed, not at once: the
// teardown of a file dialog (its widgets, its folder model and the model's
// thread) takes longer than a step of an upload, and the load that follows an
// open starts an upload, whose steps go out meanwhile.
constexpr int kDialogTeardownDelayMs = 500;

}  // namespace

QtPrompts::QtPrompts() = default;
QtPrompts::~QtPrompts() {
  if (installed_ >= 0) QCoreApplication::removeTranslator(qtWords_[installed_].get());
}

void QtPrompts::FollowLanguage(std::function<Language()> language) {
  language_ = std::move(language);
}

void QtPrompts::UseLanguage() {
  // Without a panel to follow, Qt's own English stands.
  const int wanted = language_ ? static_cast<int>(Column(language_())) : -1;
  const bool hasOwn = wanted >= 0 && *kQtTranslations.In(Language(wanted)) != 0;
  if (hasOwn && !qtWordsTried_[wanted]) {
    qtWordsTried_[wanted] = true;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QString::fromLatin1(kQtTranslations.In(Language(wanted))),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      qtWords_[wanted] = std::move(translator);
    }
  }
  const int next = hasOwn && qtWords_[wanted] ? wanted : -1;
  if (next == installed_) return;
  if (installed_ >= 0) QCoreApplication::removeTranslator(qtWords_[installed_].get());
  installed_ = next >= 0 && QCoreApplication::installTranslator(qtWords_[next].get()) ? next : -1;
}

void QtPrompts::MessageBox(const std::string& text, const std::string& caption) {
  MessageBoxWithDetails(text, caption, {});
}

void QtPrompts::MessageBoxWithDetails(const std::string& text, const std::string& caption,
                                      const std::string& details) {
  UseLanguage();
  QString body = Q(text);
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  PanelMessageBox box(Q(caption), body, Owner());
  box.setFont(WithSongFallback(box.font()));
  if (!details.empty()) box.setDetailedText(Q(details));
  box.exec();
}

std::string QtPrompts::RunFileDialog(const FileDialogRequest& r, bool save) {
  UseLanguage();
  auto* owned = new PanelFileDialog(Owner(), Q(r.title), Q(r.initDir), Q(r.defaultExt));
  const auto later = qScopeGuard(
      [owned] { QTimer::singleShot(kDialogTeardownDelayMs, owned, &QObject::deleteLater); });
  QFileDialog& dialog = *owned;
  const QStringList filters = QtPrompts::NameFilters(r.filter);
  // The list of file types shows each entry's text as the panel gives it ("*.dat"); Qt would
  // add the patterns after it in brackets.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilters(filters);
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) {
    dialog.selectNameFilter(filters.at(r.filterIndex - 1));
  }
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (r.flags & 0x2) == 0);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((r.flags & 0x1000) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  if (!r.fileName.empty()) dialog.selectFile(Q(r.fileName));
  FitColumnsWhenListed(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().constFirst();
  lastFolder_ = QFileInfo(chosen).absolutePath();
  return chosen.toStdString();
}

std::string QtPrompts::ShowSave(const FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

std::string QtPrompts::ShowOpen(const FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

QStringList QtPrompts::NameFilters(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    out << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(QLatin1Char(' ')));
  }
  if (out.isEmpty()) out << QStringLiteral("* (*)");
  return out;
}

namespace {

bool Usable(const QString& dir, DialogUse use) {
  if (dir.isEmpty()) return false;
  const QFileInfo info(dir);
  if (!info.isDir() || !info.isExecutable()) return false;
  return use == DialogUse::Save ? info.isWritable() : info.isReadable();
}

// `dir` is `root` or lies inside it; both canonical.
bool Within(const QString& dir, const QString& root) {
  if (root.isEmpty()) return false;
  if (root == QLatin1String("/")) return dir == root;
  return dir == root || dir.startsWith(root + QLatin1Char('/'));
}

}  // namespace

bool QtPrompts::IsSystemFolder(const QString& dir, const QString& installPrefix) {
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  if (canonical.isEmpty()) return false;
  static const char* const kSystem[] = {"/",      "/usr",   "/opt",    "/bin", "/sbin", "/lib",
                                        "/lib32", "/lib64", "/libx32", "/etc", "/boot", "/dev",
                                        "/proc",  "/sys",   "/run",    "/var", "/srv",  "/snap"};
  for (const char* root : kSystem) {
    const QString r = QFileInfo(QString::fromLatin1(root)).canonicalFilePath();
    if (Within(canonical, r.isEmpty() ? QString::fromLatin1(root) : r)) return true;
  }
  const QString prefix = QFileInfo(installPrefix).canonicalFilePath();
  if (Within(canonical, prefix)) return true;
  // Installed under another prefix (cmake --install --prefix ~/.local): the
  // program's bin folder has the panel's desktop entry beside it.
  const QDir bin(canonical);
  return bin.dirName() == QLatin1String("bin") &&
         QFileInfo::exists(
             bin.filePath(QStringLiteral("../share/applications/io.github.orvane.panel.desktop")));
}

QString QtPrompts::FolderFor(DialogUse use, const Folders& f) {
  if (Usable(f.last, use)) return f.last;
  if (Usable(f.program, use) && !IsSystemFolder(f.program, QStringLiteral(ORVANE_INSTALL_PREFIX))) {
    return f.program;
  }
  if (Usable(f.documents, use)) return f.documents;
  return f.home;
}

std::string QtPrompts::DialogFolder(DialogUse use) {
  Folders f;
  f.last = lastFolder_;
  f.program = QCoreApplication::applicationDirPath();
  f.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  f.home = QDir::homePath();
  return FolderFor(use, f).toStdString();
}

int QtPrompts::CaptionWidth(const QString& caption) {
  // Window managers draw the caption in a title font of their own, mostly
  // bold and somewhat larger than the text of the box, and centre it between
  // up to three buttons a side.
  QFont title = QApplication::font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.25);
  const QFontMetrics metrics(title);
  const int button = metrics.height() + 6;
  return metrics.horizontalAdvance(caption) + 2 * 3 * button;
}

void QtPrompts::EndProgram() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace orvane
