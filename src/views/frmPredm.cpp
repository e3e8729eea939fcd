/*
 * Shows how the students of one group stand in one subject, in six list boxes read as one table.
 * LoadPRLIST comes first: it notes the store's current group and fills the subject box. A choice
 * there leads through cmbPREDM_Click to LoadABPredm, which refills the table from the store for
 * the noted group. A click in one list passes its row to SetFBI, which moves the other lists
 * along, and cmdINFO_Click opens the record of the student on the selected row.
 */
#include "views/frmPredm.h"

#include <optional>

#include "program/Program.h"
#include "records/frmNFO.h"
#include "store/Otchislen.h"
#include "views/GradeColumns.h"
#include "views/GradeRules.h"

using forms::sansSerif;

frmPredm::frmPredm(Program& program)
    : Form(program.runtime(), QStringLiteral("frmPredm")), program_(program) {}

void frmPredm::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Оценки студентов по данному предмету"));
    w.setClientSize(15075, 7680);
    w.setBorder(forms::Border::FixedSingle);
    w.setStartPosition(forms::StartPosition::CenterScreen);

    cmbPREDM = w.add<forms::ComboBox>(QStringLiteral("cmbPREDM"), 3480, 0, 6495, 315);
    cmbPREDM->setComboStyle(forms::ComboBox::Style::DropDownList);
    cmbPREDM->onClick([this] { cmbPREDM_Click(); });
    buildHeadings(w);

    const struct {
        forms::ListBox** list;
        const char* name;
        views::ColumnPlace at;
    } columns[] = {
        {&studLIST, "studLIST", views::kNameColumn},
        {&lstAD, "lstAD", views::kLessonsColumn},
        {&nbLIST, "nbLIST", views::kAbsencesColumn},
        {&nbLISTPROP, "nbLISTPROP", views::kPercentColumn},
        {&ocenkiLIST, "ocenkiLIST", views::kGradesColumn},
        {&averLIST, "averLIST", views::kAverageColumn},
    };
    // The lists share one top and height, so rows with the same index lie side by side and read as
    // one line.
    for (const auto& c : columns) {
        forms::ListBox* list =
            w.add<forms::ListBox>(QString::fromUtf8(c.name), c.at.left, 1080, c.at.width, 5715);
        // The pointer is captured by value: c and columns are gone once build returns, while the
        // clicks come later.
        list->onClick([this, list] { SetFBI(list->listIndex()); });
        *c.list = list;
    }

    btnRETURN = w.addButton(QStringLiteral("btnRETURN"), QStringLiteral("Вернуться"),
                            {120, 7080, 1695, 495}, [this] { btnRETURN_Click(); });
    cmdINFO = w.addButton(QStringLiteral("cmdINFO"), QStringLiteral("Информация о студенте"),
                          {1920, 7080, 1695, 495}, [this] { cmdINFO_Click(); });
    // The grid comes last: raise() lifts a rule above the controls that exist by then, and a
    // control added afterwards would lie on top of it.
    buildGrid(w);
}

void frmPredm::buildHeadings(forms::Window& w) {
    const struct {
        forms::Label** label;
        const char* name;
        const char* caption;
        std::optional<forms::Font> font;  // none: the window's
        forms::Place place;
    } headings[] = {
        {&Метка1, "Метка1", "Данные о предмете:", sansSerif(12, true), {720, 0, 2655, 375}},
        {&Метка4, "Метка4", "Студент", sansSerif(13.5), {960, 600, 1575, 375}},
        {&Label2, "Label2", "Занятий", sansSerif(9.75, true), {3720, 600, 1065, 240}},
        {&Метка3, "Метка3", "нб", sansSerif(12, true), {5040, 600, 375, 375}},
        {&Label1, "Label1", "нб,%", sansSerif(12, true), {6000, 600, 615, 375}},
        {&Метка5, "Метка5", "Оценки", sansSerif(12, true), {9240, 600, 2655, 375}},
        {&averOcenka1, "averOcenka1", "средняя оценка", std::nullopt, {14040, 480, 735, 375}},
    };
    for (const auto& h : headings) {
        auto* label = w.addLabel(QString::fromUtf8(h.name), QString::fromUtf8(h.caption), h.place);
        if (h.font) {
            label->setFont(*h.font);
        }
        // The column headings lie on the grid's header row.
        label->setTransparent(h.label != &Метка1);
        *h.label = label;
    }
    Label2->setAlignment(forms::Alignment::Center);
    Label2->setAutoSize(true);
    Метка3->setAlignment(forms::Alignment::Center);
}

void frmPredm::buildGrid(forms::Window& w) {
    views::addRules(w, views::gridRules(480, 6960), lines);
    // The headings reach onto the rules; the rules stay whole above them.
    for (forms::Line* line : lines) {
        line->raise();
    }
}

void frmPredm::LoadPRLIST() {
    // The control pointers are null until build has run, so the window is loaded before the first
    // of them is used.
    load();
    const auto& store = program_.store;
    listedGroup_ = store.CurGroup;
    cmbPREDM->clear();
    for (qint32 p = 1; p <= store::kSubjects; ++p) {
        const QString name = store.PredmName(listedGroup_, p);
        // The first empty name ends the list, so row and subject number stay one apart without
        // gaps. With 12 subjects named, p = 13 returns here and no subject is chosen.
        if (name.isEmpty()) {
            return;
        }
        cmbPREDM->addItem(name, p);
    }
    // Only a full list chooses, and it chooses the second subject.
    cmbPREDM->setListIndex(1);
}

void frmPredm::cmbPREDM_Click() {
    if (!cmbPREDM->text().isEmpty()) {
        // Rows count from 0 and subjects from 1: the third row has index 2 and loads subject 3.
        // This holds only while LoadPRLIST adds the subjects in order and without gaps.
        LoadABPredm(cmbPREDM->listIndex() + 1);
    }
}

// Reads the group noted by LoadPRLIST and not CurGroup, so LoadPRLIST must have run before; until
// then listedGroup_ is 0.
void frmPredm::LoadABPredm(qint32 p) {
    load();
    const auto& store = program_.store;
    const qint32 g = listedGroup_;
    const QString& decimal = program_.regional().decimalSymbol();
    for (forms::ListBox* list : {studLIST, nbLIST, ocenkiLIST, nbLISTPROP, averLIST, lstAD}) {
        list->clear();
    }
    // Kept apart from listedGroup_, because LoadPRLIST can list another group's subjects while the
    // rows here still belong to the earlier group.
    shownGroup_ = g;
    const views::GradeLists grid{.name = studLIST,
                                 .lessons = lstAD,
                                 .absences = nbLIST,
                                 .percent = nbLISTPROP,
                                 .grades = ocenkiLIST,
                                 .average = averLIST};
    // Every place is looked at, whatever gaps the names have.
    for (qint32 s = 1; s <= store::kStudents; ++s) {
        if (store.StudName(g, s).isEmpty() || store::isExpelled(store, g, s) ||
            store.NoPredm(g, s, p)) {
            continue;
        }
        // A bare "нб" of two characters is an absence here, as in the student view.
        const auto tally = views::SubjectTally::read(store, g, s, p);
        // The student number s goes with the row, since skipped students make the two differ: with
        // student 2 expelled and the others shown, row 1 belongs to student 3. The lesson count
        // depends on group and subject alone and is the same for each row.
        grid.addRow(store.StudName(g, s), s, tally, store.LessonCount(g, p), decimal);
    }
}

// The nested calls come to an end because a list already on the row raises no further Click. A
// click on row 4 of nbLIST thus runs through the lists until all six stand on row 4.
void frmPredm::SetFBI(qint32 row) {
    load();
    // Each list whose row changes raises its own Click, which comes back here with the row.
    for (forms::ListBox* list : {studLIST, lstAD, nbLIST, nbLISTPROP, ocenkiLIST, averLIST}) {
        list->setListIndex(row);
    }
}

void frmPredm::cmdINFO_Click() {
    // The record concerns one student: without a row there is none to ask for.
    if (studLIST->listIndex() < 0) {
        runtime().showInfo(QStringLiteral("Выберите студента в списке."));
        return;
    }
    const qint32 s = studLIST->selectedNumber();
    program_.form<frmNFO>().showStudent(shownGroup_, s);
}

void frmPredm::btnRETURN_Click() {
    program_.mainWindow().show();
    unload();
}

// Runs for the unload itself and not just for the button, so the main window comes back whichever
// way this view is unloaded.
void frmPredm::Form_Unload() {
    program_.mainWindow().show();
}
