// The yardstick for the program's start-up: a bare frameless Qt Widgets window of the main
// window's size that shows one label and one line edit, so that it pays the same font set-up as
// any window that shows text, and nothing else.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setFixedSize(704, 529);
  auto* label = new QLabel(QStringLiteral("Nom"), &window);
  label->setGeometry(26, 150, 150, 20);
  auto* edit = new QLineEdit(QStringLiteral("VEZIVODIDE"), &window);
  edit->setGeometry(208, 150, 106, 20);
  window.show();
  return application.exec();
}
