#!/usr/bin/python3
"""The second half of file_visits.sh: the register it filed, opened again by the real program.

Starts a virtual X server, a private D-Bus session bus and an accessibility bus of its own, turns
accessibility on as a screen reader does (atspi_session.py), then starts Corpulix on the register
that file_visits.sh filed (the same private folders, or the server given with --registre) and,
through the keys alone, opens « Registre des patients » (Ctrl+R), types three letters of the
surname, goes to the patient, to the second of the three visits, and opens it in the worksheet
(Entrée). What the windows show is read through AT-SPI: the register window's names, roles, lists,
chart and commands, then the worksheet's fields. « Supprimer la visite » is then pressed through
the tree and its box answered « Non », then « Oui », through the tree too. Everything started is
stopped, even on a failure.

Usage: reopen_visit.py <corpulix program> <work folder> [--registre ADDRESS]
Expects HOME, XDG_CONFIG_HOME and XDG_DATA_HOME set by file_visits.sh.
Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no byte-code cache beside the sources
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from atspi_session import (actions_of, check, do, find_all, focused, nodes, pyatspi, require, run,  # noqa: E402
                           showing, text_of, wait_for)

NBSP = "\u00a0"

program = os.path.realpath(sys.argv[1])
address = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--registre" else None


def headers(table):
    t = table.queryTable()
    return [t.getColumnHeader(c).name for c in range(t.nColumns)]


def row(table, r):
    t = table.queryTable()
    return [t.getAccessibleAt(r, c).name for c in range(t.nColumns)]


def rows(table):
    table.clearCache()
    return table.queryTable().nRows


def selected_rows(table):
    table.clearCache()
    t = table.queryTable()
    return [r for r in range(t.nRows) if t.isRowSelected(r)]


def main(session):
    app = session.start_program([program] + (["--registre", address] if address else []))
    corpulix = session.program
    find = session.find
    xdotool = session.xdotool
    key = session.key

    # --- the worksheet, then the register from its key ------------------------------------------
    sheet = wait_for(lambda: find("frame", "CORPULIX 4.0"))
    require(sheet is not None, "the worksheet is a frame named CORPULIX 4.0")
    imc = wait_for(lambda: find("text", "Index de masse corporelle"))
    check(imc is not None and wait_for(lambda: text_of(imc) == "22,32"), "the start-up sample is computed")
    wid = wait_for(lambda: xdotool("search", "--all", "--onlyvisible", "--pid", str(corpulix.pid),
                                   "--name", "CORPULIX 4.0").split()[0])
    require(wid is not None, "the worksheet is on the X server")
    xdotool("windowfocus", "--sync", wid)
    key("ctrl+r")
    window = wait_for(lambda: find("frame", "Registre des patients"))
    require(window is not None, "Ctrl+R shows a frame named « Registre des patients »")
    search = find("text", "Rechercher un patient", window)
    require(search is not None, "the search field is a text named « Rechercher un patient »")
    check(wait_for(lambda: focused(search), 10), "the search field has the keyboard focus")
    check(len(search.description) > 20, f"the search field is described ({search.description!r})")

    tables = {t.name: t for t in find_all("table", window)}
    patients = tables.get("Patients")
    check(patients is not None, f"the patients are a table named Patients ({list(tables)})")
    check(wait_for(lambda: find("label", "1 patient dans le registre.", window), 10),
          "the count says « 1 patient dans le registre. »")

    # Three letters of the surname: the one patient is found.
    key("d", "u", "p")
    check(wait_for(lambda: text_of(search) == "dup", 10), "the search field holds « dup »")
    check(wait_for(lambda: find("label", "1 patient trouvé.", window), 10), "the count says « 1 patient trouvé. »")
    if patients is not None:
        check(wait_for(lambda: rows(patients) == 1, 10), "the patients' table has one row")
        # The headers and cells as a screen reader says them: the count of visits in words, the sex
        # that was never given said so.
        check(headers(patients) == ["Nom", "Prénom", "Naissance", "Sexe", "Dernière visite", "Nombre de visites"],
              f"the patients' column headers: {headers(patients)}")
        check(row(patients, 0) == ["DUPONT", "Jean", "12/09/1974", "sexe non renseigné", "04/05/2026", "3"],
              f"the patient's row: {row(patients, 0)}")

    # Every control a screen reader can reach is named (the search field's clear button, shown
    # now that the field holds text, included).
    unnamed = [n.getRoleName() for n in nodes(window)
               if n.getRoleName() in ("push button", "text", "table", "chart") and not n.name and showing(n)]
    check(not unnamed, f"every control of the register is named (unnamed: {unnamed})")

    # The chart: the patient's three weights, its name and description with the values.
    charts = find_all("chart", window)
    check(len(charts) == 1, f"one chart is shown ({len(charts)})")
    chart = charts[0] if charts else None

    # Down goes to the patients' list, which chooses the patient.
    key("Down")
    check(patients is not None and wait_for(lambda: focused(patients), 10), "Flèche bas: the patients' list has the focus")
    check(patients is not None and wait_for(lambda: selected_rows(patients) == [0], 10), "the patient is chosen")
    visits = wait_for(lambda: find("table", "Visites de DUPONT Jean", window), 10)
    if check(visits is not None, "the visits are a table named « Visites de DUPONT Jean »"):
        check(wait_for(lambda: rows(visits) == 3, 10), f"the visits' table has three rows ({rows(visits)})")
        check(headers(visits) == ["Date", "Taille (cm)", "Poids (kg)", "IMC (kg/m²)", "Poids idéal", "Poids minimal",
                                  "Poids maximal", "Différentiel"],
              f"the visits' column headers: {headers(visits)}")
        # Each cell says its unit; the results are the worksheet's, as --historique gave them.
        expected = [[date] + [f"{v} {unit}" for v, unit in zip(values, ("cm", "kg", "kg/m²", "kg", "kg", "kg", "kg"))]
                    for date, values in (("04/05/2026", ("182", "77,5", "23,40", "71,22", "59,62", "82,81", "6,28")),
                                         ("02/04/2026", ("182", "79", "23,85", "71,22", "59,62", "82,81", "7,78")),
                                         ("02/03/2026", ("182", "80,5", "24,30", "71,22", "59,62", "82,81", "9,28")))]
        shown = [row(visits, r) for r in range(min(3, rows(visits)))]
        check(shown == expected, f"the visits, newest first, with the worksheet's results: {shown}")
    if chart is not None:
        # The month's change: 77,5 kg against 79 kg, -1,898 %, its decimal cut (a loss just short of
        # a threshold never reads as the threshold).
        chart.clearCache()
        check(chart.name == f"Évolution du poids, 77,5{NBSP}kg le 04/05/2026, DUPONT Jean", f"chart named {chart.name!r}")
        check(chart.description == f"3 visites du 02/03/2026 au 04/05/2026. Normale 59,6 à 82,8{NBSP}kg, poids idéal "
                                   f"71,2{NBSP}kg. 1{NBSP}mois{NBSP}: -1,5{NBSP}kg (-1,8{NBSP}%). 6{NBSP}mois{NBSP}: pas "
                                   f"de visite comparable. Poids dans la normale (59,6 à 82,8{NBSP}kg).",
              f"chart described {chart.description!r}")

    # Every command: a button with its name, a description that says its key, and a press action.
    commands = [("Ouvrir dans la fiche", "Alt+O"), ("Supprimer la visite", "Alt+V"),
                ("Supprimer le patient", "Alt+P"), ("Exporter l'historique", "Alt+H"),
                ("Exporter les données du patient", "Alt+D"), ("Fermer", "Alt+F")]
    buttons = {}
    for name, shortcut in commands:
        button = find("push button", name, window)
        if check(button is not None, f"« {name} »: a push button"):
            buttons[name] = button
            check(shortcut in button.description, f"« {name} »: described with its key ({button.description!r})")
            names = [a[0] for a in actions_of(button)]
            check("Press" in names, f"« {name} »: a Press action ({actions_of(button)})")
            check(button.getState().contains(pyatspi.STATE_ENABLED), f"« {name} »: enabled")

    # Alt+T goes to the visits, Down to the second one, Entrée opens it in the worksheet.
    key("alt+t")
    check(visits is not None and wait_for(lambda: focused(visits), 10), "Alt+T: the visits' list has the focus")
    key("Down")
    check(visits is not None and wait_for(lambda: selected_rows(visits) == [1], 10),
          "Flèche bas: the second visit is chosen")
    key("Return")
    fields = [("text", "Nom", "DUPONT"), ("text", "Prénom", "Jean"), ("text", "Date de naissance", "12/09/1974"),
              ("text", "Date de l' examen", "02/04/2026"), ("text", "Index de masse corporelle", "23,85"),
              ("text", "Poids idéal", "71,22"), ("text", "Poids minimal", "59,62"),
              ("text", "Poids maximal", "82,81"), ("text", "Poids différentiel", "7,78")]
    for role, name, value in fields:
        field = find(role, name, sheet)
        check(field is not None and wait_for(lambda: text_of(field) == value, 10),
              f"the worksheet's {name}: {value!r} ({text_of(field) if field else None!r})")
    for name, value in (("Taille", 182), ("Poids actuel", 79)):
        box = find("spin button", name, sheet)
        check(box is not None and wait_for(lambda: box.queryValue().currentValue == value, 10),
              f"the worksheet's {name}: {value} ({box.queryValue().currentValue if box else None})")
    check(wait_for(lambda: find("label", "Visite du 02/04/2026 de DUPONT Jean ouverte dans la fiche.", window), 10),
          "the register says the visit was opened")
    check(wait_for(lambda: sheet.getState().contains(pyatspi.STATE_ACTIVE), 10), "the worksheet is brought to the front")

    # « Supprimer la visite » pressed through the tree: the box names the visit, « Non » keeps it.
    def answer(reply):
        box = wait_for(lambda: next((d for d in find_all("alert", app) if "Supprimer la visite du 02/04/2026 de "
                                     "DUPONT Jean" in " ".join(n.name for n in nodes(d))), None), 10)
        if not check(box is not None, f"« Supprimer la visite »: a box names the visit (to answer « {reply} »)"):
            return False
        button = find("push button", reply, box)
        return check(button is not None and do(button, "Press"), f"the box answered « {reply} » through the tree")

    if "Supprimer la visite" in buttons and visits is not None:
        do(buttons["Supprimer la visite"], "Press")
        if answer("Non"):
            check(wait_for(lambda: not find_all("alert", app), 10), "« Non » closes the box")
            check(rows(visits) == 3, "« Non »: the three visits stay")
        do(buttons["Supprimer la visite"], "Press")
        if answer("Oui"):
            check(wait_for(lambda: rows(visits) == 2, 10), f"« Oui »: two visits remain ({rows(visits)})")
            check(wait_for(lambda: [row(visits, r)[0] for r in range(2)] == ["04/05/2026", "02/03/2026"], 10),
                  "the second visit is the one deleted")
            check(wait_for(lambda: find("label", "Visite du 02/04/2026 de DUPONT Jean supprimée.", window), 10),
                  "the register says the visit was deleted")

    # Échap closes the register; « Quitter » (Ctrl+Q) answered « Oui » ends the program.
    def x_window(title):
        return xdotool("search", "--all", "--onlyvisible", "--pid", str(corpulix.pid), "--name", title).split()[0]

    register_wid = wait_for(lambda: x_window("^Registre des patients$"), 10)
    if check(register_wid is not None, "the register window is still shown"):
        xdotool("windowfocus", "--sync", register_wid)
    key("Escape")
    check(wait_for(lambda: find("frame", "Registre des patients") is None, 10), "Échap closes the register")
    xdotool("windowfocus", "--sync", wid)
    key("ctrl+q")
    yes = wait_for(lambda: find("push button", "Oui"), 10)
    if check(yes is not None, "Ctrl+Q asks the question"):
        do(yes, "Press")
        try:
            code = corpulix.wait(30)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, f"« Oui » ends the program with status 0 ({code})")


# The register is the one file_visits.sh filed: its folders and its server, never the clock or the
# register it set for the command line.
run(main, sys.argv[2], "ok: the second visit found by the keys in the register and opened in the worksheet",
    screen="1280x1024x24", unset=("CORPULIX_REGISTRE", "LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE"))
