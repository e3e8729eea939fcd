#pragma once
#include <QtGlobal>

#include "platform/forms/Forms.h"

class Program;

// The sick-leave window "Больничный лист": the students of a group and, for the chosen one,
// the dates of the sick days in the group's sick-leave workbook with their count.
class frmBLIST : public forms::Form {
public:
    explicit frmBLIST(Program& program);

    // Lists the named students of the current group.
    void LoadGroup();
    // Lists the sick days of student s of the group listed.
    void LoadBL(qint32 s);

    forms::Label* Label1 = nullptr;
    forms::ListBox* lstStud = nullptr;
    forms::Label* Label2 = nullptr;
    forms::ListBox* lstBOL = nullptr;
    forms::Label* lblVB = nullptr;
    forms::CommandButton* Command1 = nullptr;
    forms::CommandButton* Command2 = nullptr;

protected:
    void build(forms::Window& w) override;

private:
    QString workbookPath() const;

    void lstStud_Click();
    void Command1_Click();
    void Command2_Click();

    Program& program_;
    // The group whose names LoadGroup listed last: the rows' numbers are its students, so
    // a click and "Изменить" read its workbook even after the current group has changed.
    qint32 listedGroup_ = 1;
};
