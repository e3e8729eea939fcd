#pragma once
#include <QString>
#include <QtGlobal>

#include "platform/forms/Forms.h"

class Program;

// The statistics window "Статистика": per group its students, its absences and the
// "Абс. успев." figure, and the department's averages of the first two, worked out once by
// the Load. In the earlier edition it is the bare form: the same columns under the desktop's
// default names, and no code.
class frmSTATIST : public forms::Form {
public:
    explicit frmSTATIST(Program& program);

    // Lists the groups up to the first empty name, fills the columns and the two averages.
    void loadgr();
    // Counts group g and appends its row to lstKol, lstNB and lstABS.
    void CountGS(qint32 g);
    // The absence entries of student s over the subjects of group g that the student takes.
    qint32 countnb(qint32 g, qint32 s) const;
    // The "Абс. успев." figure of group g: the average of the grades of 4 and more over every
    // graded entry, "н\а" when there is none.
    QString countocenki1(qint32 g) const;

    qint32 TotalStud = 0;
    qint32 TotalNB = 0;

    // The earlier edition's names stand after each control.
    forms::Label* Метка1 = nullptr;
    forms::Label* Метка4 = nullptr;
    forms::Label* Метка3 = nullptr;
    forms::Label* Метка2 = nullptr;
    forms::Label* Метка11 = nullptr;
    forms::ListBox* lstGR = nullptr;   // Список1
    forms::ListBox* lstKol = nullptr;  // Список2
    forms::ListBox* lstABS = nullptr;  // Список3
    forms::ListBox* lstKA = nullptr;   // Список4
    forms::ListBox* lstNB = nullptr;   // Список5
    forms::Label* Метка5 = nullptr;
    forms::Label* lblKol = nullptr;  // Метка6
    forms::Label* lblABS = nullptr;  // Метка7
    forms::Label* lblK = nullptr;    // Метка8
    forms::Label* lblNB = nullptr;   // Метка12
    forms::Label* Метка9 = nullptr;
    forms::Label* Метка10 = nullptr;
    forms::ListBox* lstTop = nullptr;           // Список6
    forms::CommandButton* btnRETURN = nullptr;  // Комманда2
    forms::CommandButton* Комманда1 = nullptr;
    forms::CommandButton* Комманда3 = nullptr;  // earlier edition: "Выход"

protected:
    void build(forms::Window& w) override;
    void Form_Load() override;

private:
    void btnRETURN_Click();

    Program& program_;
};
