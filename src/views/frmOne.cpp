/*
 * Shows one student's results as a grid of six lists, one row per subject, with totals below. The
 * student comes from the store's selection: fill() rebuilds everything from it, on loading and
 * after each step to a neighbour, so a step only has to change CurStud and call fill(). The lists
 * scroll through their rows as one, each Click passing its row on to the others.
 * program_.current() chooses between two editions that differ in a few places, button states and
 * display rules.
 */
#include "views/frmOne.h"

#include <functional>
#include <optional>

#include "program/Program.h"
#include "records/frmNFO.h"
#include "store/Otchislen.h"
#include "store/Selection.h"
#include "views/GradeColumns.h"
#include "views/GradeRules.h"
#include "views/ctlZRT.h"

using forms::sansSerif;

namespace {

// Shared by both writings of lbl21 in fill(), so the replaced caption keeps the same beginning.
const QString kPercentLine = QStringLiteral("Процент пропущенных занятий: ");

}  // namespace

frmOne::frmOne(Program& program)
    : Form(program.runtime(), QStringLiteral("frmOne")), program_(program) {}

void frmOne::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Успеваемость студента по дисциплинам"));
    w.setClientSize(15090, 9450);
    w.setStartPosition(forms::StartPosition::CenterScreen);
    buildTable(w);
    buildGrid(w);
    buildOthers(w);
    // The total labels reach onto the rules of their box; the rules stay whole above them.
    for (forms::Line* line : lines) {
        // Widgets made later lie above earlier ones, and the labels of buildOthers come after the
        // lines, so raising has to wait until everything is built.
        line->raise();
    }
}

void frmOne::buildTable(forms::Window& w) {
    // header and list point at the form's own fields, so one loop can create each control and
    // store it where the handlers look for it.
    struct Column {
        forms::Label** header;
        const char* headerName;
        const char* caption;
        std::optional<forms::Font> font;  // none: the window's
        bool centred;
        forms::ListBox** list;
        const char* listName;
        views::ColumnPlace at;
    };
    const Column columns[] = {
        {&Метка4, "Метка4", "Предметы", sansSerif(13.5), false, &predmetLIST, "predmetLIST",
         views::kNameColumn},
        {&Label2, "Label2", "Занятий", sansSerif(9.75, true), true, &lstAD, "lstAD",
         views::kLessonsColumn},
        {&Метка3, "Метка3", "нб", sansSerif(12, true), true, &nbLIST, "nbLIST",
         views::kAbsencesColumn},
        {&Label1, "Label1", "нб,%", sansSerif(12, true), false, &nbLISTPROP, "nbLISTPROP",
         views::kPercentColumn},
        {&Метка5, "Метка5", "Оценки", sansSerif(12, true), false, &ocenkiLIST, "ocenkiLIST",
         views::kGradesColumn},
        {&averOcenka1, "averOcenka1", "средняя оценка", std::nullopt, false, &averLIST, "averLIST",
         views::kAverageColumn},
    };
    for (const Column& c : columns) {
        // The headers stand between the rules at 600 and 1080, over their lists.
        const bool twoLines = c.header == &averOcenka1;
        // Both kinds of header end at 1065, just above the rule at 1080: 600 + 465 for the
        // two-line one, 720 + 345 for the others.
        auto* header =
            w.addLabel(QString::fromUtf8(c.headerName), QString::fromUtf8(c.caption),
                       {c.at.left, twoLines ? 600 : 720, c.at.width, twoLines ? 465 : 345});
        if (c.font) {
            header->setFont(*c.font);
        }
        if (c.centred) {
            header->setAlignment(forms::Alignment::Center);
        }
        *c.header = header;
        *c.list =
            w.add<forms::ListBox>(QString::fromUtf8(c.listName), c.at.left, 1200, c.at.width, 5715);
    }
    for (forms::ListBox* list : {lstAD, nbLIST, nbLISTPROP, ocenkiLIST, predmetLIST}) {
        // list is captured by value, since the loop variable is gone by the time a click arrives.
        list->onClick([this, list] { SLI(list->listIndex()); });
    }
    averLIST->onClick([this] { averLIST_Click(); });
}

void frmOne::buildGrid(forms::Window& w) {
    // Under the grid, a box from 0 to 3720 between 7080 and 8040 around the two total lines,
    // divided at 7560.
    constexpr std::array<views::Rule, 4> box = {{
        {0, 7080, 0, 8040},
        {3720, 7080, 3720, 8040},
        {0, 8040, 3720, 8040},
        {0, 7560, 3720, 7560},
    }};
    // The ten grid rules come first and the four of the box after them, which makes Line1 to
    // Line14. addRules compiles only if lines has exactly as many places as there are rules.
    views::addRules(w, views::gridRules(600, 7080, box), lines);
}

void frmOne::buildOthers(forms::Window& w) {
    Метка1 = w.addLabel(QStringLiteral("Метка1"), QStringLiteral("Данные о студенте:"),
                        {720, 120, 2655, 375});
    Метка1->setFont(sansSerif(12, true));
    studNAME1 = w.add<forms::Label>(QStringLiteral("studNAME1"), 3480, 120, 9495, 375);
    studNAME1->setFont(sansSerif(12, true));
    ALL_propuski = w.add<forms::Label>(QStringLiteral("ALL_propuski"), 120, 7200, 2295, 375);
    lbl21 = w.addLabel(QStringLiteral("lbl21"), QStringLiteral("Процент пропущенных занятий:"),
                       {120, 7680, 3495, 375});

    // The edition decides where btnEXIT stands and whether "Печать" is enabled here, and later
    // which subjects are kept and how a vanishing percentage is written.
    const bool current = program_.current();
    btnPREV = w.addButton(QStringLiteral("btnPREV"), QStringLiteral("Предыдущий студент"),
                          {5280, 7320, 1335, 495}, [this] { btnPREV_Click(); });
    btnNEXT = w.addButton(QStringLiteral("btnNEXT"), QStringLiteral("Следующий студент"),
                          {6840, 7320, 1575, 495}, [this] { btnNEXT_Click(); });
    cmdINFO = w.addButton(QStringLiteral("cmdINFO"), QStringLiteral("Информация о студенте"),
                          {5880, 7920, 1695, 495}, [this] { cmdINFO_Click(); });
    btnRETURN = w.addButton(QStringLiteral("btnRETURN"), QStringLiteral("Вернуться"),
                            {120, 8640, 1695, 495}, [this] { btnRETURN_Click(); });
    Комманда1 =
        w.addButton(QStringLiteral("Комманда1"), QStringLiteral("Печать"), {2040, 8640, 1935, 495});
    btnEXIT = w.addButton(
        QStringLiteral("btnEXIT"), QStringLiteral("Выход"),
        current ? forms::Place{9600, 8760, 2175, 495} : forms::Place{9120, 8040, 2175, 495},
        [this] { btnEXIT_Click(); });
    // "Печать" does nothing in either edition; only the earlier one lets it be pressed.
    Комманда1->setEnabled(!current);

    ctlZRT1 = w.add<ctlZRT>(QStringLiteral("ctlZRT1"), 4080, 8640, 5415, 615);
    ctlZRT1->setVisible(false);

    struct Hidden {
        forms::Label** label;
        const char* name;
        int top;
    };
    const Hidden hidden[] = {
        {&labOCENKI, "labOCENKI", 7200},
        {&averOCENKA, "averOCENKA", 7560},
        {&labPROPUSKI, "labPROPUSKI", 7920},
        {&kolPROPUSKOV, "kolPROPUSKOV", 8280},
    };
    for (const Hidden& h : hidden) {
        *h.label = w.add<forms::Label>(QString::fromUtf8(h.name), 12480, h.top, 2415, 255);
        (*h.label)->setVisible(false);
    }
}

void frmOne::Form_Load() {
    fill();
}

// An empty name rules out this number only; fill() goes on to the later ones, so a gap among the
// subjects does not end the grid.
bool frmOne::keeps(qint32 p) const {
    const auto& store = program_.store;
    if (store.PredmName(store.CurGroup, p).isEmpty()) {
        return false;
    }
    // The earlier edition has no rule for a subject the student does not take.
    return !program_.current() || !store.NoPredm(store.CurGroup, store.CurStud, p);
}

bool frmOne::expelled(qint32 s) const {
    return store::isExpelled(program_.store, program_.store.CurGroup, s);
}

// Clears all six lists before adding anything, since it runs again on the same window for every
// student stepped to.
void frmOne::fill() {
    const auto& store = program_.store;
    const qint32 g = store.CurGroup;
    const qint32 s = store.CurStud;
    const QString& decimal = program_.regional().decimalSymbol();

    studNAME1->setCaption(store.StudName(g, s));
    for (forms::ListBox* list : {predmetLIST, lstAD, nbLIST, nbLISTPROP, ocenkiLIST, averLIST}) {
        list->clear();
    }
    // The fields are named because six pointers of one type could be swapped without the compiler
    // noticing.
    const views::GradeLists grid{.name = predmetLIST,
                                 .lessons = lstAD,
                                 .absences = nbLIST,
                                 .percent = nbLISTPROP,
                                 .grades = ocenkiLIST,
                                 .average = averLIST};
    qint32 totalAbsences = 0;
    // Lesson counts come from the text database as they stand; 64 bits hold any sum of them.
    qint64 totalLessons = 0;
    for (qint32 p = 1; p <= store::kSubjects; ++p) {
        if (!keeps(p)) {
            continue;
        }
        const auto tally = views::SubjectTally::read(store, g, s, p);
        // These hidden labels hold one subject at a time, so after the loop they show the last one
        // kept.
        labOCENKI->setCaption(tally.gradesText());
        averOCENKA->setCaption(tally.averageText(decimal));
        labPROPUSKI->setCaption(tally.absencesText());
        kolPROPUSKOV->setCaption(QString::number(tally.absenceCount()));

        const qint32 lessons = store.LessonCount(g, p);
        // Rows carry p because skipped subjects shift them: with only 1 and 3 kept, rows 0 and 1
        // carry 1 and 3.
        grid.addRow(store.PredmName(g, p), p, tally, lessons, decimal);
        totalAbsences += tally.absenceCount();
        // The overall share is taken from the sums, not from the rows' percentages: 2 absences in
        // 10 lessons and 0 in 30 give 2 / 40, written "5,%" under a decimal comma, where the mean
        // of 20 and 0 would be 10. A sum below 1 never reaches the division.
        totalLessons += lessons;
    }
    // Written from the totals of every kept subject, so a fill that keeps none reads 0%.
    lbl21->setCaption(kPercentLine +
                      (totalLessons < 1
                           ? views::kZeroPercentText.toString()
                           : views::ratioPercentText(totalAbsences, totalLessons, decimal)));
    ALL_propuski->setCaption(QStringLiteral("Всего пропущено занятий: ") +
                             QString::number(totalAbsences));
    // A percentage that rounds to nothing reads 0%, under any decimal symbol. The earlier
    // edition writes it as it comes.
    if (program_.current() && lbl21->caption().endsWith(u' ' + decimal + u'%')) {
        // The number format writes 0 as the bare decimal symbol, so 0 absences in 40 lessons end
        // in " ,%". The blank in the test matters: "5,%" also ends in the symbol and the sign, but
        // has a digit before them.
        lbl21->setCaption(kPercentLine + views::kZeroPercentText.toString());
    }
}

// A list that moves raises its own Click and comes back here with the same row. The recursion ends
// once the lists agree, because an unchanged row raises nothing.
void frmOne::SLI(qint32 row) {
    load();
    for (forms::ListBox* list : {averLIST, nbLIST, nbLISTPROP, ocenkiLIST, lstAD, predmetLIST}) {
        list->setListIndex(row);
    }
}

void frmOne::averLIST_Click() {
    // Each list whose row changes raises its own Click, which brings the rest along.
    const int row = averLIST->listIndex();
    // lstAD and nbLISTPROP are not set here; they follow through SLI, called by the Click of a
    // list that moved.
    for (forms::ListBox* list : {ocenkiLIST, predmetLIST, nbLIST}) {
        list->setListIndex(row);
    }
}

void frmOne::btnNEXT_Click() {
    const auto& store = program_.store;
    step(+1, *btnNEXT, *btnPREV, [&store](qint32 n) {
        // The bound is tested first, so no name is asked for beyond the last student of the table.
        return n > store::kStudents || store.StudName(store.CurGroup, n).isEmpty();
    });
}

void frmOne::btnPREV_Click() {
    // The names before a shown student are filled, so no name is tested on the way down.
    step(-1, *btnPREV, *btnNEXT, [](qint32 n) { return n < 1; });
}

// Walks from CurStud in one direction, passing over expelled students. From 4 with 5 expelled, a
// step forward selects 6; with 5 and 6 expelled and 7 unnamed, it disables the button and student
// 4 stays shown.
void frmOne::step(qint32 by, forms::CommandButton& self, forms::CommandButton& other,
                  const std::function<bool(qint32)>& pastTheEnd) {
    auto& store = program_.store;
    // The loop has no condition of its own, so pastTheEnd must turn true at some number in the
    // direction walked.
    for (qint32 n = store.CurStud + by;; n += by) {
        if (pastTheEnd(n)) {
            // The end is noticed only by a press that finds nobody, so the button is still enabled
            // while the last student is first shown.
            self.setEnabled(false);
            return;
        }
        if (!expelled(n)) {
            // CurStud has to change before fill(), which reads the student from the store.
            store::select(store.CurStud, n);
            // After a move the opposite direction may lead somewhere again, so a button disabled
            // by an earlier step comes back.
            other.setEnabled(true);
            fill();
            return;
        }
    }
}

void frmOne::cmdINFO_Click() {
    const auto& store = program_.store;
    // Hands over the student shown now, as CurStud follows each successful step.
    program_.form<frmNFO>().showStudent(store.CurGroup, store.CurStud);
}

void frmOne::btnRETURN_Click() {
    program_.mainWindow().show();
    unload();
}

void frmOne::Form_Unload() {
    // Covers closing by the window's box too, where btnRETURN_Click does not run and the main
    // window would stay hidden.
    program_.mainWindow().show();
}

void frmOne::btnEXIT_Click() {
    runtime().endProgram();
}
