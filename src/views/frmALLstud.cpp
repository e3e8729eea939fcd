/*
 * Shows a group's students and subjects in two lists and, for the chosen pair, the entries, the
 * average and the absence count. A click writes the row's number into the store's selection, and
 * LoadOcenki reads the pair back from there, so the lists and the labels meet only through the
 * store. Opening the view follows the same path, starting from the selection already stored.
 */
#include "views/frmALLstud.h"

#include <optional>

#include "program/Program.h"
#include "store/NamedRows.h"
#include "store/Selection.h"
#include "views/GradeRules.h"

namespace {

// The row carrying the number, -1 when none does.
int rowHolding(const forms::ListBox& list, int number) {
    // Rows count from 0 and table numbers from 1, so the row is searched by the number it carries,
    // not computed.
    for (int row = 0; row < list.listCount(); ++row) {
        if (list.itemData(row) == number) {
            return row;
        }
    }
    return -1;
}

}  // namespace

frmALLstud::frmALLstud(Program& program)
    : Form(program.runtime(), QStringLiteral("frmALLstud")), program_(program) {}

void frmALLstud::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Оценки и пропуски в группе"));
    w.setClientSize(10620, 6585);
    w.setStartPosition(forms::StartPosition::CenterScreen);

    using forms::sansSerif;
    // font: none for the window's own.
    const auto label = [&w](const char* name, const char* caption, const forms::Place& at,
                            const std::optional<forms::Font>& font) {
        auto* control = w.addLabel(QString::fromUtf8(name), QString::fromUtf8(caption), at);
        if (font) {
            control->setFont(*font);
        }
        return control;
    };
    labGROUP = label("labGROUP", "", {3000, 0, 3375, 375}, sansSerif(13.5, true));
    Метка2 = label("Метка2", "Студенты", {600, 720, 1455, 375}, sansSerif(13.5, false));
    studLIST = w.add<forms::ListBox>(QStringLiteral("studLIST"), 120, 1200, 2415, 4545);
    Метка4 = label("Метка4", "Предметы", {3240, 720, 1575, 375}, sansSerif(13.5, false));
    PredmetLIST = w.add<forms::ListBox>(QStringLiteral("PredmetLIST"), 2640, 1200, 3135, 4545);
    Метка3 = label("Метка3", "Оценки:", {6000, 1080, 1215, 255}, sansSerif(12, true));
    labOcenki = label("labOcenki", "", {6000, 1560, 4335, 1215}, std::nullopt);
    averOcenka = label("averOcenka", "", {5880, 3000, 4575, 375}, sansSerif(12, false));
    Метка6 = label("Метка6", "Пропуски:", {6000, 3840, 1455, 375}, sansSerif(12, true));
    kolPropuskov = label("kolPropuskov", "", {7560, 3840, 855, 375}, sansSerif(12, true));
    labPropuski = label("labPropuski", "", {6000, 4440, 4455, 1215}, std::nullopt);
    // Single and double clicks share one handler; running it twice only stores and shows the same
    // pair again.
    studLIST->onClick([this] { studLIST_Click(); });
    studLIST->onDblClick([this] { studLIST_Click(); });
    PredmetLIST->onClick([this] { PredmetLIST_Click(); });
    PredmetLIST->onDblClick([this] { PredmetLIST_Click(); });

    btnRETURN = w.add<forms::CommandButton>(QStringLiteral("btnRETURN"), 120, 5880, 1695, 495);
    btnRETURN->setCaption(QStringLiteral("вернуться"));
    btnRETURN->onClick([this] { btnRETURN_Click(); });
    btnEXIT = w.add<forms::CommandButton>(QStringLiteral("btnEXIT"), 1920, 5880, 2175, 495);
    btnEXIT->setCaption(QStringLiteral("Выход"));
    btnEXIT->onClick([this] { btnEXIT_Click(); });
}

void frmALLstud::Form_Load() {
    auto& store = program_.store;
    const qint32 g = store.CurGroup;
    labGROUP->setCaption(QStringLiteral("Группа: ") + store.GroupName(g));
    studLIST->clear();
    PredmetLIST->clear();
    // Expelled students are listed like the others.
    store::addStudentRows(*studLIST, store, g);
    // Selecting a row raises its Click, which shows the pair.
    studLIST->setListIndex(rowHolding(*studLIST, store.CurStud));
    // The student's Click above may already have loaded the pair; it took the subject from
    // CurPredm, so it did not need this list to be filled.
    store::addSubjectRows(*PredmetLIST, store, g);
    PredmetLIST->setListIndex(rowHolding(*PredmetLIST, store.CurPredm));
    // Fills the labels even when neither stored number was found in its list and no Click came.
    LoadOcenki();
}

// Entries "4", "5" and "нб(01.09)" give the grades " 4, 5,", the absences " нб(01.09),", the
// average 9 / 2 as "4,5" under a decimal comma, and a count of 1. Other texts appear among the
// grades but do not enter the average.
void frmALLstud::LoadOcenki() {
    const auto& store = program_.store;
    const QString& decimal = program_.regional().decimalSymbol();
    // Every entry counts here, an entry 1 of "-" as a grade of 0.
    const auto tally =
        views::SubjectTally::read(store, store.CurGroup, store.CurStud, store.CurPredm);
    labOcenki->setCaption(tally.gradesText());
    labPropuski->setCaption(tally.absencesText());
    averOcenka->setCaption(QStringLiteral(" Средняя оценка: ") + tally.averageText(decimal));
    kolPropuskov->setCaption(QString::number(tally.absenceCount()));
}

void frmALLstud::studLIST_Click() {
    // The selection has to be stored first, because LoadOcenki takes the student from the store
    // and not from the list.
    store::select(program_.store.CurStud, studLIST->selectedNumber());
    LoadOcenki();
}

void frmALLstud::PredmetLIST_Click() {
    store::select(program_.store.CurPredm, PredmetLIST->selectedNumber());
    LoadOcenki();
}

void frmALLstud::btnRETURN_Click() {
    // The main window comes up before this one goes, so there is no moment without either.
    program_.mainWindow().show();
    unload();
}

void frmALLstud::Form_Unload() {
    // Closed by its box, the view brings the hidden main window back as "вернуться" does.
    program_.mainWindow().show();
}

void frmALLstud::btnEXIT_Click() {
    // Ends the whole program instead of going back to the main window.
    runtime().endProgram();
}
