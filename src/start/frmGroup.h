#pragma once
#include "platform/forms/Forms.h"

class Program;

// The main window "Информация об оценках": the groups, the students of one group (without the
// expelled ones) and its subjects, the current selection, and a button for every other window.
class frmGroup : public forms::Form {
public:
    explicit frmGroup(Program& program);

    // Tidies the grade entries right before the end of the program.
    void bred2();

    forms::Label* labNAW = nullptr;
    forms::Label* lblLREF = nullptr;  // current edition
    forms::Label* Метка1 = nullptr;   // earlier edition, in place of lblLREF
    forms::Label* lab1 = nullptr;
    forms::Label* Метка2 = nullptr;
    forms::Label* Метка4 = nullptr;
    forms::ListBox* GroupLIST = nullptr;
    forms::ListBox* StudLIST = nullptr;
    forms::ListBox* PredmetLIST = nullptr;
    forms::CommandButton* btnGroup = nullptr;
    forms::CommandButton* btnSTUD = nullptr;
    forms::CommandButton* cmdPredm = nullptr;  // current edition
    forms::CommandButton* btnEXCEL = nullptr;
    forms::CommandButton* cmdNfo = nullptr;
    forms::CommandButton* Command1 = nullptr;  // current edition
    forms::CommandButton* btnRENEW = nullptr;
    forms::CommandButton* btnPRINT = nullptr;
    forms::CommandButton* btnStat = nullptr;  // "Комманда4" in the earlier edition
    forms::CommandButton* btnKALENDAR = nullptr;
    forms::CommandButton* btnEXIT = nullptr;
    forms::Frame* Рамка1 = nullptr;
    forms::OptionButton* Опция1 = nullptr;
    forms::OptionButton* Опция2 = nullptr;
    forms::CommandButton* test2 = nullptr;
    forms::CommandButton* test = nullptr;
    forms::CommandButton* Комманда6 = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void buildHeadings(forms::Window& w);
    void buildButtons(forms::Window& w);

    void ReadBase();
    // The students of group g who are not expelled, and its subjects.
    void fillStudents(qint32 g);
    void fillSubjects(qint32 g);

    void GroupLIST_Click();
    void GroupLIST_DblClick();
    void StudLIST_Click();
    void StudLIST_DblClick();
    void PredmetLIST_Click();
    void btnGroup_Click();
    void btnSTUD_Click();
    void cmdPredm_Click();
    void btnEXCEL_Click();
    void cmdNfo_Click();
    void Command1_Click();
    void btnRENEW_Click();
    void btnPRINT_Click();
    void btnStat_Click();
    void btnKALENDAR_Click();
    void btnEXIT_Click();
    void test_Click();
    void test2_Click();

    Program& program_;
    // The group whose students StudLIST shows: group 1 after the Load, then the clicked one.
    qint32 shownGroup_ = 1;
};
