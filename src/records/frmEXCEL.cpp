/*
 * Lets the user pick a group and opens its grade workbook in a visible spreadsheet instance. The
 * choice is not kept in the window: a click writes it to the store's CurGroup, and btnOPEN_Click
 * reads the group back from there.
 */
#include "records/frmEXCEL.h"

#include "platform/Files.h"
#include "program/Program.h"
#include "store/GroupFiles.h"
#include "store/NamedRows.h"
#include "store/Selection.h"

frmEXCEL::frmEXCEL(Program& program)
    : Form(program.runtime(), QStringLiteral("frmEXCEL")), program_(program) {}

void frmEXCEL::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Будем смотреть таблицу из EXCEL"));
    w.setBorder(forms::Border::FixedSingle);
    w.setClientSize(4680, 4080);
    w.setStartPosition(forms::StartPosition::CenterScreen);

    lab1 = w.addLabel(QStringLiteral("lab1"), QStringLiteral("Выберите группу"),
                      {1080, 120, 2175, 375});
    lab1->setFont(forms::sansSerif(12));
    GroupLIST = w.add<forms::ListBox>(QStringLiteral("GroupLIST"), 1440, 600, 1335, 2205);
    GroupLIST->onClick([this] { GroupLIST_Click(); });
    btnRETURN = w.addButton(QStringLiteral("btnRETURN"), QStringLiteral("Вернуться"),
                            {240, 2880, 1695, 495}, [this] { btnRETURN_Click(); });
    btnOPEN = w.addButton(QStringLiteral("btnOPEN"), QStringLiteral("Открыть"),
                          {2400, 2880, 1695, 495}, [this] { btnOPEN_Click(); });
    btnEXIT = w.addButton(QStringLiteral("btnEXIT"), QStringLiteral("Выход"),
                          {1200, 3480, 1695, 495}, [this] { btnEXIT_Click(); });
}

void frmEXCEL::Form_Load() {
    // Cleared first, so that loading the window again does not list the groups twice.
    GroupLIST->clear();
    store::addGroupRows(*GroupLIST, program_.store);
}

void frmEXCEL::Form_Unload() {
    program_.bringBackMainWindow();
}

void frmEXCEL::GroupLIST_Click() {
    store::select(program_.store.CurGroup, GroupLIST->selectedNumber());
}

void frmEXCEL::btnOPEN_Click() {
    const auto& store = program_.store;
    // The current group is opened even when nothing has been clicked in this window.
    const qint32 g = store.CurGroup;
    auto excel = program_.spreadsheets().create();
    excel.setVisible(true);
    excel.setSheetsInNewWorkbook(31);
    excel.Workbooks().Open(store::gradeWorkbook(program_.programFolder(), store.GroupName(g)));
    // Without a sheet of the first subject's name the workbook opens on its saved sheet.
    const QString first = store.PredmName(g, 1);
    // Select() is reached only for a sheet known to exist, and an empty subject name is never
    // looked up.
    if (!first.isEmpty() && excel.hasSheet(first)) {
        excel.Sheets(first).Select();
    }
    // Not quit: the workbook stays with the user.
    excel.release();
}

void frmEXCEL::btnRETURN_Click() {
    // mainWindow() throws when no main window has been set; as it is called first, this window
    // then stays loaded.
    program_.mainWindow().show();
    unload();
}

void frmEXCEL::btnEXIT_Click() {
    // Needs no main window, unlike btnRETURN_Click: bringBackMainWindow() passes over a missing
    // one.
    unload();
    runtime().endProgram();
}
