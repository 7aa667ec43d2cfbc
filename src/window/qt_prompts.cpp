#include "window/qt_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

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

// A closed dialog is torn down this long after it closed, not at once: the
// teardown of a file dialog (its widgets, its folder model and the model's
// thread) takes about 10 ms, and the load that follows an open starts an
// upload, whose steps go out meanwhile (26 steps of 2 ms).
constexpr int kDialogTeardownDelayMs = 500;

std::string RunFileDialog(const FileDialogRequest& r, bool save) {
  auto* owned = new QFileDialog(Owner(), Q(r.title), Q(r.initDir));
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
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

void QtPrompts::MessageBox(const std::string& text, const std::string& caption) {
  QString body = Q(text);
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QMessageBox box(QMessageBox::NoIcon, Q(caption), body, QMessageBox::Ok, Owner());
  box.setFont(WithSongFallback(box.font()));
  box.setTextFormat(Qt::PlainText);
  box.exec();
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

QString QtPrompts::FolderFor(const QString& appDir, const QString& documents) {
  const QFileInfo dir(appDir);
  if (dir.isDir() && dir.isWritable()) return appDir;
  return documents.isEmpty() ? appDir : documents;
}

std::string QtPrompts::DialogFolder() {
  return FolderFor(QCoreApplication::applicationDirPath(),
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .toStdString();
}

void QtPrompts::EndProgram() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace orvane
