#pragma once
// The about box: a small frameless window presenting the program and its author, shown modally
// centred on the main window, closed by a right click.

#include <QDialog>

class TAboutForm : public QDialog {
  Q_OBJECT

public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Centres the box on `owner` and shows it modally; returns when the box is closed.
  void ShowCenteredOn(QWidget* owner);
};
