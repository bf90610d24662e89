// What assistive technology reads of the real window, through Qt's accessibility interfaces: the
// names, roles, caption links and actions of the fields, results, boxes, pictures and chart, and
// what the actions do.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/WindowPicture.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/FocusFrame.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "app/controls/UrlLabel.h"
#include "chart/Chart.h"
#include "tests/app/TestApplication.h"
#include "worksheet/FieldCatalogue.h"

namespace {

// Qt's accessibility layer keeps the interface it returns here, so the tests hold it as a plain
// pointer and never delete it. The query can give null when an object has no interface, and the
// two helpers below use the result unchecked: pass them only objects that exist and are known to
// be accessible.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }
QString Description(QObject* object) { return Accessible(object)->text(QAccessible::Description); }

// As a base class, TWithApplication is constructed before the members and destroyed after them, so
// the forms held in FForms are gone before it goes.
class AccessibilityTest : public testing::Test, private TWithApplication {
protected:
  void SetUp() override {
    // The results expected further down, such as 55,04 and 64,5, are written with a decimal comma,
    // so they depend on the settings passed here.
    FForms = CreateProgramForms(CommaSettings());
    FForm = FForms.Form1.get();
    // The recording viewer goes in before the window is shown, so no help request of a test can
    // reach the viewer the form had before.
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(FHelp));
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // Declared ahead of FForms and therefore destroyed after it: the viewer inside the form shares
  // this log and may refer to it as long as the form lives.
  THelpLog FHelp = std::make_shared<std::vector<THelpCall>>();
  TProgramForms FForms;
  // Points into FForms, which owns the form; null until SetUp has created the forms.
  TForm1* FForm = nullptr;
};

// Works through one table of entered fields and results alike, so a field added to the window
// needs its row here. The roles differ by control: the list reports a combo box, the two stepped
// measurements report spin boxes and the rest, dates and results included, report editable text.
TEST_F(AccessibilityTest, EveryFieldAndResultIsNamedByItsCaptionAndLinkedToIt) {
  const struct {
    QWidget* Field;
    const char* Caption;
    QAccessible::Role Role;
  } fields[] = {
      {FForm->EditNOM, "Nom", QAccessible::EditableText},
      {FForm->EditPRENOM, "Prénom", QAccessible::EditableText},
      {FForm->EditNAISSANCE, "Date de naissance", QAccessible::EditableText},
      {FForm->EditEXAMEN, "Date de l' examen", QAccessible::EditableText},
      {FForm->EditSEXE, "Sexe", QAccessible::ComboBox},
      {FForm->EditTAILLE, "Taille", QAccessible::SpinBox},
      {FForm->EditACTUEL, "Poids actuel", QAccessible::SpinBox},
      {FForm->EDITIMC, "Index de masse corporelle", QAccessible::EditableText},
      {FForm->EditIDEAL, "Poids idéal", QAccessible::EditableText},
      {FForm->EditMINIMAL, "Poids minimal", QAccessible::EditableText},
      {FForm->EditMAXIMAL, "Poids maximal", QAccessible::EditableText},
      {FForm->EditDIFFERENCE, "Poids différentiel", QAccessible::EditableText},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Caption);
    QWidget* field = f.Field;
    QAccessibleInterface* accessible = Accessible(field);
    EXPECT_EQ(accessible->role(), f.Role);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), f.Caption);
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
    // The caption on the window is the field's label: a screen reader can go from one to the other.
    const auto labels = accessible->relations(QAccessible::Label);
    // Exactly one label is required, which also makes the front() below valid. A failed ASSERT
    // leaves the whole test, so the fields after this one are then not checked.
    ASSERT_EQ(labels.size(), 1);
    auto* caption = qobject_cast<QLabel*>(labels.front().first->object());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QString::fromUtf8(f.Caption));
    // The label has to sit directly on the form, so a caption nested in some inner container would
    // not pass.
    EXPECT_EQ(caption->parentWidget(), FForm);
  }
}

// Reads the list through one interface while the choice changes, so the interface has to follow
// the control instead of keeping what it read first. The last choice, -1, selects nothing: value
// and text must then both be empty, while the name stays the caption.
TEST_F(AccessibilityTest, TheSexListIsNamedByItsCaptionWithItsChoiceAsValueAndText) {
  QAccessibleInterface* list = Accessible(FForm->EditSEXE);
  for (const int choice : {1, 0, -1}) {
    FForm->EditSEXE->setCurrentIndex(choice);
    const QString chosen = FForm->EditSEXE->currentText();
    SCOPED_TRACE(chosen.toStdString());
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Sexe"));
    EXPECT_EQ(list->text(QAccessible::Value), chosen);
    ASSERT_NE(list->textInterface(), nullptr);
    EXPECT_EQ(list->textInterface()->text(0, list->textInterface()->characterCount()), chosen);
  }
  // The count is checked first because child(0) is dereferenced next.
  ASSERT_EQ(list->childCount(), 1);  // the list of its items
  EXPECT_EQ(list->child(0)->object(), static_cast<QObject*>(FForm->EditSEXE->view()));
}

TEST_F(AccessibilityTest, TheLinksAreLinksThatOpenByTheirPressAction) {
  TAboutForm& box = FForm->AboutBox();
  for (TUrlLabel* link : {FForm->ContactLink, box.WebLink(), box.MailLink()}) {
    SCOPED_TRACE(link->text().toStdString());
    QAccessibleInterface* accessible = Accessible(link);
    EXPECT_EQ(accessible->role(), QAccessible::Link);
    EXPECT_EQ(accessible->text(QAccessible::Name), link->text());
    EXPECT_TRUE(accessible->state().focusable);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    ASSERT_TRUE(actions->actionNames().contains(press));
    EXPECT_EQ(actions->localizedActionName(press), QStringLiteral("Ouvrir"));
    QList<QUrl> opened;
    // Connected before the press, so the list compared at the end shows that one press announces
    // exactly one address, the link's own target.
    QObject::connect(link, &TUrlLabel::Opening, link, [&opened](const QUrl& url) { opened << url; });
    // No program takes the link here: the box that gives the address comes, and is answered.
    TModalAnswer answer([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    // The answer has to be waiting before this call: a modal dialog runs its own event loop, and
    // doAction would not return until something closed it.
    actions->doAction(press);
    EXPECT_EQ(opened, QList<QUrl>{link->Target()});
  }
}

// Every object of the tree under `root`.
void Walk(QAccessibleInterface* root, QList<QAccessibleInterface*>& found) {
  // Depth first, each parent ahead of its children. A child index may yield null, which is
  // skipped; the root itself must not be null.
  found << root;
  for (int i = 0; i < root->childCount(); ++i) {
    if (QAccessibleInterface* child = root->child(i)) Walk(child, found);
  }
}

TEST_F(AccessibilityTest, NeitherThePicturesThatDecorateNorTheUnitsAreInTheTree) {
  TAboutForm& box = FForm->AboutBox();
  for (QWidget* window : {static_cast<QWidget*>(FForm), static_cast<QWidget*>(&box)}) {
    QList<QAccessibleInterface*> tree;
    Walk(Accessible(window), tree);
    QStringList names;
    int pictures = 0;
    for (QAccessibleInterface* node : tree) {
      // The name is taken before the test for a missing object, so that list items, which have
      // none, are still compared with the units below.
      names << node->text(QAccessible::Name);
      const QObject* object = node->object();  // none for the items of a list
      if (object == nullptr) continue;
      // Comparing meta-objects matches this exact class only. A qobject_cast would also count
      // subclasses, which may be meant to appear in the tree.
      if (object->metaObject() == &TWindowPicture::staticMetaObject) ++pictures;
      EXPECT_NE(object, static_cast<QObject*>(FForm->FocusFrame1));
      // Client is the role Qt gives a plain widget that has no better one, so a nameless Client is
      // a container that a screen reader would stop on without anything to say.
      EXPECT_FALSE(node->role() == QAccessible::Client && node->text(QAccessible::Name).isEmpty())
          << "an unnamed filler: " << object->metaObject()->className();
    }
    EXPECT_EQ(pictures, 0);
    for (const char* unit : {"cm", "kg", "kg/m2"})
      EXPECT_FALSE(names.contains(QString::fromUtf8(unit))) << unit;
    // Guards the checks above: in an empty or nearly empty tree every absence would hold without
    // proving anything.
    EXPECT_GT(tree.size(), 5);
  }
  // The units are said in the fields' descriptions instead.
  for (const auto& [field, widget] : FForm->FieldWidgets()) {
    // Fields without a unit are skipped, since any description contains the empty string and the
    // check would mean nothing.
    if (*field->Unit == '\0') continue;
    EXPECT_TRUE(Description(widget).contains(QString::fromUtf8(field->Unit))) << field->Caption;
  }
}

// The keys are sent to the name field, not to the boxes: Ctrl with an arrow steps the height and
// Ctrl+Shift with an arrow steps the weight. Keyboard focus and accessible focus therefore part
// ways, the second marking the box whose value has just changed.
TEST_F(AccessibilityTest, AStepKeyGivesTheBoxTheAccessibleFocusTillTheNextKeyInTheField) {
  FForm->EditNOM->setFocus();
  const struct {
    TSpinEditBase* Box;
    Qt::KeyboardModifiers Modifiers;
  } steps[] = {{FForm->EditTAILLE, Qt::ControlModifier},
               {FForm->EditACTUEL, Qt::ControlModifier | Qt::ShiftModifier}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Box->objectName().toStdString());
    const QString before = step.Box->Text();
    QTest::keyClick(FForm->EditNOM, Qt::Key_Up, step.Modifiers);
    EXPECT_NE(step.Box->Text(), before);
    EXPECT_EQ(QApplication::focusWidget(), FForm->EditNOM) << "the keyboard focus stays in the field";
    EXPECT_TRUE(Accessible(step.Box)->state().focused);
    // Focused yet not focusable: the box is reported as the place of the change, though the user
    // cannot move the focus to it.
    EXPECT_FALSE(Accessible(step.Box)->state().focusable);
    QTest::keyClick(FForm->EditNOM, Qt::Key_Down, step.Modifiers);
    EXPECT_EQ(step.Box->Text(), before);
    EXPECT_TRUE(Accessible(step.Box)->state().focused);
    // End only moves the cursor, so the focus is given back by a key that changes neither the name
    // nor a measurement.
    QTest::keyClick(FForm->EditNOM, Qt::Key_End);
    EXPECT_FALSE(Accessible(step.Box)->state().focused) << "a key in the field gives the focus back";
  }
  // The loop ended with the accessible focus given back, so a new step is needed before a change
  // of field can be seen to take it away.
  QTest::keyClick(FForm->EditNOM, Qt::Key_Up, Qt::ControlModifier);
  FForm->EditPRENOM->setFocus();
  EXPECT_FALSE(Accessible(FForm->EditTAILLE)->state().focused) << "so does a change of focus";
}

TEST_F(AccessibilityTest, MeasurementBoxesAreSpinButtonsThatStepButTakeNoFocus) {
  const struct {
    TSpinEditBase* Box;
    double Value, Minimum, Maximum, Step;
    const char* Up;
    const char* Down;
    const char* AfterUp;
  } boxes[] = {
      {FForm->EditTAILLE, 170, 50, 250, 1, "Ctrl+Haut", "Ctrl+Bas", "171"},
      {FForm->EditACTUEL, 64.5, 10, 250, 0.5, "Ctrl+Maj+Haut", "Ctrl+Maj+Bas", "65"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.Box->objectName().toStdString());
    QAccessibleInterface* accessible = Accessible(b.Box);
    EXPECT_FALSE(accessible->state().focusable);
    EXPECT_EQ(accessible->childCount(), 0);  // one control, not a text and two buttons
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // Exact comparison of doubles works here because 64.5 and the step 0.5 have exact binary
    // forms; a value such as 0.1 would need a tolerance.
    EXPECT_EQ(value->currentValue().toDouble(), b.Value);
    EXPECT_EQ(value->minimumValue().toDouble(), b.Minimum);
    EXPECT_EQ(value->maximumValue().toDouble(), b.Maximum);
    EXPECT_EQ(value->minimumStepSize().toDouble(), b.Step);
    // A value set from outside is not taken: the boxes change by steps only.
    value->setCurrentValue(b.Minimum);
    // The minimum differs from the current value in both rows, 50 against 170 and 10 against 64.5,
    // so a request that was obeyed would show.
    EXPECT_EQ(value->currentValue().toDouble(), b.Value);

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString increase = QAccessibleActionInterface::increaseAction();
    const QString decrease = QAccessibleActionInterface::decreaseAction();
    // List equality checks the order too: increase comes first, and there is no third action.
    EXPECT_EQ(actions->actionNames(), QStringList({increase, decrease}));
    EXPECT_EQ(actions->localizedActionName(increase), QStringLiteral("Augmenter"));
    EXPECT_EQ(actions->localizedActionName(decrease), QStringLiteral("Diminuer"));
    EXPECT_EQ(actions->keyBindingsForAction(increase), QStringList(QString::fromUtf8(b.Up)));
    EXPECT_EQ(actions->keyBindingsForAction(decrease), QStringList(QString::fromUtf8(b.Down)));
    actions->doAction(increase);
    // One step up gives 170 + 1 = 171 and 64.5 + 0.5 = 65; the whole weight is written without
    // decimals, as "65".
    EXPECT_EQ(b.Box->Text(), QString::fromUtf8(b.AfterUp));
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8(b.AfterUp));
    actions->doAction(decrease);
    EXPECT_EQ(value->currentValue().toDouble(), b.Value);
    EXPECT_NE(QApplication::focusWidget(), b.Box);
  }
}

TEST_F(AccessibilityTest, CommandPicturesAreButtonsWhosePressRunsTheCommand) {
  const struct {
    TCommandPicture* Picture;
    const char* Name;
    const char* Key;
  } pictures[] = {
      {FForm->Image1, "Nouveau", "Ctrl+N"},   {FForm->Image10, "Calculer", "F9"},
      {FForm->Image11, "Imprimer", "Ctrl+P"}, {FForm->Image12, "Exporter", "Ctrl+E"},
      {FForm->Image7, "Aide", "F1"},          {FForm->Image3, "A propos", "Ctrl+F1"},
      {FForm->Image8, "Quitter", "Ctrl+Q"},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.Name);
    QAccessibleInterface* accessible = Accessible(p.Picture);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(p.Name));
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
    EXPECT_FALSE(accessible->state().focusable);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(actions->localizedActionName(QAccessibleActionInterface::pressAction()),
              QStringLiteral("Appuyer"));
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList(QString::fromUtf8(p.Key)));
  }

  // Pressing "Nouveau" then "Calculer" as a screen reader would.
  Accessible(FForm->Image1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Delivers whatever the press has queued before the fields are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->EditNOM->text(), QString());
  EXPECT_EQ(FForm->EditIDEAL->text(), QString());
  Accessible(FForm->Image10)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  // The ideal weight was empty after "Nouveau", so this figure can only come from the second
  // press, worked out from the values the first one left.
  EXPECT_EQ(FForm->EditIDEAL->text(), QStringLiteral("55,04"));
}

TEST_F(AccessibilityTest, TheChartIsNamedByItsTitleAndDescribedByItsFourWeights) {
  QAccessibleInterface* chart = Accessible(FForm->Chart1);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  // The title carries the patient of the record present at startup; once "Nouveau" has emptied the
  // name, the same interface must give the bare title.
  EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Graphique des poids de VEZIVODIDE Véronique"));
  // With the starting height of 170 cm, 1.7 × 1.7 = 2.89, and the figures agree with 18, 21.5 and
  // 25 times that: 52.02, 62.135 written as 62,14, and 72.25. The actual weight, 64,5, is the one
  // entered.
  EXPECT_EQ(
      chart->text(QAccessible::Description),
      QStringLiteral("Poids minimal 52,02 kg\u00a0; poids idéal 62,14 kg\u00a0; poids actuel 64,5 kg\u00a0; "
                     "poids maximal 72,25 kg"));
  ClickCommand(FForm->Image1);
  EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Graphique des poids"));
  EXPECT_EQ(
      chart->text(QAccessible::Description),
      QStringLiteral(
          "Poids minimal 0 kg\u00a0; poids idéal 0 kg\u00a0; poids actuel 0 kg\u00a0; poids maximal 0 kg"));
  // The export's copy of the chart and its picture, beyond the window's edge, are never shown.
  EXPECT_TRUE(Accessible(FForm->Chart2)->state().invisible);
  EXPECT_TRUE(Accessible(FForm->ImageCopy)->state().invisible);
  EXPECT_FALSE(chart->state().invisible);
}

TEST_F(AccessibilityTest, TheAboutBoxIsNamedAndDescribed) {
  TAboutForm& box = FForm->AboutBox();
  EXPECT_EQ(Name(&box), QStringLiteral("A propos de CORPULIX"));
  EXPECT_EQ(Description(&box),
            QStringLiteral("Logiciel développé par le Docteur Étienne Marcillac, Médecin "
                           "nutritionniste. Tab mène aux deux liens\u00a0; Échap, Entrée ou un clic droit "
                           "ferment la fenêtre."));
  EXPECT_EQ(Name(box.Fader()), QStringLiteral("Titres et qualifications"));
  // Compared with the first line of the list and not with the current one, because the strip moves
  // on by its own timer.
  EXPECT_TRUE(Description(box.Fader()).startsWith(box.Fader()->Lines().front()));
  EXPECT_EQ(Name(box.WebLink()), box.WebLink()->text());
  EXPECT_EQ(Name(box.MailLink()), box.MailLink()->text());
}

}  // namespace
