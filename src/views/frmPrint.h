#pragma once
#include "platform/forms/Forms.h"

class Program;

// The report window "На печать": a group chosen in the list or typed, and the button that
// writes that group's report to "\data\print\" + group + ".txt".
class frmPrint : public forms::Form {
public:
    explicit frmPrint(Program& program);

    forms::Label* Метка1 = nullptr;
    forms::CommandButton* btnPrint1 = nullptr;
    forms::Label* Метка2 = nullptr;
    forms::ComboBox* GroupLIST = nullptr;
    forms::Frame* Рамка1 = nullptr;
    forms::OptionButton* printTOfile = nullptr;
    forms::OptionButton* Опция2 = nullptr;
    forms::CommandButton* btnRETURN = nullptr;
    forms::CommandButton* btnEXIT = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;

private:
    void GroupLIST_Click();
    void btnPrint1_Click();
    // Writes the report of the group the text of GroupLIST names; false when that text names
    // no group, which the user is told.
    bool PrintGroup();

    Program& program_;
};
