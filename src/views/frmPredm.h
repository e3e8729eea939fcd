#pragma once
#include <QtGlobal>

#include <array>

#include "platform/forms/Forms.h"

class Program;

// The subject view "Оценки студентов по данному предмету" (current edition): the students of a
// group in one subject, one row per student in six lists that keep to one row, with the lessons
// held, the absences, their share, the grades and the average.
class frmPredm : public forms::Form {
public:
    explicit frmPredm(Program& program);

    // Fills the six lists for subject p of the group listed last.
    void LoadABPredm(qint32 p);
    // Lists the subjects of CurGroup; with all 30 named it chooses the second.
    void LoadPRLIST();
    // Selects the row in all six lists.
    void SetFBI(qint32 row);

    forms::ComboBox* cmbPREDM = nullptr;
    forms::Label* Метка1 = nullptr;
    forms::Label* Метка4 = nullptr;
    forms::Label* Label2 = nullptr;
    forms::Label* Метка3 = nullptr;
    forms::Label* Label1 = nullptr;
    forms::Label* Метка5 = nullptr;
    forms::Label* averOcenka1 = nullptr;
    forms::ListBox* studLIST = nullptr;
    forms::ListBox* lstAD = nullptr;
    forms::ListBox* nbLIST = nullptr;
    forms::ListBox* nbLISTPROP = nullptr;
    forms::ListBox* ocenkiLIST = nullptr;
    forms::ListBox* averLIST = nullptr;
    forms::CommandButton* btnRETURN = nullptr;
    forms::CommandButton* cmdINFO = nullptr;
    // Line1 to Line10, the grid.
    std::array<forms::Line*, 10> lines{};

protected:
    void build(forms::Window& w) override;
    void Form_Unload() override;

private:
    void buildHeadings(forms::Window& w);
    void buildGrid(forms::Window& w);

    void cmbPREDM_Click();
    void cmdINFO_Click();
    void btnRETURN_Click();

    Program& program_;
    // The group whose subjects cmbPREDM lists, and the group whose students the grid shows:
    // a group chosen meanwhile in the main window changes neither.
    qint32 listedGroup_ = 0;
    qint32 shownGroup_ = 0;
};
