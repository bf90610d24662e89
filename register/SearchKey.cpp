#include "register/SearchKey.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QList>

QString SearchKeyOf(const QString& name) {
  // Only the start of a name makes its key: decomposing never shortens a text, so the first
  // characters of the name give at least the key's length (a pair of surrogates is kept whole).
  qsizetype start = std::min<qsizetype>(name.size(), 2 * kSearchKeyLength);
  if (start < name.size() && name[start].isLowSurrogate()) ++start;
  const QString decomposed = name.left(start).normalized(QString::NormalizationForm_KD);
  QString key;
  key.reserve(decomposed.size());
  int length = 0;
  for (char32_t c : decomposed.toUcs4()) {
    if (length >= kSearchKeyLength) break;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) continue;
    ++length;
    switch (c) {
      case U'Œ':
      case U'œ':
        key += QStringLiteral("oe");
        continue;
      case U'Æ':
      case U'æ':
        key += QStringLiteral("ae");
        continue;
      case U'ß':
      case U'ẞ':
        key += QStringLiteral("ss");
        continue;
      default:
        break;
    }
    key += QString::fromUcs4(&c, 1).toCaseFolded();
  }
  return key;
}

QString SearchKeyUpperBound(const QString& prefix) {
  std::u32string characters = prefix.toStdU32String();
  while (!characters.empty()) {
    char32_t& last = characters.back();
    if (last < 0x10FFFF) {
      ++last;
      if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;  // no key holds a surrogate
      return QString::fromStdU32String(characters);
    }
    characters.pop_back();  // nothing follows the last code point: raise the one before it
  }
  return {};
}

QString IdentityKeyOf(const TPatientIdentity& identity) {
  QCryptographicHash digest(QCryptographicHash::Sha256);
  for (const QString* part : {&identity.Surname, &identity.FirstName, &identity.BirthDate}) {
    const QByteArray bytes = part->toUtf8();
    digest.addData(QByteArray::number(bytes.size()) + ':');
    digest.addData(bytes);
  }
  return QString::fromLatin1(digest.result().toHex());
}
