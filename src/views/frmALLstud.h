#pragma once
#include "platform/forms/Forms.h"

class Program;

// The group view "Оценки и пропуски в группе": every named student of the current group and
// its subjects; for the chosen pair the grades, the absences, the average and the count.
class frmALLstud : public forms::Form {
public:
    explicit frmALLstud(Program& program);

    forms::Label* labGROUP = nullptr;
    forms::Label* Метка2 = nullptr;
    forms::ListBox* studLIST = nullptr;
    forms::Label* Метка4 = nullptr;
    forms::ListBox* PredmetLIST = nullptr;
    forms::Label* Метка3 = nullptr;
    forms::Label* labOcenki = nullptr;
    forms::Label* averOcenka = nullptr;
    forms::Label* Метка6 = nullptr;
    forms::Label* kolPropuskov = nullptr;
    forms::Label* labPropuski = nullptr;
    forms::CommandButton* btnRETURN = nullptr;
    forms::CommandButton* btnEXIT = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    // Shows CurStud and CurPredm of CurGroup.
    void LoadOcenki();

    void studLIST_Click();
    void PredmetLIST_Click();
    void btnRETURN_Click();
    void btnEXIT_Click();

    Program& program_;
};
