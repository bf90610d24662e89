/*
 * Converts the text values of the patient options into the contents the window's fields would
 * hold. ReadPatient runs the readers in turn: names are filtered character by character and cannot
 * fail, while birth date, sex, height and weight are checked and may set a one-line error. After
 * the first error the remaining checked values are not read. Height and weight are finally written
 * back as text, which is the form the computation takes them in.
 */
#include "app/CommandLineRecord.h"

#include <QRegularExpression>

#include "app/CommandLine.h"
#include "app/DateMask.h"
#include "app/FlatEdit.h"
#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

namespace {

// The lower limit must stay above 0: ReadHeight turns unreadable text into 0 and counts on the
// range test to refuse it. ReadWeight does the same with its own limit.
constexpr int32_t kMinHeight = 50;
constexpr int32_t kMaxHeight = 250;
constexpr int kMinWeight = 10;
constexpr int kMaxWeight = 250;

QString Line(const char* option, const QString& given, const QString& accepted) {
  // The three texts go in through a single arg() call, so a "%1" typed by the user is not taken
  // for a placeholder.
  return QStringLiteral("corpulix : --%1 « %2 » : %3")
      .arg(QString::fromUtf8(option), ShownArgument(given), accepted);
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
  // Goes by code points, so a character made of two UTF-16 units is never split.
  for (char32_t c : typed.toUcs4()) {
    if (!EnteredByTyping(c)) continue;
    const QString entered = transform(QString::fromUcs4(&c, 1), field.size());
    // The limit counts UTF-16 units of the transformed text. The first character that does not fit
    // ends the entry, even if a shorter one follows: with one place left, a two-unit character
    // stops it.
    if (field.size() + entered.size() > kNameFieldMaxLength) break;
    field += entered;
  }
  return field;
}

// Returns the date as the mask holds it. An empty value gives the text of an empty mask without an
// error; a refused one sets `error` and returns an empty string.
QString ReadBirthDate(const QString& given, const TFormatSettings& settings, QString& error) {
  TDateMask mask(settings.DateSeparator);
  if (given.isEmpty()) return QString::fromStdString(mask.Text());
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  const QRegularExpressionMatch isoDate = iso.match(given);
  QString shortForm = given;
  // With "/" as separator, 1984-08-21 becomes "21/08/1984", or "08/21/1984" when the month comes
  // first. Other input goes on unchanged to the same check.
  if (isoDate.hasMatch()) {
    const QString separator(QLatin1Char(settings.DateSeparator));
    const bool monthFirst = settings.ShortDateFormat.rfind("MM", 0) == 0;
    const QString day = isoDate.captured(3);
    const QString month = isoDate.captured(2);
    shortForm =
        (monthFirst ? month : day) + separator + (monthFirst ? day : month) + separator + isoDate.captured(1);
  }
  // The short form fills the field's ten positions as typing would: separators where the field
  // has them, a digit or a blank in day and month positions, digits in the year.
  const std::u32string characters = shortForm.toStdU32String();
  // The length is tested first, and `fits` also guards the loop, so no position beyond the end of
  // the text is read.
  bool fits = characters.size() == TDateMask::Length;
  for (int position = 0; fits && position < TDateMask::Length; ++position) {
    const char32_t c = characters[static_cast<std::size_t>(position)];
    fits = TDateMask::IsSeparatorPosition(position) ? c == static_cast<char32_t>(settings.DateSeparator)
                                                    : TDateMask::Accepts(position, c);
  }
  if (!fits) {
    const QString example =
        QString::fromStdString(FormatShortDate({.Year = 1984, .Month = 8, .Day = 21}, settings));
    error = Line("naissance", given,
                 QStringLiteral("date attendue sous la forme %1 ou AAAA-MM-JJ, par exemple %2.")
                     .arg(ShortDatePattern(settings), example));
    return {};
  }
  mask.SetText(shortForm.toStdString());
  return QString::fromStdString(mask.Text());
}

// Returns the full word whatever form was given: "f" gives "Féminin". An empty value leaves the
// sex blank and is no error.
QString ReadSex(const QString& given, QString& error) {
  const QString masculine = QStringLiteral("Masculin");
  const QString feminine = QString::fromUtf8("Féminin");
  auto is = [&given](const QString& text) { return given.compare(text, Qt::CaseInsensitive) == 0; };
  if (given.isEmpty()) return {};
  if (is(QStringLiteral("M")) || is(masculine)) return masculine;
  if (is(QStringLiteral("F")) || is(feminine)) return feminine;
  error = Line("sexe", given, QString::fromUtf8("valeurs acceptées : F, M, Féminin, Masculin."));
  return {};
}

int32_t ReadHeight(const QString& given, QString& error) {
  // Nine digits at most keep the number within 32 bits. Anything else, such as "1,60" or an empty
  // value, becomes 0 and fails the range test below.
  static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
  const int32_t height = digits.match(given).hasMatch() ? given.toInt() : 0;
  if (height < kMinHeight || height > kMaxHeight) {
    error = Line("taille", given,
                 QString::fromUtf8("taille attendue en centimètres, nombre entier de %1 à %2.")
                     .arg(kMinHeight)
                     .arg(kMaxHeight));
  }
  return height;
}

double ReadWeight(const QString& given, const TFormatSettings& settings, QString& error) {
  // Whole kilograms, or a half: what the weight box's steps of 0.5 reach. The user's decimal
  // separator and "." are both taken.
  const QString decimal(QLatin1Char(settings.DecimalSeparator));
  // Group 1 holds the kilograms, group 2 the first decimal. "64,50" gives 64 and "5", so 64.5;
  // "64.0" gives 64; "64,25" does not match, stays at 0 and is refused by the range test.
  const QRegularExpression number(QStringLiteral("^(\\d{1,4})(?:[%1](5|0)0*)?$")
                                      .arg(QRegularExpression::escape(QStringLiteral(".") + decimal)));
  const QRegularExpressionMatch match = number.match(given);
  double weight = 0;
  if (match.hasMatch())
    weight = match.captured(1).toInt() + (match.captured(2) == QStringLiteral("5") ? 0.5 : 0.0);
  if (weight < kMinWeight || weight > kMaxWeight) {
    error = Line("poids", given,
                 QString::fromUtf8("poids attendu en kilogrammes, de %1 à %2 par pas de %3, par exemple %4.")
                     .arg(kMinWeight)
                     .arg(kMaxWeight)
                     .arg(QStringLiteral("0") + decimal + QStringLiteral("5"))
                     .arg(QStringLiteral("64") + decimal + QStringLiteral("5")));
  }
  return weight;
}

}  // namespace

QString TypedSurname(const QString& typed) {
  return TypeIntoNameField(typed, [](const QString& c, qsizetype) { return UpperCaseEachCharacter(c); });
}

QString TypedFirstName(const QString& typed) { return TypeIntoNameField(typed, FirstNameKeyText); }

// Callers must check the error before using the patient: the height and weight texts are filled in
// even after a failure.
TPatientReading ReadPatient(const TRecordArguments& arguments, const TFormatSettings& settings) {
  TPatientReading reading;
  TCommandLinePatient& patient = reading.Patient;
  QString& error = reading.Error;
  patient.Surname = TypedSurname(arguments.Surname.value_or(QString()));
  patient.FirstName = TypedFirstName(arguments.FirstName.value_or(QString()));
  patient.BirthDate = ReadBirthDate(arguments.BirthDate.value_or(QString()), settings, error);
  // Each reader runs only while `error` is empty, so the first fault is the one reported and is
  // not overwritten.
  if (error.isEmpty()) patient.Sex = ReadSex(arguments.Sex.value_or(QString()), error);
  // An absent option keeps the patient's initial height, but one given with an empty value is read
  // and refused. Weight follows the same rule.
  if (error.isEmpty() && arguments.Height) patient.Height = ReadHeight(*arguments.Height, error);
  if (error.isEmpty() && arguments.Weight) patient.Weight = ReadWeight(*arguments.Weight, settings, error);
  patient.HeightText = QString::number(patient.Height);
  // Written with `settings` because Compute reads this text back under the same settings; another
  // decimal separator would not survive the round trip.
  patient.WeightText = QString::fromStdString(FloatToStrGeneral(patient.Weight, 9, 2, settings));
  return reading;
}
