/*
 * Lists a group's students and reads the chosen one's sick days from the group's workbook through
 * a hidden spreadsheet instance. LoadGroup fills the names and fixes listedGroup_, from which
 * workbookPath() derives the file for reading and editing alike. A click hands the selected number
 * to LoadBL, which refills lstBOL and the count under it.
 */
#include "records/frmBLIST.h"

#include "program/Program.h"
#include "records/frmWAIT2.h"
#include "store/GroupFiles.h"
#include "store/NamedRows.h"
#include "store/SickLeaveSheet.h"

namespace {

const QString kCountLine = QStringLiteral("Всего отсутствий по болезни: ");

}  // namespace

frmBLIST::frmBLIST(Program& program)
    : Form(program.runtime(), QStringLiteral("frmBLIST")), program_(program) {}

void frmBLIST::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Больничный лист"));
    w.setBorder(forms::Border::FixedSingle);
    w.setClientSize(9120, 5655);
    w.setStartPosition(forms::StartPosition::Default);

    Label1 =
        w.addLabel(QStringLiteral("Label1"), QStringLiteral("Студенты:"), {120, 120, 3255, 255});
    lstStud = w.add<forms::ListBox>(QStringLiteral("lstStud"), 120, 480, 5175, 4155);
    lstStud->onClick([this] { lstStud_Click(); });
    Label2 = w.addLabel(QStringLiteral("Label2"), QStringLiteral("Дни болезни:"),
                        {5400, 120, 2055, 255});
    lstBOL = w.add<forms::ListBox>(QStringLiteral("lstBOL"), 5400, 480, 3615, 4155);
    lblVB = w.add<forms::Label>(QStringLiteral("lblVB"), 120, 4800, 2325, 195);
    lblVB->setAutoSize(true);
    lblVB->setCaption(kCountLine);
    Command1 = w.addButton(QStringLiteral("Command1"), QStringLiteral("Закрыть"),
                           {120, 5160, 1695, 375}, [this] { Command1_Click(); });
    Command2 = w.addButton(QStringLiteral("Command2"), QStringLiteral("Изменить"),
                           {1920, 5160, 1695, 375}, [this] { Command2_Click(); });
}

void frmBLIST::LoadGroup() {
    // The control pointers are null until build() has run, so the window is loaded before lstStud
    // is touched.
    load();
    const auto& store = program_.store;
    listedGroup_ = store.CurGroup;
    lstStud->clear();
    // Expelled students are listed too.
    store::addStudentRows(*lstStud, store, listedGroup_);
}

QString frmBLIST::workbookPath() const {
    const auto& store = program_.store;
    return store::sickLeaveWorkbook(store.AppPath, store.GroupName(listedGroup_));
}

void frmBLIST::LoadBL(qint32 s) {
    load();
    // A group name that cannot name a folder is refused before the banner comes up.
    const QString path = workbookPath();
    auto& banner = program_.form<frmWAIT2>();
    banner.show();
    lstBOL->clear();
    auto excel = program_.spreadsheets().create();
    excel.setVisible(false);
    excel.setSheetsInNewWorkbook(1);
    excel.Workbooks().Open(path);
    const auto& regional = program_.regional();
    // Cells are compared and listed as the regional settings write them, so the dates appear in
    // the user's own format.
    const auto text = [&](int row, int column) {
        return regional.toText(excel.ActiveSheet().Cells(row, column).Value());
    };
    namespace sheet = store::sickleavesheet;
    // Each column holds a date and, in the student's row, a possible mark. With marks under the
    // first and third dates and a fourth column that has neither, the list gets two dates, the
    // caption ends in 2 and the scan stops at the fourth column.
    for (int c = sheet::kFirstDateColumn; c <= sheet::kLastDateColumn; ++c) {
        // The column without a date is still tested: its sick day counts, undated.
        if (text(sheet::studentRow(s), c) == sheet::kSickDay) {
            lstBOL->addItem(text(sheet::kDateRow, c));
        }
        // Set on each pass, so the count is right wherever the loop stops, and a student without
        // sick days gets 0 instead of the previous student's count.
        lblVB->setCaption(kCountLine + QString::number(lstBOL->listCount()));
        if (text(sheet::kDateRow, c).isEmpty()) {
            break;
        }
    }
    banner.hide();
    // The hidden instance is dropped without Quit; nothing of it reaches the user.
}

void frmBLIST::lstStud_Click() {
    LoadBL(lstStud->selectedNumber());
}

void frmBLIST::Command1_Click() {
    // Only hides the window: the lists and listedGroup_ stay as they are until LoadGroup or LoadBL
    // replaces them.
    hide();
}

void frmBLIST::Command2_Click() {
    auto excel = program_.spreadsheets().create();
    excel.setVisible(true);
    excel.setSheetsInNewWorkbook(1);
    excel.Workbooks().Open(workbookPath());
    // Not quit: the workbook stays with the user for editing.
    excel.release();
}
