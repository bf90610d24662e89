#pragma once
// What assistive technology (a screen reader, through AT-SPI) reads of the worksheet: French names
// and descriptions for the fields, the results, the commands and the chart, each caption linked to
// its field, and interfaces of our own for the widgets that Qt cannot describe by itself:
// - the measurement boxes: a spin button with its value, range and step, and increase and
//   decrease actions that step it as its buttons do (the box itself still never takes the focus);
// - the command pictures: buttons named by their caption, with a press action that runs the
//   command and the key that runs it from the keyboard;
// - the weight chart: named by its title, described by its four values as the marks show them;
// - the sex list: named by its caption, its chosen item as its value and text;
// - the link labels: links with a press action that opens them;
// - the status text that says what a command did: a notification, spoken as it appears;
// - the windows: without their decorative pictures and unit labels, which are not in the tree.
// The interfaces are installed when the application starts, before any widget exists.

#include <QString>

class QWidget;
class TChartSeries;
class TForm1;
class TSpinEditBase;

// Links every caption of the main window to its field and gives the fields, the results, the
// command pictures, the chart and the window their French names and descriptions.
void DescribeWorksheet(TForm1& form);

// Moves what assistive technology takes for the focus to `box`, which a key has just stepped while
// the keyboard focus stays in its field: a value change of an object without the focus is not
// spoken, a focus is, and a screen reader then speaks each further step of the box. The next key
// typed in a field, or the next change of focus, gives that focus back to the field.
void AnnounceStep(TSpinEditBase& box);

// Keeps `widget` out of what assistive technology shows, as the export's helpers beyond the
// window's edge, which the user never sees.
void HideFromAssistiveTechnology(QWidget* widget);

// The weight chart's values as a sentence, each weight written as its mark shows it:
// "Poids minimal 52,02 kg ; poids idéal 62,14 kg ; poids actuel 64,5 kg ; poids maximal 72,25 kg".
QString WeightChartDescription(const TChartSeries& series);
