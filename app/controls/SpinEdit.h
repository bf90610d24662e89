#pragma once
// The two measurement boxes: a number that changes only through the box's up and down buttons.
// The boxes never take the keyboard focus (no Tab stop, no focus on a click), a left-button press
// on their text starts a drag that no control accepts, and keys that might still reach the text are
// refused with a beep. Holding a button repeats its step after 400 ms, then every 100 ms.
//
// The text is the box's value: each step reads it, adds or subtracts the step, clamps the result
// into [minimum, maximum] and writes it back in the box's text form; a text that cannot be read as
// a number counts as the minimum.

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "platform/FormatSettings.h"

// One of the two spin buttons: steps once when pressed, then repeats while held.
class TSpinButton : public QWidget {
  Q_OBJECT

public:
  enum TDirection { sdUp, sdDown };
  TSpinButton(TDirection direction, QWidget* parent);

  // The timer that repeats the step while the button is held (exposed for tests).
  QTimer& RepeatTimer() { return FRepeat; }

  static constexpr int kFirstRepeatMs = 400;
  static constexpr int kRepeatMs = 100;

signals:
  void Step();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void RepeatStep();

  TDirection FDirection;
  QTimer FRepeat;
  bool FDown = false;
};

// The text part of a spin box: shows the value, takes no key.
class TSpinText : public QLineEdit {
  Q_OBJECT

public:
  explicit TSpinText(QWidget* parent);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TSpinEditBase : public QWidget {
  Q_OBJECT

public:
  // The box text as shown.
  QString Text() const { return FTextPart->text(); }
  // Writes the text as it is, without reading or clamping it.
  void SetText(const QString& text) { FTextPart->setText(text); }

  TSpinButton* UpButton() const { return FUp; }
  TSpinButton* DownButton() const { return FDown; }

  // One step up or down, exactly as a press on the matching button: for the keyboard shortcuts
  // and for assistive technology, since the box itself never takes the focus.
  void StepUp() { StepBy(+1); }
  void StepDown() { StepBy(-1); }
  // The value, the range and the step as numbers, for assistive technology.
  virtual double NumericValue() const = 0;
  virtual double MinimumValue() const = 0;
  virtual double MaximumValue() const = 0;
  virtual double StepSize() const = 0;
  // The keys that step the box up and down, in French ("Ctrl+Haut"), as assistive technology
  // announces them; empty when none is set.
  void SetStepKeys(const QString& upKeys, const QString& downKeys);
  const QString& UpKeys() const { return FUpKeyText; }
  const QString& DownKeys() const { return FDownKeyText; }

protected:
  explicit TSpinEditBase(QWidget* parent);
  virtual void StepBy(int direction) = 0;

  void resizeEvent(QResizeEvent* event) override;

private:
  void AnnounceValue();

  TSpinText* FTextPart;
  TSpinButton* FUp;
  TSpinButton* FDown;
  QString FUpKeyText;
  QString FDownKeyText;
};

// A box of whole numbers written in decimal.
class TIntSpinEdit : public TSpinEditBase {
  Q_OBJECT

public:
  TIntSpinEdit(int minValue, int maxValue, int increment, QWidget* parent = nullptr);

  // The value read from the text; the minimum when the text is not a whole number.
  int Value() const;
  // Clamps `value` into the range and writes it.
  void SetValue(int value);

  double NumericValue() const override { return Value(); }
  double MinimumValue() const override { return FMinValue; }
  double MaximumValue() const override { return FMaxValue; }
  double StepSize() const override { return FIncrement; }

protected:
  void StepBy(int direction) override;

private:
  int FMinValue, FMaxValue, FIncrement;
};

// A box of decimal numbers written in the general number format with 9 significant digits, at least
// 2 exponent digits and the settings' decimal separator: 64.5 shows as "64,5" in French, 60 as "60".
class TFloatSpinEdit : public TSpinEditBase {
  Q_OBJECT

public:
  TFloatSpinEdit(double minValue, double maxValue, double increment, const TFormatSettings& settings,
                 QWidget* parent = nullptr);

  // The value read from the text; the minimum when the text is not a number.
  double Value() const;
  // Clamps `value` into the range and writes it.
  void SetValue(double value);

  double NumericValue() const override { return Value(); }
  double MinimumValue() const override { return FMinValue; }
  double MaximumValue() const override { return FMaxValue; }
  double StepSize() const override { return FIncrement; }

protected:
  void StepBy(int direction) override;

private:
  double FMinValue, FMaxValue, FIncrement;
  TFormatSettings FSettings;
};
