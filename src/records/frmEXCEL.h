#pragma once
#include "platform/forms/Forms.h"

class Program;

// The workbook window "Будем смотреть таблицу из EXCEL": the user picks a group and opens its
// grade workbook in the spreadsheet program, on the sheet of the group's first subject.
class frmEXCEL : public forms::Form {
public:
    explicit frmEXCEL(Program& program);

    forms::Label* lab1 = nullptr;
    forms::ListBox* GroupLIST = nullptr;
    forms::CommandButton* btnRETURN = nullptr;
    forms::CommandButton* btnOPEN = nullptr;
    forms::CommandButton* btnEXIT = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void GroupLIST_Click();
    void btnOPEN_Click();
    void btnRETURN_Click();
    void btnEXIT_Click();

    Program& program_;
};
