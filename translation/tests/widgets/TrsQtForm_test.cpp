/*
 * Runs TranslateQtForm() on real Qt widgets with small English and German tables held in memory.
 * Form builds a window in Romanian; the first test takes it to English, German and back, and
 * checks texts, selections and that no change signals get out. The second test changes list items
 * between two translations and expects them to survive. The engine remembers the Romanian texts
 * from the first translation on, so the order of the steps within a test matters.
 */
#include "support/QtPrint.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/widgets/TrsQtForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace zr {
namespace {

// Takes the Romanian text first, while TrsRow stores the translated text first. The name stays
// empty, so such a row can be found only by its Romanian text.
TrsRow row(const char* ro, const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(ro), {}, {}, {}, {}, {}};
}

// The German table lacks Ieșire and Opțiuni, which the first test uses to see the fallback to
// Romanian. Albastru is in neither table.
std::shared_ptr<TrsMemorySource> source() {
    auto s = std::make_shared<TrsMemorySource>();
    s->Add(QStringLiteral("English"),
           {row("Setări", "Settings"), row("Salvează", "Save"), row("Salvează datele", "Saves the data"),
            row("Nume", "Name"), row("Opțiuni", "Options"), row("Fișier", "File"), row("Ieșire", "Exit"),
            row("General", "General"), row("Avansat", "Advanced"), row("Pagina avansată", "Advanced page"),
            row("Detalii", "Details"), row("Roșu", "Red"), row("Verde", "Green"), row("Cadru", "Frame"),
            row("Dialog", "Dialog box"), row("Text inițial", "Initial text")});
    s->Add(QStringLiteral("Deutsch"), {row("Setări", "Einstellungen"), row("Salvează", "Speichern"),
                                       row("Roșu", "Rot"), row("Verde", "Grün"), row("Fișier", "Datei")});
    return s;
}

// A small settings window with the kinds of widgets the programs use.
struct Form {
    // Held by value and the ancestor of all the widgets below, so Qt deletes them with it. The raw
    // pointers are valid as long as the Form and must not be deleted.
    QWidget window;
    QMenuBar* menuBar;
    QMenu* menu;
    QAction* exitAction;
    QPushButton* save;
    QLabel* name;
    QGroupBox* group;
    QLineEdit* edit;
    QTabWidget* tabs;
    QToolBox* box;
    QComboBox* colours;
    QListWidget* list;
    QWidget* frame;
    QLabel* frameLabel;
    QDialog* dialog;
    QLabel* dialogLabel;
    QLabel* unnamed;

    // Object names matter here: they are the keys under which texts are remembered, and a widget
    // without one is left alone. A QApplication has to exist before a Form is built.
    Form() {
        window.setObjectName(QStringLiteral("FormSetari"));
        window.setWindowTitle(QStringLiteral("Setări"));
        auto* layout = new QVBoxLayout(&window);
        menuBar = new QMenuBar(&window);
        menuBar->setObjectName(QStringLiteral("mnuBar"));
        // The table has Fișier without the ampersand, so the mark has to be removed before the
        // lookup.
        menu = menuBar->addMenu(QStringLiteral("&Fișier"));
        menu->setObjectName(QStringLiteral("mnuFisier"));
        exitAction = menu->addAction(QStringLiteral("I&eșire"));
        exitAction->setObjectName(QStringLiteral("actIesire"));
        save = new QPushButton(QStringLiteral("Salvează"), &window);
        save->setObjectName(QStringLiteral("btnSalveaza"));
        save->setToolTip(QStringLiteral("Salvează datele"));
        // Two blanks before and one after; the table has only Nume, so the blanks have to be set
        // aside for the lookup and put back.
        name = new QLabel(QStringLiteral("  Nume "), &window);
        name->setObjectName(QStringLiteral("lblNume"));
        group = new QGroupBox(QStringLiteral("Opțiuni"), &window);
        group->setObjectName(QStringLiteral("grpOptiuni"));
        // A child of the group box and not of the window, so it is reached only if the walk goes
        // deeper than one level.
        edit = new QLineEdit(QStringLiteral("Text inițial"), group);
        edit->setObjectName(QStringLiteral("edtNume"));
        tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("pgc"));
        // addTab() moves the page into an inner stack of the tab widget, so the page's parent is
        // not the QTabWidget itself.
        auto* general = new QWidget;
        general->setObjectName(QStringLiteral("tabGeneral"));
        auto* advanced = new QWidget;
        advanced->setObjectName(QStringLiteral("tabAvansat"));
        tabs->addTab(general, QStringLiteral("General"));
        tabs->addTab(advanced, QStringLiteral("Avansat"));
        tabs->setTabToolTip(1, QStringLiteral("Pagina avansată"));
        box = new QToolBox(&window);
        box->setObjectName(QStringLiteral("tbx"));
        auto* details = new QWidget;
        details->setObjectName(QStringLiteral("pagDetalii"));
        box->addItem(details, QStringLiteral("Detalii"));
        colours = new QComboBox(&window);
        colours->setObjectName(QStringLiteral("cbxCuloare"));
        colours->addItems({QStringLiteral("Roșu"), QStringLiteral("Verde"), QStringLiteral("Albastru")});
        // Row 1 and not the default 0, so a translation that reset the selection would be noticed.
        colours->setCurrentIndex(1);
        list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("lstCulori"));
        list->addItems({QStringLiteral("Roșu"), QStringLiteral("Verde")});
        list->setCurrentRow(1);
        frame = new QWidget(&window);
        frame->setObjectName(QStringLiteral("frmCadru"));
        // From here on, translating the window stops at this widget and leaves frameLabel alone.
        SetTrsFrame(frame);
        frameLabel = new QLabel(QStringLiteral("Cadru"), frame);
        frameLabel->setObjectName(QStringLiteral("lblCadru"));
        // Has the window as its parent, yet a QDialog is a window of its own and has to be
        // translated by its own call.
        dialog = new QDialog(&window);
        dialog->setObjectName(QStringLiteral("dlgAlt"));
        dialog->setWindowTitle(QStringLiteral("Dialog"));
        dialogLabel = new QLabel(QStringLiteral("Nume"), dialog);
        dialogLabel->setObjectName(QStringLiteral("lblDialog"));
        unnamed = new QLabel(QStringLiteral("Nume"), &window);
        // The list type is spelled out because the pointers have different types and none could be
        // deduced. The dialog is not part of the layout, and the line edit belongs to the group
        // box.
        for (QWidget* w : std::initializer_list<QWidget*>{menuBar, save, name, group, tabs, box, colours,
                                                          list, frame, unnamed})
            layout->addWidget(w);
    }
};

TEST(TrsQtForm, TranslatesAQtFormAndBackAgain) {
    TZRTrsEngineV2 engine(source(), QStringLiteral("English"));
    Form f;
    int comboSignals = 0;
    int listSignals = 0;
    // Connected after the form is built, so filling the lists and choosing the rows is not
    // counted.
    QObject::connect(f.colours, &QComboBox::currentTextChanged, [&] { ++comboSignals; });
    QObject::connect(f.list, &QListWidget::currentTextChanged, [&] { ++listSignals; });

    TranslateQtForm(engine, &f.window);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(f.menu->title(), QStringLiteral("File")); // accelerator mark dropped
    EXPECT_EQ(f.exitAction->text(), QStringLiteral("Exit"));
    EXPECT_EQ(f.save->text(), QStringLiteral("Save"));
    EXPECT_EQ(f.save->toolTip(), QStringLiteral("Saves the data"));
    EXPECT_EQ(f.name->text(), QStringLiteral("  Name ")); // blanks kept around the translation
    EXPECT_EQ(f.group->title(), QStringLiteral("Options"));
    EXPECT_EQ(f.edit->text(), QStringLiteral("Initial text"));
    EXPECT_EQ(f.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(f.tabs->tabText(1), QStringLiteral("Advanced"));
    EXPECT_EQ(f.tabs->tabToolTip(1), QStringLiteral("Advanced page"));
    EXPECT_EQ(f.box->itemText(0), QStringLiteral("Details"));
    EXPECT_EQ(f.colours->itemText(0), QStringLiteral("Red"));
    // No table has this text, so the item keeps it while its neighbours change.
    EXPECT_EQ(f.colours->itemText(2), QStringLiteral("Albastru"));
    EXPECT_EQ(f.colours->currentIndex(), 1);
    EXPECT_EQ(f.list->item(1)->text(), QStringLiteral("Green"));
    EXPECT_EQ(f.list->currentRow(), 1);
    // The current item did change its text, from Verde to Green, yet no listener may hear of it.
    EXPECT_EQ(comboSignals, 0);
    EXPECT_EQ(listSignals, 0);
    EXPECT_EQ(f.frameLabel->text(), QStringLiteral("Cadru"));     // the frame translates itself
    EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("Dialog")); // another window: its own form
    EXPECT_EQ(f.dialogLabel->text(), QStringLiteral("Nume"));
    EXPECT_EQ(f.unnamed->text(), QStringLiteral("Nume")); // no name, no memory key

    // Passed as the form itself, the frame is walked like any other; the mark only stops a walk
    // that comes from outside.
    TranslateQtForm(engine, f.frame);
    EXPECT_EQ(f.frameLabel->text(), QStringLiteral("Frame"));
    TranslateQtForm(engine, f.dialog);
    EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("Dialog box"));

    // To German and back: always from the memorised Romanian texts.
    engine.SetLangASCIIName(QStringLiteral("Deutsch"));
    TranslateQtForm(engine, &f.window);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Einstellungen"));
    // The button showed Save, for which the German table has no row. Speichern can only be found
    // through the remembered Salvează.
    EXPECT_EQ(f.save->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(f.menu->title(), QStringLiteral("Datei"));
    // Without a German row the text goes back to Romanian and does not stay at the English Exit.
    EXPECT_EQ(f.exitAction->text(), QStringLiteral("Ieșire"));
    EXPECT_EQ(f.group->title(), QStringLiteral("Opțiuni"));
    EXPECT_EQ(f.colours->itemText(1), QStringLiteral("Grün"));
    EXPECT_EQ(f.colours->currentIndex(), 1);

    engine.SetLangASCIIName(QStringLiteral("English"));
    TranslateQtForm(engine, &f.window);
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(f.exitAction->text(), QStringLiteral("Exit"));
    EXPECT_EQ(f.colours->itemText(1), QStringLiteral("Green"));
    EXPECT_EQ(comboSignals, 0);
    EXPECT_EQ(listSignals, 0);

    // A second window of the same form is translated through the memory of the first.
    Form second;
    // Both windows are called FormSetari, so btnSalveaza already has Salvează in memory. That wins
    // over the text set here, which would otherwise give Name.
    second.save->setText(QStringLiteral("Nume")); // changed by code before the translation
    TranslateQtForm(engine, &second.window);
    EXPECT_EQ(second.save->text(), QStringLiteral("Save"));
}

} // namespace
// Lists the program fills or changes itself keep their items through a language switch; the
// items the form was built with are still translated.
TEST(TrsQtForm, ALanguageSwitchLeavesTheProgramsOwnListItems) {
    TZRTrsEngineV2 engine(source(), QStringLiteral("English"));
    Form f;
    TranslateQtForm(engine, &f.window);
    // The checks below mean something only if the first translation took place, as it also records
    // the item texts it leaves behind.
    ASSERT_EQ(f.colours->itemText(1), QStringLiteral("Green"));
    // Three items are replaced by three others, so the change shows only in the texts and not in
    // the count.
    f.colours->clear();
    f.colours->addItems({QStringLiteral("Client A"), QStringLiteral("Client B"), QStringLiteral("Client C")});
    // One item is changed and one is added behind the two the form was built with; item 1 is left
    // as Green.
    f.list->item(0)->setText(QStringLiteral("Stock 12"));
    f.list->addItem(QStringLiteral("Stock 13"));

    engine.SetLangASCIIName(QStringLiteral("Deutsch"));
    TranslateQtForm(engine, &f.window);
    EXPECT_EQ(f.colours->itemText(0), QStringLiteral("Client A"));
    EXPECT_EQ(f.colours->itemText(1), QStringLiteral("Client B"));
    EXPECT_EQ(f.colours->itemText(2), QStringLiteral("Client C"));
    EXPECT_EQ(f.list->item(0)->text(), QStringLiteral("Stock 12"));
    // Each item is judged by itself: this one still reads Green, as the translation left it, so it
    // follows the switch between two that do not.
    EXPECT_EQ(f.list->item(1)->text(), QStringLiteral("Grün")); // built with the form, untouched
    EXPECT_EQ(f.list->item(2)->text(), QStringLiteral("Stock 13"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Einstellungen"));
}

} // namespace zr
