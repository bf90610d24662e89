#pragma once
// A picture of the command row: shows its picture (sharp at any scale, see TWindowPicture) with the hand
// cursor and reports
// a left click (press and release over it). A press that turns into a window drag is no click: the
// window's drag helper then takes the release.

#include "app/WindowPicture.h"

class TCommandPicture : public TWindowPicture {
  Q_OBJECT

public:
  // Shows the picture of resource `resource` (":/images/cmd-aide.png").
  TCommandPicture(const QString& resource, QWidget* parent);

  // The command's caption, and the key that runs it as a French keyboard names it ("Ctrl+N"): the
  // tooltip shows both, "Nouveau (Ctrl+N)", and assistive technology announces the picture as a
  // button of that name.
  void SetCaption(const QString& caption);
  void SetKeyText(const QString& keyText);
  // A line the tooltip adds below the caption and key for a while (what the command just did);
  // empty removes it.
  void SetNote(const QString& note);
  const QString& Caption() const { return FCaptionText; }
  const QString& KeyText() const { return FKeyHint; }
  // Runs the command as a left click on the picture does (assistive technology's press action).
  void Click() { emit Clicked(); }

signals:
  void Clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void UpdateToolTip();

  bool FPressed = false;
  QString FCaptionText;
  QString FKeyHint;
  QString FNote;
};
