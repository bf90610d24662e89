#include "worksheet/SavingFailureText.h"

#include <cerrno>

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

std::string ReasonFor(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
      return "le disque est plein";
    case EDQUOT:
      return "votre quota d'espace disque est atteint";
    case EFBIG:
      return "le fichier serait trop grand pour ce disque";
    case EACCES:
    case EPERM:
      return "vous n'avez pas le droit d'écrire à cet endroit";
    case EROFS:
      return "le disque est en lecture seule";
    case ENOENT:
      return "le dossier n'existe pas";
    case ENOTDIR:
      return "un élément du chemin n'est pas un dossier";
    case EISDIR:
      return "un dossier porte déjà ce nom";
    case EINVAL:
      return "ce nom désigne autre chose qu'un fichier ordinaire";
    case ELOOP:
      return "les liens symboliques de ce chemin forment une boucle";
    case ENAMETOOLONG:
      return "le nom du fichier est trop long";
    case EEXIST:
      return "un autre fichier a pris la place du fichier en cours d'enregistrement";
    case EBUSY:
    case ETXTBSY:
      return "le fichier est occupé par un autre programme";
    case EIO:
      return "le disque a signalé une erreur d'écriture";
    case ENOMEM:
    case EMFILE:
    case ENFILE:
      return "le système manque de ressources";
    default:
      return "erreur du système n°" + std::string(kNoBreakSpace) + std::to_string(errorNumber);
  }
}

}  // namespace

std::string SavingFailureSentence(std::string_view path, int errorNumber) {
  std::string sentence = "Impossible d'enregistrer le fichier «";
  sentence.append(kNoBreakSpace).append(path).append(kNoBreakSpace).append("»");
  sentence.append(kNoBreakSpace).append(": ").append(ReasonFor(errorNumber)).append(".");
  return sentence;
}
