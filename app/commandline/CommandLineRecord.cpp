#include "app/commandline/CommandLineRecord.h"

#include <QDate>
#include <QRegularExpression>

#include "app/controls/FlatEdit.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"
#include "worksheet/DateMask.h"
#include "worksheet/FieldCatalogue.h"

namespace {

// The birth date the refusal shows as an example, in the user's short form.
constexpr TDateTimeParts kExampleDate = {.Year = 1984, .Month = 8, .Day = 21};

// "corpulix : --<option> « <given> » : <accepted>", in French typography.
QString Refusal(const TWorksheetField& field, const QString& given, const QString& accepted) {
  return CommandLineMessage(
      QStringLiteral("--%1 %2\u00a0: %3")
          .arg(QString::fromUtf8(field.Option), FrenchQuoted(ShownArgument(given)), accepted));
}

// The end of the field's refusal, its numbers with the user's decimal separator, and the spaces
// that French typography makes non-breaking.
// A date field has no number to show: its form and example come as `date` and `example`.
QString Accepted(const TWorksheetField& field, const TFormatSettings& settings, const QString& date = {},
                 const QString& example = {}) {
  QString accepted = QString::fromUtf8(field.OptionRefusal);
  if (!date.isEmpty())
    accepted.replace(QStringLiteral("%DATE%"), date).replace(QStringLiteral("%EXAMPLE%"), example);
  return QString::fromStdString(FieldText(accepted.toStdString(), field, settings.DecimalSeparator))
      .replace(QStringLiteral(" :"), QStringLiteral("\u00a0:"));
}

// Whether a key press that gives `c` enters it into a line edit: printable characters, format
// characters (joiners, soft hyphen), private-use characters and characters beyond the basic plane;
// control characters (tab, newline...) are keys that enter nothing.
bool EnteredByTyping(char32_t c) {
  if (c > 0xFFFF) return true;
  const QChar::Category category = QChar::category(c);
  return QChar::isPrint(c) || category == QChar::Other_Format || category == QChar::Other_PrivateUse;
}

// The characters of `typed` that typing enters, up to the field's length limit; `transform` gives
// each character (and its position in the field) the form the field keeps.
template <class Transform>
QString TypeIntoNameField(const QString& typed, Transform transform) {
  QString field;
  for (char32_t c : typed.toUcs4()) {
    if (!EnteredByTyping(c)) continue;
    const QString entered = transform(QString::fromUcs4(&c, 1), field.size());
    if (field.size() + entered.size() > kNameFieldMaxLength) break;
    field += entered;
  }
  return field;
}

QString ReadDate(const TWorksheetField& field, const QString& given, const TFormatSettings& settings,
                 QString& error) {
  TDateMask mask(settings.DateSeparator);
  if (given.isEmpty()) return QString::fromStdString(mask.Text());
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  const QRegularExpressionMatch isoDate = iso.match(given);
  QString shortForm = given;
  if (isoDate.hasMatch()) {
    const QString separator(QLatin1Char(settings.DateSeparator));
    const bool monthFirst = MonthFirst(settings);
    const QString day = isoDate.captured(3);
    const QString month = isoDate.captured(2);
    shortForm =
        (monthFirst ? month : day) + separator + (monthFirst ? day : month) + separator + isoDate.captured(1);
  }
  // The short form fills the field's ten positions as the field can hold them: separators where
  // it has them, a digit or a blank everywhere else. Typing puts no blank in the year, but deleting
  // its digits does, and the window keeps a date so left ("12/09/19  ", "  /  /    ").
  const std::u32string characters = shortForm.toStdU32String();
  bool fits = characters.size() == TDateMask::Length;
  for (int position = 0; fits && position < TDateMask::Length; ++position) {
    const char32_t c = characters[static_cast<std::size_t>(position)];
    fits = TDateMask::IsSeparatorPosition(position) ? c == static_cast<char32_t>(settings.DateSeparator)
                                                    : c == U' ' || TDateMask::Accepts(position, c);
  }
  if (!fits) {
    const QString example = QString::fromStdString(FormatShortDate(kExampleDate, settings));
    error = Refusal(field, given, Accepted(field, settings, ShortDatePattern(settings), example));
    return {};
  }
  mask.SetText(shortForm.toStdString());
  return QString::fromStdString(mask.Text());
}

// A choice given as its text or as the text's first letter, whatever the case.
QString ReadChoice(const TWorksheetField& field, const QString& given, const TFormatSettings& settings,
                   QString& error) {
  if (given.isEmpty()) return {};
  for (const char* choice : field.Choices) {
    const QString text = QString::fromUtf8(choice);
    if (given.compare(text, Qt::CaseInsensitive) == 0 ||
        given.compare(text.left(1), Qt::CaseInsensitive) == 0)
      return text;
  }
  error = Refusal(field, given, Accepted(field, settings));
  return {};
}

// A measurement as its box could show it: whole units, or for a box that steps by a fraction, a
// whole number and one decimal that the step reaches (what steps of 0.5 give: ".5" or ".0",
// trailing zeros allowed). A measurement has no thousands, so "," and "." are both its decimal
// separator in every locale, and so is the user's own: "64,5" from a shell in the C locale, where
// the user chose no separator, is what a French user means.
QString ReadMeasurement(const TWorksheetField& field, const QString& given, const TFormatSettings& settings,
                        QString& error) {
  const QString decimals = QStringLiteral(".,") + QLatin1Char(settings.DecimalSeparator);
  const QRegularExpression number(
      field.Kind == fkWholeNumber
          ? QStringLiteral("^(\\d{1,9})$")
          : QStringLiteral("^(\\d{1,4})(?:[%1](\\d)0*)?$").arg(QRegularExpression::escape(decimals)));
  const QRegularExpressionMatch match = number.match(given);
  double value = 0;
  if (match.hasMatch()) {
    const double tenths = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    value = match.captured(1).toInt() + tenths / 10;
    // A value between two steps is not one the box shows.
    const double steps = value / field.Step;
    if (steps != static_cast<double>(static_cast<long long>(steps))) value = 0;
  }
  if (value < field.Minimum || value > field.Maximum) {
    error = Refusal(field, given, Accepted(field, settings));
    return {};
  }
  return QString::fromStdString(MeasurementText(field, value, settings));
}

// The exam date of a visit the command line dates: a date as the birth date takes it, but whole
// and on the calendar (a register files a visit under a day).
QString ReadExamDate(const TWorksheetField& field, const QString& given, const TFormatSettings& settings,
                     QString& error) {
  const QString text = given.isEmpty() ? QString() : ReadDate(field, given, settings, error);
  if (!error.isEmpty()) return {};
  const bool monthFirst = MonthFirst(settings);
  const QDate date(text.mid(6, 4).toInt(), text.mid(monthFirst ? 0 : 3, 2).toInt(),
                   text.mid(monthFirst ? 3 : 0, 2).toInt());
  if (text.size() != TDateMask::Length || text.contains(QLatin1Char(' ')) || !date.isValid()) {
    const QString example = QString::fromStdString(FormatShortDate(kExampleDate, settings));
    error = Refusal(field, given, Accepted(field, settings, ShortDatePattern(settings), example));
    return {};
  }
  return text;
}

// The text the field would show once `given` is typed or chosen in it; `error` says why when it
// cannot hold it.
QString ReadField(const TWorksheetField& field, const QString& given, const TFormatSettings& settings,
                  QString& error) {
  switch (field.Kind) {
    case fkName:
      return field.Typing == ntUpperCase          ? TypedSurname(given)
             : field.Typing == ntFirstLetterUpper ? TypedFirstName(given)
                                                  : given;
    case fkDate:
      return ReadDate(field, given, settings, error);
    case fkChoice:
      return ReadChoice(field, given, settings, error);
    case fkWholeNumber:
    case fkDecimalNumber:
      return ReadMeasurement(field, given, settings, error);
    default:
      return {};
  }
}

}  // namespace

QString TypedSurname(const QString& typed) {
  return TypeIntoNameField(typed, [](const QString& c, qsizetype) { return UpperCaseEachCharacter(c); });
}

QString TypedFirstName(const QString& typed) { return TypeIntoNameField(typed, FirstNameKeyText); }

TPatientReading ReadPatient(const TRecordArguments& arguments, const TFormatSettings& settings,
                            const std::string& today) {
  TPatientReading reading;
  reading.Record = BuildRecord([&](const TWorksheetField& field) -> std::string {
    const QString* given = arguments.Find(field.Member);
    if (field.Kind == fkToday) {
      if (given == nullptr || !reading.Error.isEmpty()) return today;
      return ReadExamDate(field, *given, settings, reading.Error).toStdString();
    }
    if (!IsEntered(field) || given == nullptr || !reading.Error.isEmpty())
      return DefaultText(field, settings);
    return ReadField(field, *given, settings, reading.Error).toStdString();
  });
  return reading;
}
