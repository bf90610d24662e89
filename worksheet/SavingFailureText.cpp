/*
 * Turns a failed save into a French sentence for the user. Both forms of SavingFailureSentence
 * first get a reason, from an errno value or from what an ESaveError carries, and Sentence then
 * sets it after the quoted path. An ESaveError that names a kept copy adds a second sentence.
 */
#include "worksheet/SavingFailureText.h"

#include <cerrno>

#include "platform/SafeFileWrite.h"

namespace {

// Kept as a literal of its own because a hex escape takes in every hex digit that follows it: a
// letter such as "d" written straight after would become part of the escape.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// Each reason is a clause without capital or full stop, because Sentence puts it after a colon and
// adds the stop.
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
    case ENOLCK:
      return "le système de fichiers ne permet pas de verrouiller le fichier";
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
      // An errno value with no words above, 0 included, is shown by its number.
      return "erreur du système n°" + std::string(kNoBreakSpace) + std::to_string(errorNumber);
  }
}

std::string RefusalFor(const ESaveError& failure) {
  switch (failure.Refusal()) {
    case srForeignLink:
      return "ce nom est un lien symbolique qu'un autre utilisateur a placé dans un dossier partagé, il "
             "n'est pas suivi";
    case srForeignFile:
      return "ce fichier appartient à un autre utilisateur, dans un dossier partagé, il n'est pas remplacé";
    case srBusy:
      return "ce fichier est déjà en cours d'enregistrement par un autre programme, réessayez dans un "
             "instant";
    // The system's refusals are worded from their errno value below; a refusal without a case here
    // would end there too.
    case srSystem:
      break;
  }
  return ReasonFor(failure.ErrorNumber());
}

// « <path> » with the non-breaking spaces inside the quotation marks.
std::string Quoted(std::string_view path) {
  // Built with append, which takes a string_view; operator+ between a string and a string_view
  // does not exist before C++26, hence also the conversions to std::string elsewhere in these
  // sentences.
  return std::string("«").append(kNoBreakSpace).append(path).append(kNoBreakSpace).append("»");
}

std::string Sentence(std::string_view path, const std::string& reason) {
  return "Impossible d'enregistrer le fichier " + Quoted(path) + std::string(kNoBreakSpace) + ": " + reason +
         ".";
}

}  // namespace

std::string SavingFailureSentence(std::string_view path, int errorNumber) {
  return Sentence(path, ReasonFor(errorNumber));
}

std::string SavingFailureSentence(std::string_view path, const ESaveError& failure) {
  std::string sentence = Sentence(path, RefusalFor(failure));
  // An empty KeptCopy adds nothing. The added text starts with a blank because it follows the full
  // stop of the first sentence.
  if (!failure.KeptCopy().empty()) {
    sentence += " L'ancien fichier est perdu à cet endroit" + std::string(kNoBreakSpace) +
                ": son contenu est gardé dans " + Quoted(failure.KeptCopy()) +
                " et sera remis en place au prochain enregistrement de ce fichier.";
  }
  return sentence;
}

std::string WriteFailureReason(int errorNumber) { return ReasonFor(errorNumber); }

std::string RepairedSaveSentence(std::string_view path) {
  return "Un enregistrement interrompu de " + Quoted(path) + " a été réparé avant celui-ci.";
}
