/*
 * Works out the figures of the listed groups when the current edition's window loads. Form_Load
 * calls loadgr, which walks the groups and hands each to CountGS. That method counts the students,
 * asks countnb for each student's absences and countocenki1 for the group's grade figure, and
 * appends the results as one row. It also adds to TotalStud and TotalNB, which loadgr sets to zero
 * before the walk and divides by the number of groups after it. In the earlier edition the window
 * is built under other control names and nothing is computed.
 */
#include "views/frmSTATIST.h"

#include "program/Program.h"
#include "views/GradeRules.h"

namespace {

// Accepts the characters 0 to 9 only, not the digits of other scripts. The test for an empty text
// must come first, since text[0] may not be read from one.
bool startsWithDigit(const QString& text) {
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
}

}  // namespace

frmSTATIST::frmSTATIST(Program& program)
    : Form(program.runtime(), QStringLiteral("frmSTATIST")), program_(program) {}

void frmSTATIST::build(forms::Window& w) {
    const bool current = program_.current();
    w.setCaption(QStringLiteral("Статистика"));
    w.setClientSize(12465, 7605);
    w.setBorder(forms::Border::Sizable);
    w.setStartPosition(current ? forms::StartPosition::CenterScreen
                               : forms::StartPosition::Default);

    // name: the current edition's; earlier: the earlier edition's default name.
    const auto label = [&w, current](const char* name, const char* earlier, const char* caption,
                                     const forms::Place& at) {
        return w.addLabel(QString::fromUtf8(current ? name : earlier), QString::fromUtf8(caption),
                          at);
    };
    // The member stays the same in both editions and only the object name differs: lstGR points to
    // a list named "lstGR" in the current edition and "Список1" in the earlier one.
    const auto list = [&w, current](const char* name, const char* earlier, const forms::Place& at) {
        return w.add<forms::ListBox>(QString::fromUtf8(current ? name : earlier), at.left, at.top,
                                     at.width, at.height);
    };
    Метка1 = label("Метка1", "Метка1", "Группы", {240, 360, 1455, 255});
    Метка1->setAlignment(forms::Alignment::Center);
    Метка4 = label("Метка4", "Метка4", "Кол. студ.", {1920, 240, 375, 495});
    Метка3 = label("Метка3", "Метка3", "Абс. успев.", {2520, 240, 495, 495});
    Метка2 = label("Метка2", "Метка2", "Кач. успев.", {3120, 240, 495, 495});
    Метка11 = label("Метка11", "Метка11", "нб", {3720, 360, 255, 255});
    lstGR = list("lstGR", "Список1", {120, 840, 1575, 4155});
    lstKol = list("lstKol", "Список2", {1800, 840, 495, 4155});
    lstABS = list("lstABS", "Список3", {2400, 840, 495, 4155});
    lstKA = list("lstKA", "Список4", {3000, 840, 495, 4155});
    lstNB = list("lstNB", "Список5", {3600, 840, 495, 4155});
    Метка5 = label("Метка5", "Метка5", "В среднем по отделению ", {120, 5160, 1455, 375});
    lblKol = label("lblKol", "Метка6", "", {1800, 5160, 495, 375});
    lblABS = label("lblABS", "Метка7", "", {2400, 5160, 495, 375});
    lblK = label("lblK", "Метка8", "", {3000, 5160, 495, 375});
    lblNB = label("lblNB", "Метка12", "", {3600, 5160, 495, 375});
    Метка9 = label("Метка9", "Метка9", "Лучшая группа :", {6840, 2760, 1335, 255});
    Метка10 = label("Метка10", "Метка10", "Лучшие студенты (HOT 10)", {7200, 4200, 2295, 375});
    lstTop = list("lstTop", "Список6", {7200, 4680, 2415, 1815});
    if (current) {
        btnRETURN = w.addButton(QStringLiteral("btnRETURN"), QStringLiteral("вернуться"),
                                {480, 6000, 1695, 495}, [this] { btnRETURN_Click(); });
    } else {
        btnRETURN = w.addButton(QStringLiteral("Комманда2"), QStringLiteral("вернуться"),
                                {480, 6000, 1695, 495});
    }
    Комманда1 = w.addButton(QStringLiteral("Комманда1"),
                            QStringLiteral("вывести результаты на печать"), {600, 6720, 2775, 495});
    // Комманда3 stays null in the current edition, so code that uses it must check the edition or
    // the pointer first.
    if (!current) {
        Комманда3 = w.addButton(QStringLiteral("Комманда3"), QStringLiteral("Выход"),
                                {2280, 6000, 2175, 495});
    }
}

void frmSTATIST::Form_Load() {
    // The earlier edition's form has no code.
    if (program_.current()) {
        loadgr();
    }
}

// Appends to the lists without clearing them, so it counts on finding them empty, as they are at
// the Load.
void frmSTATIST::loadgr() {
    const auto& store = program_.store;
    TotalStud = 0;
    TotalNB = 0;
    // The walk ends at the first empty group name; a group named after such a gap is neither
    // listed nor counted in the averages.
    for (qint32 g = 1; g <= store::kGroups && !store.GroupName(g).isEmpty(); ++g) {
        lstGR->addItem(store.GroupName(g), g);
        // Follows the addItem for the same group, so that row i of the count columns belongs to
        // row i of lstGR.
        CountGS(g);
    }
    const qint32 r = lstGR->listCount();
    // Without a group there is nothing to divide by, and both captions stay empty. Three groups of
    // 20, 25 and 24 students give 69 / 3, an average of 23.
    if (r > 0) {
        // Ratios of two counts, rounded on the exact ratio as every average of the program.
        const QString& decimal = program_.regional().decimalSymbol();
        lblKol->setCaption(views::ratioText(TotalStud, r, decimal));
        lblNB->setCaption(views::ratioText(TotalNB, r, decimal));
    }
}

// Adds to the running totals as well as the lists, so a second call for the same group would count
// it twice.
void frmSTATIST::CountGS(qint32 g) {
    const auto& store = program_.store;
    // Expelled students count like the others.
    qint32 students = 0;
    qint32 absences = 0;
    // The first empty name ends the group: with names in places 1 to 20 and in 22, the count is 20
    // and the absences of place 22 are left out.
    for (qint32 s = 1; s <= store::kStudents && !store.StudName(g, s).isEmpty(); ++s) {
        ++students;
        absences += countnb(g, s);
    }
    TotalStud += students;
    TotalNB += absences;
    lstKol->addItem(QString::number(students), g);
    lstNB->addItem(QString::number(absences), g);
    lstABS->addItem(countocenki1(g), g);
}

qint32 frmSTATIST::countnb(qint32 g, qint32 s) const {
    const auto& store = program_.store;
    qint32 count = 0;
    for (qint32 p = 1; p <= store::kSubjects && !store.PredmName(g, p).isEmpty(); ++p) {
        // A subject the student does not take is passed over, whereas an empty subject name ends
        // the walk.
        if (store.NoPredm(g, s, p)) {
            continue;
        }
        // Goes through all the entry slots, because an empty one may have filled ones after it.
        for (qint32 k = 1; k <= store::kEntries; ++k) {
            // A bare "нб" counts too: only the first two characters are looked at.
            if (store.Ocenki(g, s, p, k).startsWith(views::kAbsenceMark)) {
                ++count;
            }
        }
    }
    return count;
}

QString frmSTATIST::countocenki1(qint32 g) const {
    const auto& store = program_.store;
    qint32 sum = 0;
    qint32 n = 0;
    // Both loops end at the first empty student name, so a group of fewer than 40 students
    // gives the figure of its first subject only.
    const auto tally = [&] {
        for (qint32 p = 1; p <= store::kSubjects; ++p) {
            for (qint32 s = 1; s <= store::kStudents; ++s) {
                if (store.StudName(g, s).isEmpty() || store.PredmName(g, p).isEmpty()) {
                    // Leaves both loops at once, which a break could not do; sum and n keep what
                    // was gathered so far. An unnamed subject ends the walk at its first student.
                    return;
                }
                if (store.NoPredm(g, s, p)) {
                    continue;
                }
                for (qint32 k = 1; k <= store::kEntries; ++k) {
                    // Only an entry with a leading digit has a value; any other, an empty one
                    // or an absence among them, counts neither in n nor in the sum.
                    const QString e = store.Ocenki(g, s, p, k);
                    if (!startsWithDigit(e)) {
                        continue;
                    }
                    ++n;
                    // A value below 4 has already raised n but adds nothing to the sum. Values 5,
                    // 4, 3 and 2 give n = 4 and sum = 9, so the figure is 9 / 4 = 2.25.
                    if (const qint32 value = views::gradeValue(e); value >= 4) {
                        sum += value;
                    }
                }
            }
        }
    };
    tally();
    // No entry with a leading digit was met, so the fixed text stands in for a quotient that would
    // divide by zero.
    if (n == 0) {
        return views::kNoAverageText.toString();
    }
    // The cast comes before the division; two integers would drop the fraction and turn 9 / 4 into
    // 2.
    return program_.regional().numberText(static_cast<double>(sum) / n);
}

void frmSTATIST::btnRETURN_Click() {
    // The window is hidden and not unloaded, so the filled lists and totals remain as the Load
    // left them.
    hide();
}
