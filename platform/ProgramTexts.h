#pragma once
// Texts that more than one part of the program shows, in UTF-8, written once here so that the
// window, the about box, the printed report and the exported sheet never drift apart.

// The two footer lines of the printed report and of the exported sheet.
inline constexpr char kFooterCreditLine[] = "Programme conçu et réalisé par le Docteur Étienne Marcillac";
inline constexpr char kFooterVersionLine[] =
    "Version 4.0 - © Docteur Étienne Marcillac, tous droits réservés";

// The author's contact, shown as a link by the window and by the about box.
inline constexpr char kContactAddress[] = "contact@corpulix-marcillac.fr";
inline constexpr char kContactMailto[] = "mailto:contact@corpulix-marcillac.fr";
