#pragma once
#include <QtGlobal>

#include <array>
#include <functional>

#include "platform/forms/Forms.h"

class Program;
class ctlZRT;

// The student view "Успеваемость студента по дисциплинам": one row per subject the current
// student takes, in six lists that keep to one row, with the totals under them and steps to
// the next and previous student.
class frmOne : public forms::Form {
public:
    explicit frmOne(Program& program);

    // Selects the row in all six lists.
    void SLI(qint32 row);

    forms::Label* Метка4 = nullptr;
    forms::ListBox* predmetLIST = nullptr;
    forms::Label* Label2 = nullptr;
    forms::ListBox* lstAD = nullptr;
    forms::Label* Метка3 = nullptr;
    forms::ListBox* nbLIST = nullptr;
    forms::Label* Label1 = nullptr;
    forms::ListBox* nbLISTPROP = nullptr;
    forms::Label* Метка5 = nullptr;
    forms::ListBox* ocenkiLIST = nullptr;
    forms::Label* averOcenka1 = nullptr;
    forms::ListBox* averLIST = nullptr;
    // Line1 to Line14, the grid.
    std::array<forms::Line*, 14> lines{};
    forms::Label* Метка1 = nullptr;
    forms::Label* studNAME1 = nullptr;
    forms::Label* ALL_propuski = nullptr;
    forms::Label* lbl21 = nullptr;
    forms::CommandButton* btnPREV = nullptr;
    forms::CommandButton* btnNEXT = nullptr;
    forms::CommandButton* cmdINFO = nullptr;
    forms::CommandButton* btnRETURN = nullptr;
    forms::CommandButton* Комманда1 = nullptr;
    forms::CommandButton* btnEXIT = nullptr;
    ctlZRT* ctlZRT1 = nullptr;
    // Hidden working texts of the subject read last.
    forms::Label* labOCENKI = nullptr;
    forms::Label* averOCENKA = nullptr;
    forms::Label* labPROPUSKI = nullptr;
    forms::Label* kolPROPUSKOV = nullptr;

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void buildTable(forms::Window& w);
    void buildGrid(forms::Window& w);
    void buildOthers(forms::Window& w);

    // Fills the view for CurStud of CurGroup.
    void fill();
    bool keeps(qint32 p) const;
    bool expelled(qint32 s) const;
    // Moves CurStud by one step at a time past expelled students and refills; when the end
    // comes first, the button pressed disables itself and nothing else changes.
    void step(qint32 by, forms::CommandButton& self, forms::CommandButton& other,
              const std::function<bool(qint32)>& pastTheEnd);

    void averLIST_Click();
    void btnNEXT_Click();
    void btnPREV_Click();
    void cmdINFO_Click();
    void btnRETURN_Click();
    void btnEXIT_Click();

    Program& program_;
};
