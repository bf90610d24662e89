#!/usr/bin/python3
"""The real program as a screen reader sees it, through AT-SPI.

Starts a virtual X server, a private D-Bus session bus and the accessibility bus of its own, turns
accessibility on there as a screen reader does (atspi_session.py), then starts Corpulix and reads its
accessibility tree: the French names, roles, labels, descriptions and actions of the fields, results,
boxes, command pictures and chart, and of the about box. It drives the program through the tree alone
("Enregistrer" and the notification it shows, "Nouveau", "Calculer", a step of the height,
"A propos", "Quitter" answered "Oui") and stops everything it started.

Usage: accessibility_tree.py <corpulix program> <work folder>
Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no byte-code cache beside the sources
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from atspi_session import GLib, actions_of, check, do, nodes, pyatspi, run, showing, text_of, wait_for  # noqa: E402

program = os.path.realpath(sys.argv[1])


def labels_of(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def main(session):
    app = session.start_program([program])
    corpulix = session.program
    find = session.find
    xdotool = session.xdotool

    window = wait_for(lambda: find("frame", "CORPULIX 4.0"))
    check(window is not None, "the main window is a frame named CORPULIX 4.0")
    imc = wait_for(lambda: find("text", "Index de masse corporelle"))
    check(imc is not None and wait_for(lambda: text_of(imc) == "22,32"),
          "the start-up results are there: body-mass index 22,32")

    # Each field and result: its role, its caption as name and as label, a French description.
    fields = [("text", "Nom", "Nom"), ("text", "Prénom", "Prénom"),
              ("text", "Date de naissance", "Date de naissance"),
              ("text", "Date de l' examen", "Date de l' examen"),
              ("combo box", "Sexe", "Sexe"),
              ("spin button", "Taille", "Taille"), ("spin button", "Poids actuel", "Poids actuel"),
              ("text", "Index de masse corporelle", "Index de masse corporelle"),
              ("text", "Poids idéal", "Poids idéal"), ("text", "Poids minimal", "Poids minimal"),
              ("text", "Poids maximal", "Poids maximal"),
              ("text", "Poids différentiel", "Poids différentiel")]
    for role, name, caption in fields:
        node = find(role, name)
        if check(node is not None, f"{caption}: a {role} named {name!r}"):
            check(labels_of(node) == [caption], f"{caption}: labelled by its caption")
            check(len(node.description) > 10, f"{caption}: described ({node.description!r})")

    # The sex list: named by its caption, its chosen item as its text.
    sex = find("combo box", "Sexe")
    check(sex is not None and text_of(sex) == "Féminin", "the sex list shows Féminin as its text")

    # Units are said in the fields' descriptions; neither they nor the pictures that only decorate
    # are objects of their own.
    everything = nodes(app)
    check(not [n for n in everything if n.name in ("cm", "kg", "kg/m2")], "no unit stands alone in the tree")
    fillers = [n for n in everything if n.getRoleName() == "filler" and not n.name]
    check(not fillers, f"no unnamed filler ({len(fillers)})")
    for caption, unit in (("Taille", "cm"), ("Poids actuel", "kg"), ("Index de masse corporelle", "kg/m2"),
                          ("Poids idéal", "kg")):
        node = find("spin button", caption) or find("text", caption)
        words = (node.description if node else "").replace("(", " ").replace(")", " ").split()
        check(unit in words, f"{caption}: the unit {unit} is in the description")

    # The contact link: a link with an action that opens it, reached by Tab after the fields.
    contact = find("link", "contact@corpulix-marcillac.fr")
    if check(contact is not None, "the contact address is a link"):
        check(actions_of(contact)[0] == ("Press", "Ouvre le lien", ""), f"contact link: actions {actions_of(contact)}")
        check(contact.getState().contains(pyatspi.STATE_FOCUSABLE), "the contact link takes the focus")

    # A height key pressed in the surname field: the keyboard focus stays there, and the screen
    # reader is told of a focus on the height box, with its new value. What the bridge sends is
    # recorded as a screen reader receives it.
    heard = []

    def listen(event):
        heard.append((event.type, event.source.name if event.source else None, event.detail1))

    pyatspi.Registry.registerEventListener(listen, "focus:", "object:state-changed:focused",
                                           "object:property-change:accessible-value")
    surname = find("text", "Nom")
    height = find("spin button", "Taille")
    if surname is not None and height is not None:
        x, y, w, h = surname.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
        check(wait_for(lambda: surname.getState().contains(pyatspi.STATE_FOCUSED), 5), "a click puts the focus in Nom")

        def pump_until(condition, seconds=5.0):
            # The listener is called from GLib's main loop, which this script runs in small slices.
            context = GLib.MainContext.default()
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                while context.iteration(False):
                    pass
                if condition():
                    return True
                time.sleep(0.05)
            return False

        pump_until(lambda: False, 0.3)
        heard.clear()
        xdotool("key", "ctrl+Up")
        check(pump_until(lambda: ("object:state-changed:focused", "Taille", 1) in heard),
              f"Ctrl+Haut: the height box is announced as focused ({heard})")
        check(wait_for(lambda: height.queryValue().currentValue == 171, 5), "Ctrl+Haut steps the height to 171")
        check(surname.getState().contains(pyatspi.STATE_FOCUSED), "the keyboard focus stays in Nom")
        heard.clear()
        xdotool("key", "ctrl+Down")
        check(pump_until(lambda: any(e[0].startswith("object:property-change:accessible-value") and e[1] == "Taille"
                                     for e in heard)),
              f"Ctrl+Bas: the focused box tells its new value ({heard})")
        heard.clear()
        xdotool("key", "End")
        check(pump_until(lambda: ("object:state-changed:focused", "Nom", 1) in heard),
              f"the next key in Nom gives the focus back to it ({heard})")
    pyatspi.Registry.deregisterEventListener(listen, "focus:", "object:state-changed:focused",
                                             "object:property-change:accessible-value")

    # The boxes: value, range and step, two actions with their keys, and a step that works.
    boxes = [("Taille", 170, 50, 250, 1, "Ctrl+Haut", "Ctrl+Bas"),
             ("Poids actuel", 64.5, 10, 250, 0.5, "Ctrl+Maj+Haut", "Ctrl+Maj+Bas")]
    for name, value, low, high, step, up, down in boxes:
        box = find("spin button", name)
        if box is None:
            continue
        v = box.queryValue()
        check((v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement) == (value, low, high, step),
              f"{name}: value {v.currentValue} in [{v.minimumValue}, {v.maximumValue}] by {v.minimumIncrement}")
        check(actions_of(box) == [("Increase", "Augmente la valeur d'un pas", up),
                                  ("Decrease", "Diminue la valeur d'un pas", down)],
              f"{name}: actions {actions_of(box)}")
        check(not box.getState().contains(pyatspi.STATE_FOCUSABLE), f"{name}: takes no focus")
        do(box, "Increase")
        check(wait_for(lambda: box.queryValue().currentValue == value + step, 5), f"{name}: Increase steps up")
        do(box, "Decrease")
        check(wait_for(lambda: box.queryValue().currentValue == value, 5), f"{name}: Decrease steps back")

    # The command pictures: buttons named by their captions, pressed by their action or their key.
    commands = [("Nouveau", "Ctrl+N"), ("Calculer", "F9"), ("Imprimer", "Ctrl+P"),
                ("Exporter", "Ctrl+E"), ("Aide", "F1"), ("A propos", "Ctrl+F1"), ("Quitter", "Ctrl+Q"),
                ("Enregistrer", "Ctrl+S"), ("Registre", "Ctrl+R")]
    buttons = {}
    for name, key in commands:
        button = find("push button", name)
        if check(button is not None, f"{name}: a push button"):
            buttons[name] = button
            check(actions_of(button) == [("Press", "Lance la commande", key)],
                  f"{name}: actions {actions_of(button)}")
            check(len(button.description) > 5, f"{name}: described ({button.description!r})")

    # The chart: one shown, named by its title, described by its four weights.
    charts = [n for n in nodes(app) if n.getRoleName() == "chart" and showing(n)]
    check(len(charts) == 1, f"one chart is shown ({len(charts)})")
    chart = charts[0] if charts else None
    nbsp = "\u00a0"
    sample = (f"Poids minimal 52,02 kg{nbsp}; poids idéal 62,14 kg{nbsp}; poids actuel 64,5 kg{nbsp}; "
              "poids maximal 72,25 kg")
    if chart is not None:
        check(chart.name == "Graphique des poids de VEZIVODIDE Véronique", f"chart named {chart.name!r}")
        check(chart.description == sample, f"chart described {chart.description!r}")

    # "Enregistrer" pressed through the tree files the sample patient's visit, and the window says
    # so in a notification that appears: what a screen reader speaks at once, without a box.
    if "Enregistrer" in buttons:
        said = []

        def listen_showing(event):
            source = event.source
            if event.detail1 == 1 and source is not None:
                said.append((source.getRoleName(), source.name))

        pyatspi.Registry.registerEventListener(listen_showing, "object:state-changed:showing")
        do(buttons["Enregistrer"], "Press")

        def pump_for_notification():
            context = GLib.MainContext.default()
            while context.iteration(False):
                pass
            return any(role == "notification" and name.startswith("Visite du ") and "enregistrée" in name
                       for role, name in said)

        check(wait_for(pump_for_notification, 10), f"Press on Enregistrer: a notification appears ({said})")
        pyatspi.Registry.deregisterEventListener(listen_showing, "object:state-changed:showing")
        check(find("dialog", "Information") is None and find("dialog", "Erreur") is None,
              "the filed visit asks for no box")

    # Driven by the tree alone: "Nouveau" empties the record, "Calculer" fills it again.
    if "Nouveau" in buttons and "Calculer" in buttons:
        do(buttons["Nouveau"], "Press")
        surname = find("text", "Nom")
        check(wait_for(lambda: text_of(surname) == "" and text_of(imc) == "", 5),
              "Press on Nouveau empties the surname and the results")
        zero = f"Poids minimal 0 kg{nbsp}; poids idéal 0 kg{nbsp}; poids actuel 0 kg{nbsp}; poids maximal 0 kg"
        check(chart is not None and wait_for(lambda: (chart.clearCache(), chart.description)[1] == zero, 5),
              "the chart then describes four weights of 0")
        do(buttons["Calculer"], "Press")
        check(wait_for(lambda: text_of(imc) == "23,44", 5), "Press on Calculer computes 160 cm, 60 kg: 23,44")

    # "A propos": a dialog named and described in French; a right click closes it.
    if "A propos" in buttons:
        do(buttons["A propos"], "Press")
        about = wait_for(lambda: find("dialog", "A propos de CORPULIX"), 5)
        if check(about is not None, "Press on A propos shows a dialog named A propos de CORPULIX"):
            check(about.description.startswith("Logiciel développé par le Docteur"),
                  f"the about box is described ({about.description!r})")
            for name in ("www.corpulix-marcillac.fr", "contact@corpulix-marcillac.fr"):
                link = find("link", name, about)
                check(link is not None and actions_of(link)[0][0] == "Press", f"about box: {name} is a link")
            about_nodes = nodes(about)
            check(not [n for n in about_nodes if n.getRoleName() == "filler" and not n.name],
                  "about box: no unnamed filler")
            x, y, w, h = about.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            xdotool("mousemove", str(x + w // 2), str(y + h - 20), "click", "3")
            check(wait_for(lambda: find("dialog", "A propos de CORPULIX") is None, 5),
                  "a right click closes the about box")

    # "Quitter", answered "Oui" through the tree: the program ends with status 0.
    if "Quitter" in buttons:
        do(buttons["Quitter"], "Press")
        yes = wait_for(lambda: find("push button", "Oui"), 5)
        if check(yes is not None, "Press on Quitter asks the question with a button Oui"):
            do(yes, "Press")
            try:
                status = corpulix.wait(10)
            except subprocess.TimeoutExpired:
                status = None
            check(status == 0, f"Oui ends the program with status 0 ({status})")


# Everything runs with a home of its own and French number formats (decimal comma).
run(main, sys.argv[2], "ok: the accessibility tree reads as it should", screen="1024x768x24", private_home=True)
