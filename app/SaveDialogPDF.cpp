#include "app/SaveDialogPDF.h"

#include <memory>

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

#include "app/controls/MessageDialog.h"

namespace {

// Runs the dialog's show handler once the dialog is on screen: the show event comes before the
// window system has placed it, so the handler is queued behind it.
class TShownNotifier : public QObject {
public:
  TShownNotifier(QWidget* dialog, std::function<void(QWidget*)> onShown)
      : QObject(dialog), FDialog(dialog), FOnShown(std::move(onShown)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FDialog && event->type() == QEvent::Show && FOnShown) {
      QPointer<QWidget> dialog = FDialog;
      QMetaObject::invokeMethod(
          this,
          [this, dialog] {
            if (dialog && dialog->isVisible()) FOnShown(dialog);
          },
          Qt::QueuedConnection);
    }
    return false;
  }

private:
  QWidget* FDialog;
  std::function<void(QWidget*)> FOnShown;
};

// The export's file dialog. Qt's file dialog speaks French only through Qt's translations, a
// package the program does not require: the texts a user reads to save, and the question before a
// file is replaced, are the program's own, the same words whether those translations are installed
// or not.
class TSaveDialogPDF final : public QFileDialog {
public:
  explicit TSaveDialogPDF(QWidget* parent) : QFileDialog(parent) {
    // The accept mode first: setting it makes the buttons anew, with Qt's texts.
    setOption(DontUseNativeDialog);
    setAcceptMode(AcceptSave);
    setLabelText(LookIn, QString::fromUtf8("Voir dans\u00A0:"));
    setLabelText(FileName, QString::fromUtf8("&Nom de fichier\u00A0:"));
    setLabelText(FileType, QString::fromUtf8("Fichiers de type\u00A0:"));
    setLabelText(Accept, QStringLiteral("&Enregistrer"));
    setLabelText(Reject, QStringLiteral("Annuler"));
  }

  // Closes only on a name SaveDialogPDFRefusal takes, and otherwise says why over itself and stays
  // open for another name. Then asks, in the program's own confirmation box, before an existing
  // file is replaced; "Non" (the default, as replacing cannot be undone) goes back to the dialog.
  void accept() override {
    const QStringList files = selectedFiles();
    const QString refusal = SaveDialogPDFRefusal(files);
    if (!refusal.isEmpty()) {
      std::unique_ptr<QMessageBox> box = CreateMessageDialog(refusal, mtWarning, mbOK, this);
      CentreDialogOn(box.get(), this);
      ExecMessageDialog(*box);
      return;
    }
    const QFileInfo chosen(files.value(0));
    if (testOption(DontConfirmOverwrite) || !chosen.exists() || chosen.isDir()) {
      QFileDialog::accept();
      return;
    }
    std::unique_ptr<QMessageBox> question = CreateMessageDialog(
        SaveDialogPDFReplaceQuestion(chosen.fileName()), mtConfirmation, mbYes | mbNo, this);
    for (QAbstractButton* button : question->buttons()) {
      if (question->buttonRole(button) == QMessageBox::NoRole) {
        question->setDefaultButton(qobject_cast<QPushButton*>(button));
      }
    }
    if (ExecMessageDialog(*question) != mrYes) return;
    setOption(DontConfirmOverwrite, true);  // asked already: Qt's own question would come next
    QFileDialog::accept();
    setOption(DontConfirmOverwrite, false);
  }
};

}  // namespace

QString SaveDialogPDFReplaceQuestion(const QString& fileName) {
  return QString::fromUtf8("Le fichier «\u00A0%1\u00A0» existe déjà.\nVoulez-vous le remplacer\u00A0?")
      .arg(fileName);
}

QString SaveDialogPDFTitle() { return QString::fromUtf8(" Créer un document PDF"); }

QString SaveDialogPDFFilterDescription() { return QStringLiteral(" Fichiers Acrobat Format (*.PDF)"); }

QString InitialExportFolder() {
  const QDir home = QDir::home();
  if (home.exists(QStringLiteral("Corpulix"))) return home.filePath(QStringLiteral("Corpulix"));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return home.path();
}

QFileDialog* CreateSaveDialogPDF(QWidget* parent, std::function<void(QWidget*)> onShown) {
  auto* dialog = new TSaveDialogPDF(parent);
  dialog->setObjectName(QStringLiteral("SaveDialogPDF"));
  dialog->setWindowTitle(SaveDialogPDFTitle());
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  // Qt reads a filter's patterns from the last parentheses of its text; the list then shows the
  // description alone, as it reads in the program.
  dialog->setNameFilter(SaveDialogPDFFilterDescription() + QStringLiteral(" (") +
                        QString::fromLatin1(kSaveDialogPDFPattern) + QLatin1Char(')'));
  if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    types->setItemText(0, SaveDialogPDFFilterDescription());
  }
  // No places bar: the dialog opens in the program's folder and the user browses from there.
  if (auto* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar"))) places->hide();
  dialog->installEventFilter(new TShownNotifier(dialog, std::move(onShown)));
  return dialog;
}

QString SaveDialogPDFRefusal(const QStringList& chosen) {
  if (chosen.size() != 1) return QStringLiteral("Choisissez un seul fichier.");
  const QString name = QFileInfo(chosen.front()).fileName();
  const QChar nbsp(0x00A0);
  if (name.startsWith(QLatin1Char('.'))) {
    return QStringLiteral(
               "Le nom «%1%2%1» commence par un point%1: le fichier serait caché. Choisissez un nom qui "
               "ne commence pas par un point.")
        .arg(nbsp)
        .arg(name);
  }
  if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    return QStringLiteral(
               "Le nom «%1%2%1» ne se termine pas par «%1.pdf%1»%1: ce ne serait pas un document PDF.")
        .arg(nbsp)
        .arg(name);
  }
  return QString();
}

QString ExecSaveDialogPDF(QFileDialog& dialog, const QString& fileName) {
  dialog.setDirectory(InitialExportFolder());
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}
